#include "engine/platform/analytics/DesktopAnalytics.h"

#include <utility>

namespace engine::analytics {

std::vector<std::string> CallRecord::Names(const std::string& op) const {
  std::vector<std::string> out;
  for (const RecordedCall& c : calls_)
    if (c.op == op) out.push_back(c.name);
  return out;
}

int CallRecord::Count(const std::string& op, const std::string& name) const {
  int n = 0;
  for (const RecordedCall& c : calls_)
    if (c.op == op && c.name == name) ++n;
  return n;
}

const RecordedCall* CallRecord::Last(const std::string& op, const std::string& name) const {
  // Searches from the back so the newest match wins. The pointer refers into the list itself and
  // stays usable until that entry is dropped or the record is cleared.
  for (auto it = calls_.rbegin(); it != calls_.rend(); ++it)
    if (it->op == op && it->name == name) return &*it;
  return nullptr;
}

void CallRecord::Record(std::string op, std::string name, Properties values) {
  // Makes room before adding, so the list never exceeds kMaxCalls: with 4096 entries held, the
  // oldest goes and the size stays 4096. Names, Count and Last therefore see only what is still
  // kept.
  if (calls_.size() >= kMaxCalls) calls_.pop_front();
  calls_.push_back({std::move(op), std::move(name), std::move(values)});
}

// ---- product analytics ----

void DesktopProductAnalytics::Login(const std::string& accountId) {
  loggedInAccount = accountId;
  Record("login", accountId);
}

void DesktopProductAnalytics::Track(EventKind kind, const std::string& eventName,
                                    const Properties& properties) {
  // Indexed by the enum's value, so the order must match EventKind: Updatable is 2 and gives
  // "updatable".
  static constexpr const char* kKinds[] = {"normal", "first", "updatable", "overwritable"};
  Properties values = properties;
  // Set on a copy after the caller's properties, so a "$kind" passed in is overwritten.
  values.Set("$kind", kKinds[static_cast<int>(kind)]);
  Record("track", eventName, std::move(values));
}

void DesktopProductAnalytics::UserProperties(UserOp op, const Properties& properties) {
  static constexpr const char* kOps[] = {"user_set_once", "user_add", "user_set"};
  // One entry per property, named by its key, lets Count and Last find a single property; two
  // properties make two entries and an empty list makes none.
  for (const Property& p : properties) Record(kOps[static_cast<int>(op)], p.key, Properties{p});
}

// ---- game analytics ----

void DesktopGameAnalytics::DesignEvent(const std::string& eventId, double value) {
  Record("design", eventId, {{"value", value}});
}

void DesktopGameAnalytics::ProgressionEvent(Progression status, const std::string& level1) {
  static constexpr const char* kStatus[] = {"start", "complete", "fail"};
  Record("progression", level1, {{"status", std::string(kStatus[static_cast<int>(status)])}});
}

void DesktopGameAnalytics::ResourceEvent(Flow flow, const std::string& currency, double amount,
                                         const std::string& itemType, const std::string& itemId) {
  Record("resource", currency,
         {{"flow", std::string(flow == Flow::Source ? "source" : "sink")},
          {"amount", amount},
          {"item_type", itemType},
          {"item_id", itemId}});
}

void DesktopGameAnalytics::BusinessEvent(const std::string& currency, int amountCents,
                                         const std::string& itemType, const std::string& itemId,
                                         const std::string& cartType) {
  Record("business", currency,
         {{"amount", std::int64_t{amountCents}},
          {"item_type", itemType},
          {"item_id", itemId},
          {"cart_type", cartType}});
}

void DesktopGameAnalytics::SetCustomDimension(int index, const std::string& value) {
  Record("dimension", value, {{"index", std::int64_t{index}}});
}

// ---- app analytics ----

void DesktopAppAnalytics::CheckAndFixDependencies(DependencyCallback callback) {
  Record("check", "");
  if (holdAnswer) {
    // Only one answer can wait: another held check takes this one's place. An empty callback
    // leaves nothing for Answer to deliver.
    pending_ = std::move(callback);
    return;
  }
  if (callback) callback(available, status);
}

bool DesktopAppAnalytics::Answer() {
  if (!pending_) return false;
  // Emptied before the call, so a callback that starts another held check stores it in pending_
  // without having it wiped afterwards.
  DependencyCallback cb = std::move(pending_);
  pending_ = nullptr;
  cb(available, status);
  return true;
}

// ---- attribution ----

void DesktopAttribution::Init(const std::string&) {
  initialized = true;
  Record("init", "");
}

void DesktopAttribution::LogAdRevenue(const std::string& network, const std::string& mediation,
                                      double revenue, const std::string& currency, const Properties& extra) {
  Properties values{{"mediation", mediation}, {"revenue", revenue}, {"currency", currency}};
  // Applied last, so an extra value with a key already present, such as "currency", replaces it
  // instead of adding a second one.
  for (const Property& p : extra) values.Set(p.key, p.value);
  Record("ad_revenue", network, std::move(values));
}

}  // namespace engine::analytics
