/*
 * Runs web requests on one shared libcurl multi handle, driven by calls to Poll(). Start() builds
 * a Transfer and files it under a new id; no data moves until Poll() lets libcurl work, takes
 * finished transfers out of the map and then runs their callbacks. A body is collected in memory
 * or in a temporary file that is renamed to its target on success. Cancelling drops a transfer
 * without calling its callback.
 */
#include "engine/net/WebRequest.h"

#include <curl/curl.h>

#include <cstdio>
#include <exception>
#include <map>
#include <memory>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/Files.h"
#include "engine/time/Idle.h"

namespace engine::net {
namespace {

// libcurl keeps the address of this struct and of its errorBuffer, so it is held by unique_ptr and
// must not move while the easy handle exists.
struct Transfer {
  RequestId id = 0;
  CURL* easy = nullptr;
  WebCallback callback;
  WebResponse response;
  std::string tempPath;  // where a saved body is written until it is complete
  std::FILE* file = nullptr;
  char errorBuffer[CURL_ERROR_SIZE] = {};
  std::string failedEarly;  // set when the request could not even start

  ~Transfer() {
    if (file) std::fclose(file);
    if (easy) curl_easy_cleanup(easy);
  }
};

size_t WriteToBody(char* data, size_t size, size_t count, void* user) {
  // The data is appended by length, so bodies with zero bytes survive. Returning the full size
  // tells libcurl that everything was taken.
  static_cast<Transfer*>(user)->response.body.append(data, size * count);
  return size * count;
}

size_t WriteToFile(char* data, size_t size, size_t count, void* user) {
  // A short write returns fewer bytes than were offered, which makes libcurl abort the transfer
  // with a write error.
  return std::fwrite(data, size, count, static_cast<Transfer*>(user)->file) * size;
}

class Client {
 public:
  Client() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi_ = curl_multi_init();
  }
  ~Client() {
    // Easy handles have to leave the multi handle before it is cleaned up.
    CancelAll();
    curl_multi_cleanup(multi_);
  }

  RequestId Start(const std::string& url, WebCallback callback, const WebRequestOptions& options) {
    auto t = std::make_unique<Transfer>();
    t->id = ++nextId_;
    t->callback = std::move(callback);
    t->response.url = url;
    // A request that fails here still gets an id and a place in the map, so the caller can cancel
    // it like any other before Poll() reports the error.
    if (!IsAllowedScheme(url)) {
      t->failedEarly = "unsupported address '" + url + "' (only http://, https:// and file://)";
    } else if (!Configure(*t, url, options)) {
      if (t->failedEarly.empty()) t->failedEarly = "cannot start the request";
    } else if (curl_multi_add_handle(multi_, t->easy) != CURLM_OK) {
      t->failedEarly = "cannot start the request";
    }
    const RequestId id = t->id;
    transfers_[id] = std::move(t);
    KeepAwake();
    return id;
  }

  void Cancel(RequestId id) {
    // Transfers whose callbacks are about to run have already left the map, so cancelling one of
    // them from another callback in the same Poll() finds nothing and its callback still runs.
    auto it = transfers_.find(id);
    if (it == transfers_.end()) return;
    Detach(*it->second);
    DiscardTemp(*it->second);
    transfers_.erase(it);
  }

  void CancelAll() {
    // Cancel() erases from transfers_, so the ids are gathered first to keep the iteration valid.
    std::vector<RequestId> ids;
    for (auto& [id, t] : transfers_) ids.push_back(id);
    for (RequestId id : ids) Cancel(id);
  }

