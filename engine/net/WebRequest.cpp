/*
 * Runs GET requests as Transfer records owned by one process-wide Client, to which the static
 * WebRequests functions forward. Start files the record in a map under its id, whether libcurl is
 * working on it or its outcome is already decided (a local file, a refusal, a failed start). Poll
 * takes the decided ones out, lets libcurl move the rest along, follows redirects or finishes
 * them, and runs the callbacks last. Transfers advance only inside Poll, and the map and handles
 * have no lock, so the calls belong on one thread.
 */
#include "engine/net/WebRequest.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "engine/base/Log.h"
#include "engine/net/CurlApi.h"
#include "engine/platform/Files.h"
#include "engine/time/Idle.h"

namespace engine::net {
namespace {

// rfind limited to position 0 can match only at the very start, so a long text is not searched
// through.
bool StartsWith(const std::string& text, const char* prefix) {
  return text.rfind(prefix, 0) == 0;
}

bool IsWebAddress(const std::string& url) {
  return StartsWith(url, "http://") || StartsWith(url, "https://");
}

std::string TooLarge(std::size_t limit) {
  return "the answer is larger than " + std::to_string(limit) + " bytes";
}

// One request, from Start to its callback. libcurl keeps raw pointers into it (the write target
// and `errorBuffer`), so it must stay at one address as long as `easy` lives; the unique_ptr in
// the client's map gives it that.
struct Transfer {
  RequestId id = 0;
  CURL* easy = nullptr;
  WebCallback callback;
  WebRequestOptions options;
  WebResponse response;
  std::string currentUrl;  // the address of this hop
  int redirects = 0;
  std::size_t received = 0;  // bytes of this hop's answer, decoded
  bool tooLarge = false;
  std::string tempPath;  // where a saved body is written until it is complete
  std::FILE* file = nullptr;
  char errorBuffer[CURL_ERROR_SIZE] = {};
  bool finishedEarly = false;  // answered without a transfer (file://, refusals)
  // Set before `easy` is created, because the destructor cleans `easy` up through it.
  const CurlApi* curl = nullptr;

  // Releases only what is still held: Finish, Detach and DiscardTemp null the pointers they have
  // dealt with, so nothing is closed twice.
  ~Transfer() {
    if (file) std::fclose(file);
    if (easy) curl->easy_cleanup(easy);
  }
  // Counts `n` more bytes; false (and marked) once they pass the limit.
  bool Accept(std::size_t n) {
    // The limit itself is still accepted. With maxBytes 100 and 90 received, 10 more bytes pass
    // (100), while 20 more (110) are refused whole and `received` stays 90.
    if (received + n > options.maxBytes) {
      tooLarge = true;
      return false;
    }
    received += n;
    return true;
  }
};

// Returning fewer bytes than given makes libcurl end the transfer with a write error.
size_t WriteToBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  if (!t->Accept(size * count)) return 0;
  t->response.body.append(data, size * count);
  return size * count;
}

size_t WriteToFile(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  if (!t->Accept(size * count)) return 0;
  // fwrite counts items, libcurl expects bytes. A short write, as on a full disk, therefore
  // returns less than was given and ends the transfer.
  return std::fwrite(data, size, count, t->file) * size;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The local path of a file:// address ("" when it names another host).
std::string FilePath(const std::string& url) {
  std::string rest = url.substr(7);
  // Drops the 9 letters of "localhost" but keeps the slash: "localhost/a" becomes "/a". Another
  // host, as in "host/a", leaves no leading slash and is rejected below.
  if (StartsWith(rest, "localhost/")) rest = rest.substr(9);
  if (rest.empty() || rest.front() != '/') return {};
  std::string path;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    // "%20" becomes 2 * 16 + 0 = 32, a space. A cut-off or malformed escape such as "%4" or "%zz"
    // is copied as it stands.
    if (rest[i] == '%' && i + 2 < rest.size() && HexDigit(rest[i + 1]) >= 0 && HexDigit(rest[i + 2]) >= 0) {
      path.push_back(static_cast<char>(HexDigit(rest[i + 1]) * 16 + HexDigit(rest[i + 2])));
      i += 2;
    } else {
      path.push_back(rest[i]);
    }
  }
  return path;
}

// Reads a file:// address into the response (or the file it is saved to).
void ReadLocal(Transfer& t) {
  const std::string path = FilePath(t.response.url);
  if (path.empty()) {
    t.response.error = "'" + t.response.url + "' does not name a local file";
    return;
  }
  std::error_code ec;
  const bool regular = std::filesystem::is_regular_file(path, ec);
  const auto size = regular ? std::filesystem::file_size(path, ec) : 0;
  if (!regular || ec) {
    t.response.error = "cannot read '" + path + "'";
    return;
  }
  // The size is checked before the read, so an oversized file is never loaded into memory.
  if (size > t.options.maxBytes) {
    t.response.error = TooLarge(t.options.maxBytes);
    t.response.overLimit = true;
    return;
  }
  std::optional<std::string> bytes = platform::ReadFile(path);
  if (!bytes) {
    t.response.error = "cannot read '" + path + "'";
  } else if (t.options.saveToFile.empty()) {
    t.response.body = std::move(*bytes);
  } else if (platform::WriteFile(t.options.saveToFile, *bytes)) {
    t.response.savedPath = t.options.saveToFile;
  } else {
    t.response.error = "cannot write '" + t.options.saveToFile + "'";
  }
}

class Client {
 public:
  ~Client() {
    // The easy handles have to leave the multi handle before it is cleaned up. Without a multi
    // handle `curl_` may be null, hence the test that follows.
    CancelAll();
    if (multi_) curl_->multi_cleanup(multi_);
  }

