/*
 * Holds the one settings record the SDK's services read. Text from a resource goes through JSON
 * parsing into a copy of the current record, and Set checks that copy before it replaces the
 * stored one. Values of the wrong type keep the current setting, while well-typed values that fail
 * a check fall back to empty (addresses) or to the built-in default.
 */
#include "game/sdk/services/ServiceSettings.h"

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <type_traits>
#include <utility>

#include "engine/resources/Resources.h"
#include "game/sdk/services/TesvoUtils.h"

namespace TesvoSDK {
namespace {

// Built on first use. Set assigns into this same object, so a reference from Current() shows later
// changes.
ServiceSettings& Stored() {
  static ServiceSettings settings;
  return settings;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// An empty address means the service is not configured, so it passes without a log line.
void ClearIfNotAllowed(std::string& url, std::string_view what) {
  if (url.empty() || IsAllowedServiceUrl(url)) return;
  TesvoUtils::Log(std::string("ServiceSettings: ") + std::string(what) +
                  " must be https:// (or a local address); ignoring it");
  url.clear();
}

// An identifier goes into addresses and a file name: letters, digits, '.', '_' only.
bool IsPlainIdentifier(std::string_view id) {
  if (id.empty() || id.size() > 128) return false;
  for (char c : id) {
    const bool ok =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_';
    if (!ok) return false;
  }
  return true;
}

// A limit must be some bytes and no more than a phone should hold in memory.
void ClampLimit(std::size_t& limit, std::size_t fallback, std::string_view what) {
  constexpr std::size_t kMost = 64 * 1024 * 1024;
  // An out-of-range limit goes to the fallback, not to the nearest bound: a maxFileBytes of 100
  // MiB becomes 8 MiB, and so does 0. Exactly 64 MiB is kept.
  if (limit > 0 && limit <= kMost) return;
  TesvoUtils::Log("ServiceSettings: " + std::string(what) + " is out of range; keeping the default");
  limit = fallback;
}

void Sanitise(ServiceSettings& s) {
  ClampLimit(s.maxTextBytes, ServiceSettings{}.maxTextBytes, "maxTextBytes");
  ClampLimit(s.maxFileBytes, ServiceSettings{}.maxFileBytes, "maxFileBytes");
  ClearIfNotAllowed(s.watchdogUrl, "watchdogUrl");
  ClearIfNotAllowed(s.assetHostUrl, "assetHostUrl");
  if (!IsPlainIdentifier(s.applicationId)) {
    TesvoUtils::Log("ServiceSettings: applicationId is not a plain identifier; keeping the default");
    s.applicationId = ServiceSettings{}.applicationId;
  }
  if (!IsPlainIdentifier(s.fallbackFolder)) {
    TesvoUtils::Log("ServiceSettings: fallbackFolder is not a plain name; keeping the default");
    s.fallbackFolder = ServiceSettings{}.fallbackFolder;
  }
}

// Leaves the member untouched when the name is absent or its value is unusable.
template <class T>
void ReadMember(const nlohmann::json& j, const char* name, T& member) {
  const auto it = j.find(name);
  if (it == j.end()) return;
  // For a std::size_t member, 2048 parses as unsigned and fits, -1 is an integer but the type is
  // unsigned, and 1.5 is no integer, so the last two are refused.
  if constexpr (std::is_integral_v<T>) {
    // A fraction or a number beyond the member's range is a wrong value: converting it
    // would be undefined.
    const bool fits = it->is_number_unsigned()
                          ? it->template get<std::uint64_t>() <= std::uint64_t{std::numeric_limits<T>::max()}
                          : it->is_number_integer() && std::numeric_limits<T>::is_signed;
    if (!fits) {
      TesvoUtils::Log(std::string("ServiceSettings: '") + name +
                      "' is not a whole number in range; ignoring it");
      return;
    }
  }
  // get throws on a mismatch such as null for a string, before the assignment happens.
  try {
    member = it->template get<T>();
  } catch (const std::exception&) {
    TesvoUtils::Log(std::string("ServiceSettings: '") + name + "' has the wrong type; ignoring it");
  }
}

}  // namespace

bool IsAllowedServiceUrl(std::string_view url) {
  if (StartsWith(url, "https://") || StartsWith(url, "file://")) return true;
  // The closing ':' or '/' ends the host name, so a longer name that merely begins with
  // "localhost" does not match. The comparison is case-sensitive.
  for (std::string_view local :
       {"http://127.0.0.1:", "http://127.0.0.1/", "http://localhost:", "http://localhost/"})
    if (StartsWith(url, local)) return true;
  return false;
}

std::string ServiceSettings::FallbackTableUrl() const {
  if (assetHostUrl.empty()) return {};
  std::string host = assetHostUrl;
  while (!host.empty() && host.back() == '/') host.pop_back();
  return host + "/tesvo/" + fallbackFolder + "/" + applicationId + ".csv";
}

const ServiceSettings& ServiceSettings::Current() {
  return Stored();
}

void ServiceSettings::Set(ServiceSettings settings) {
  // Must come before the assignment, so readers never see unchecked values.
  Sanitise(settings);
  Stored() = std::move(settings);
}

void ServiceSettings::ApplyJson(std::string_view text) {
  // With exceptions turned off, malformed text yields a discarded value, which the object test
  // below also rejects.
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_object()) {
    TesvoUtils::Log("ServiceSettings: the settings text is not a JSON object; keeping the current settings");
    return;
  }
  ServiceSettings s = Stored();
  ReadMember(j, "applicationId", s.applicationId);
  ReadMember(j, "watchdogUrl", s.watchdogUrl);
  ReadMember(j, "assetHostUrl", s.assetHostUrl);
  ReadMember(j, "fallbackFolder", s.fallbackFolder);
  ReadMember(j, "storePageUrlPrefix", s.storePageUrlPrefix);
  ReadMember(j, "maxTextBytes", s.maxTextBytes);
  ReadMember(j, "maxFileBytes", s.maxFileBytes);
  Set(std::move(s));
}

void ServiceSettings::ApplyResource(std::string_view path) {
  const std::optional<std::string> text = engine::Resources::LoadText(path);
  if (!text) {
    TesvoUtils::Log("ServiceSettings: no settings resource " + std::string(path) +
                    "; the services stay offline");
    return;
  }
  ApplyJson(*text);
}

void ServiceSettings::ResetForTesting() {
  Stored() = ServiceSettings{};
}

}  // namespace TesvoSDK