  void Poll() {
    if (transfers_.empty()) return;
    int running = 0;
    curl_multi_perform(multi_, &running);
    std::vector<std::unique_ptr<Transfer>> done;
    // Requests that could not start are delivered here too, never from inside Get().
    for (auto it = transfers_.begin(); it != transfers_.end();) {
      if (!it->second->failedEarly.empty()) {
        it->second->response.error = it->second->failedEarly;
        done.push_back(std::move(it->second));
        it = transfers_.erase(it);
      } else {
        ++it;
      }
    }
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      RequestId id = 0;
      // The private pointer holds the id itself, not the address of one, so it is read straight
      // into the variable.
      curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&id));
      auto it = transfers_.find(id);
      if (it == transfers_.end()) continue;
      // The result is passed by value because Finish() frees the easy handle, after which msg must
      // not be read.
      Finish(*it->second, msg->data.result);
      done.push_back(std::move(it->second));
      transfers_.erase(it);
    }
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
    // Registered once, with the first request. The function looks at transfers_ each time it is
    // called, so it serves all later requests too.
    if (wakeSource_ < 0)
      wakeSource_ = Idle::AddWakeSource([this] { return transfers_.empty() ? 1e9 : kPollInterval; });
  }
  static constexpr double kPollInterval = 0.02;
  int wakeSource_ = -1;

  static bool IsAllowedScheme(const std::string& url) {
    auto starts = [&](const char* prefix) { return url.rfind(prefix, 0) == 0; };
    return starts("http://") || starts("https://") || starts("file://");
  }

  bool Configure(Transfer& t, const std::string& url, const WebRequestOptions& options) {
    t.easy = curl_easy_init();
    if (!t.easy) return false;
    CURL* e = t.easy;
    curl_easy_setopt(e, CURLOPT_URL, url.c_str());
    curl_easy_setopt(e, CURLOPT_PRIVATE, reinterpret_cast<char*>(t.id));
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https,file");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 demands that the certificate's name matches the host.
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options.caFile.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, options.caFile.c_str());
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // The cast drops fractions of a millisecond: 2.5 seconds gives 2500, but 0.0004 gives 0, which
    // libcurl takes as no time limit.
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(options.timeoutSeconds * 1000));
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.connectTimeoutSeconds * 1000));
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(e, CURLOPT_USERAGENT, "solitaire/0.1");
    if (options.saveToFile.empty()) {
      curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &WriteToBody);
    } else {
      // The temporary file lies beside its target, so the final rename stays within one folder.
      // Saving to "data/a.png" writes "data/a.png.part" and creates "data" first.
      t.tempPath = options.saveToFile + ".part";
      const auto slash = options.saveToFile.find_last_of('/');
      if (slash != std::string::npos) platform::CreateFolder(options.saveToFile.substr(0, slash));
      t.file = std::fopen(t.tempPath.c_str(), "wb");
      if (!t.file) {
        t.failedEarly = "cannot write '" + t.tempPath + "'";
        return false;
      }
      t.response.savedPath = options.saveToFile;
      curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &WriteToFile);
    }
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    return true;
  }

  void Finish(Transfer& t, CURLcode result) {
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &t.response.status);
    if (result != CURLE_OK) {
      // The buffer usually has more detail than the general text for the code, but libcurl may
      // leave it empty.
      t.response.error = t.errorBuffer[0] ? t.errorBuffer : curl_easy_strerror(result);
    } else if (t.response.status >= 400) {
      t.response.error = "HTTP " + std::to_string(t.response.status);
    }
    // Comes before the file is closed, so libcurl can no longer write to it.
    Detach(t);
    if (!t.tempPath.empty()) {
      // Closing flushes buffered data, so a full disk may show up only now. An error already
      // recorded is kept.
      if (t.file && std::fclose(t.file) != 0 && t.response.ok())
        t.response.error = "cannot write '" + t.tempPath + "'";
      t.file = nullptr;
      if (t.response.ok() && !platform::RenameFile(t.tempPath, t.response.savedPath))
        t.response.error = "cannot write '" + t.response.savedPath + "'";
      if (!t.response.ok()) {
        DiscardTemp(t);
        // Cleared so that the callback is not pointed at a body that was not saved.
        t.response.savedPath.clear();
      }
    }
  }

  void Detach(Transfer& t) {
    if (t.easy) {
      // libcurl requires this order: leave the multi handle first, then clean up. Clearing the
      // pointer afterwards keeps the destructor from freeing it again.
      curl_multi_remove_handle(multi_, t.easy);
      curl_easy_cleanup(t.easy);
      t.easy = nullptr;
    }
  }

  static void DiscardTemp(Transfer& t) {
    if (t.file) std::fclose(t.file);
    t.file = nullptr;
    if (!t.tempPath.empty()) std::remove(t.tempPath.c_str());
  }

  CURLM* multi_ = nullptr;
  RequestId nextId_ = 0;
  std::map<RequestId, std::unique_ptr<Transfer>> transfers_;
};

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