  RequestId Start(const std::string& url, WebCallback callback, const WebRequestOptions& options) {
    auto t = std::make_unique<Transfer>();
    // Counting up first makes 1 the first id.
    t->id = ++nextId_;
    t->callback = std::move(callback);
    t->options = options;
    t->response.url = url;
    t->currentUrl = url;
    // The scheme and the caller's address check come before any file is read or connection
    // started. A failure here still yields an id and a filed request, so the caller hears of it
    // through the callback like any other.
    if (!IsWebAddress(url) && !StartsWith(url, "file://")) {
      FailEarly(*t, "unsupported address '" + url + "' (only http://, https:// and file://)");
    } else if (options.allowAddress && !options.allowAddress(url)) {
      FailEarly(*t, "the address '" + url + "' is not allowed");
    } else if (StartsWith(url, "file://")) {
      ReadLocal(*t);
      // The answer is complete at this point, but it waits in the map until the next Poll.
      t->finishedEarly = true;
    } else if (!StartTransfer(*t)) {
      if (t->response.error.empty()) t->response.error = "cannot start the request";
      t->finishedEarly = true;
    }
    const RequestId id = t->id;
    transfers_[id] = std::move(t);
    KeepAwake();
    return id;
  }

  void Cancel(RequestId id) {
    auto it = transfers_.find(id);
    if (it == transfers_.end()) return;
    // libcurl lets go of the transfer before its file is closed and removed, so WriteToFile cannot
    // run on a closed file.
    Detach(*it->second);
    DiscardTemp(*it->second);
    transfers_.erase(it);
  }

  void CancelAll() {
    // Cancel erases from the map, which would invalidate a loop running over it, so the ids are
    // copied first.
    std::vector<RequestId> ids;
    for (auto& [id, t] : transfers_) ids.push_back(id);
    for (RequestId id : ids) Cancel(id);
  }

  void Poll() {
    if (transfers_.empty()) return;
    // Owns the finished transfers while their callbacks run. They have left `transfers_` by then,
    // so Pending no longer counts them and a callback may change the map freely.
    std::vector<std::unique_ptr<Transfer>> done;
    // Requests answered without a transfer are delivered here too, never from inside Get().
    for (auto it = transfers_.begin(); it != transfers_.end();) {
      if (it->second->finishedEarly) {
        done.push_back(std::move(it->second));
        it = transfers_.erase(it);
      } else {
        ++it;
      }
    }
    if (multi_) CollectFinished(done);
    // Callbacks run last: they may start or cancel other requests. One that throws is
    // logged and does not keep the others from their answers.
    for (auto& t : done) {
      if (!t->callback) continue;
      try {
        t->callback(t->response);
      } catch (const std::exception& e) {
        log::Error("web request callback for '" + t->response.url + "' failed: " + e.what());
      } catch (...) {
        log::Error("web request callback for '" + t->response.url + "' failed");
      }
    }
  }

  std::size_t Pending() const { return transfers_.size(); }

 private:
  // While transfers are in flight the idle frame loop wakes often enough to poll them.
  void KeepAwake() {
    // Registered once and kept for good: with nothing pending it answers 1e9 seconds, otherwise
    // 0.02.
    if (wakeSource_ < 0)
      wakeSource_ = Idle::AddWakeSource([this] { return transfers_.empty() ? 1e9 : kPollInterval; });
  }
  static constexpr double kPollInterval = 0.02;
  int wakeSource_ = -1;

  static void FailEarly(Transfer& t, std::string error) {
    t.response.error = std::move(error);
    t.finishedEarly = true;
  }

  // The network library and the multi handle, made with the first web request.
  bool EnsureCurl(std::string& error) {
    // A non-null `multi_` means that `curl_` is set too. After a failure it stays null and the
    // next web request comes through here again, though LoadCurl only repeats its first result.
    if (multi_) return true;
    curl_ = LoadCurl(error);
    if (!curl_) return false;
    multi_ = curl_->multi_init();
    if (!multi_) error = "cannot start the network library";
    return multi_ != nullptr;
  }

  bool StartTransfer(Transfer& t) {
    std::string error;
    if (!EnsureCurl(error)) {
      t.response.error = error;
      return false;
    }
    t.curl = curl_;
    if (!Configure(t)) return false;
    return curl_->multi_add_handle(multi_, t.easy) == CURLM_OK;
  }

  void CollectFinished(std::vector<std::unique_ptr<Transfer>>& done) {
    int running = 0;
    // Does whatever work is possible now and returns without waiting; WriteToBody and WriteToFile
    // are called from in here.
    curl_->multi_perform(multi_, &running);
    int left = 0;
    while (CURLMsg* msg = curl_->multi_info_read(multi_, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      RequestId id = 0;
      // The private pointer carries the id's own value rather than an address, so it is read
      // straight back into `id`.
      curl_->easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&id));
      auto it = transfers_.find(id);
      if (it == transfers_.end()) continue;
      // A followed redirect goes on in the next frame's perform.
      if (msg->data.result == CURLE_OK && FollowRedirect(*it->second)) continue;
      // Has to come before the move below, which empties the map's pointer.
      Finish(*it->second, msg->data.result);
      done.push_back(std::move(it->second));
      transfers_.erase(it);
    }
  }

  // Creates the easy handle and sets it up for the first hop. FollowRedirect reuses the handle and
  // changes only the URL, so every other option set here, the timeouts and certificate checks
  // among them, holds for later hops as well.
  bool Configure(Transfer& t) {
    t.easy = curl_->easy_init();
    if (!t.easy) return false;
    CURL* e = t.easy;
    auto set = curl_->easy_setopt;
    set(e, CURLOPT_URL, t.currentUrl.c_str());
    set(e, CURLOPT_PRIVATE, reinterpret_cast<char*>(t.id));
    set(e, CURLOPT_ERRORBUFFER, t.errorBuffer);
    set(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are followed here, one hop at a time, so that every target is checked.
    set(e, CURLOPT_FOLLOWLOCATION, 0L);
    set(e, CURLOPT_SSL_VERIFYPEER, 1L);
    set(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!t.options.caFile.empty()) set(e, CURLOPT_CAINFO, t.options.caFile.c_str());
    set(e, CURLOPT_NOSIGNAL, 1L);
    set(e, CURLOPT_TIMEOUT_MS, static_cast<long>(t.options.timeoutSeconds * 1000));
    set(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(t.options.connectTimeoutSeconds * 1000));
    set(e, CURLOPT_ACCEPT_ENCODING, "");
    set(e, CURLOPT_USERAGENT, "solitaire/0.1");
    if (t.options.saveToFile.empty()) {
      set(e, CURLOPT_WRITEFUNCTION, &WriteToBody);
    } else {
      // Lies beside the final file, so finishing is a rename within one folder.
      t.tempPath = t.options.saveToFile + ".part";
      const auto slash = t.options.saveToFile.find_last_of('/');
      if (slash != std::string::npos) platform::CreateFolder(t.options.saveToFile.substr(0, slash));
      if (!OpenTemp(t)) return false;
      // Filled in ahead of time; Finish clears it again if the transfer fails.
      t.response.savedPath = t.options.saveToFile;
      set(e, CURLOPT_WRITEFUNCTION, &WriteToFile);
    }
    set(e, CURLOPT_WRITEDATA, &t);
    return true;
  }

  static bool OpenTemp(Transfer& t) {
    // "wb" truncates, so reopening for a new hop throws away what the redirect answer had written.
    if (t.file) std::fclose(t.file);
    t.file = std::fopen(t.tempPath.c_str(), "wb");
    if (!t.file) t.response.error = "cannot write '" + t.tempPath + "'";
    return t.file != nullptr;
  }

  // Why the redirect target may not be fetched, "" when it may.
  static std::string RedirectRefusal(const Transfer& t, const std::string& target) {
    // `redirects` counts hops already taken: with maxRedirects 5 the fifth redirect is followed (4
    // so far) and the sixth refused.
    if (t.redirects >= t.options.maxRedirects) return "too many redirects";
    if (!IsWebAddress(target)) return "redirect to '" + target + "' refused: not an http(s) address";
    if (StartsWith(t.currentUrl, "https://") && !StartsWith(target, "https://"))
      return "redirect to '" + target + "' refused: https:// never goes on over http://";
    if (t.options.allowAddress && !t.options.allowAddress(target))
      return "redirect to '" + target + "' refused: the address is not allowed";
    return {};
  }

  // A 3xx answer naming a new address starts the next hop on the same handle: true
  // when it did (nothing is delivered yet). A refused hop is kept as the error.
  bool FollowRedirect(Transfer& t) {
    long status = 0;
    curl_->easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    // Any other status is a final answer, which Finish judges.
    if (status < 300 || status >= 400) return false;
    char* location = nullptr;
    curl_->easy_getinfo(t.easy, CURLINFO_REDIRECT_URL, &location);
    // A 3xx without a new address, such as 304, is delivered as an ordinary answer.
    if (!location || !*location) return false;
    // Copied because the string belongs to the easy handle, which is about to be reused.
    const std::string target = location;
    const std::string refusal = RedirectRefusal(t, target);
    if (!refusal.empty()) {
      log::Warning("web request '" + t.response.url + "': " + refusal);
      // Finish leaves an error that is already set alone, so this reason reaches the callback.
      t.response.error = refusal;
      t.response.body.clear();
      return false;
    }
    // libcurl runs a finished handle again only after it has been removed from the multi handle
    // and added back.
    curl_->multi_remove_handle(multi_, t.easy);
    ++t.redirects;
    t.currentUrl = target;
    // The size limit applies to each hop by itself, and the body of the redirect answer is not
    // kept.
    t.received = 0;
    t.response.body.clear();
    if (t.file && !OpenTemp(t)) return false;
    curl_->easy_setopt(t.easy, CURLOPT_URL, t.currentUrl.c_str());
    if (curl_->multi_add_handle(multi_, t.easy) == CURLM_OK) return true;
    t.response.error = "cannot follow the redirect to '" + target + "'";
    return false;
  }

  // Settles the outcome: the first error found wins, then the handle is released, and a saved body
  // is moved into place only if there is still no error.
  void Finish(Transfer& t, CURLcode result) {
    curl_->easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &t.response.status);
    if (!t.response.ok()) {
      // Decided already (a refused redirect).
    } else if (t.tooLarge) {
      // Tested before `result`, because a refused chunk also reaches libcurl as a write error,
      // whose message would hide the real cause.
      t.response.error = TooLarge(t.options.maxBytes);
      t.response.overLimit = true;
      t.response.body.clear();
    } else if (result != CURLE_OK) {
      // The buffer holds the detailed message when libcurl wrote one; the strerror text is the
      // general one for the code.
      t.response.error = t.errorBuffer[0] ? t.errorBuffer : curl_->easy_strerror(result);
    } else if (t.response.status >= 400) {
      // A 404 gives "HTTP 404". The body stays in the response, so a callback can still read the
      // server's error page; a saved one is discarded below.
      t.response.error = "HTTP " + std::to_string(t.response.status);
    }
    Detach(t);
    if (!t.tempPath.empty()) {
      // fclose flushes buffered bytes, so a write can still fail here, and its result counts as
      // part of the download.
      if (t.file && std::fclose(t.file) != 0 && t.response.ok())
        t.response.error = "cannot write '" + t.tempPath + "'";
      t.file = nullptr;
      if (t.response.ok() && !platform::RenameFile(t.tempPath, t.response.savedPath))
        t.response.error = "cannot write '" + t.response.savedPath + "'";
      // Covers a failed rename too: the temporary file goes, and the callback sees no path to a
      // file that was not written.
      if (!t.response.ok()) {
        DiscardTemp(t);
        t.response.savedPath.clear();
      }
    }
  }

  void Detach(Transfer& t) {
    if (t.easy) {
      curl_->multi_remove_handle(multi_, t.easy);
      curl_->easy_cleanup(t.easy);
      t.easy = nullptr;
    }
  }

  static void DiscardTemp(Transfer& t) {
    if (t.file) std::fclose(t.file);
    t.file = nullptr;
    if (!t.tempPath.empty()) std::remove(t.tempPath.c_str());
  }

  const CurlApi* curl_ = nullptr;
  CURLM* multi_ = nullptr;
  RequestId nextId_ = 0;
  // A request is in here from Start until Poll takes it out for delivery or Cancel drops it;
  // KeepAwake's wake source looks at the same map.
  std::map<RequestId, std::unique_ptr<Transfer>> transfers_;
};

// Built on first use, and its destructor cancels what is still pending when the process exits.
Client& TheClient() {
  static Client client;
  return client;
}

}  // namespace

RequestId WebRequests::Get(const std::string& url, WebCallback callback, const WebRequestOptions& options) {
  return TheClient().Start(url, std::move(callback), options);
}
void WebRequests::Cancel(RequestId id) {
  TheClient().Cancel(id);
}
void WebRequests::Poll() {
  TheClient().Poll();
}
std::size_t WebRequests::Pending() {
  return TheClient().Pending();
}
void WebRequests::CancelAll() {
  TheClient().CancelAll();
}

}  // namespace engine::net
