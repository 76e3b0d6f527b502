// Web requests in the browser build: http:// and https:// through the page's fetch()
// (fetch.js), file:// from the module's own files. Same contract as the desktop's:
// callbacks run exactly once, from Poll(), on the main thread.
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

#include "engine/base/Log.h"
#include "engine/net/WebRequest.h"
#include "engine/platform/Files.h"
#include "engine/time/Idle.h"

extern "C" {
void web_fetch_start(int id, const char* url, double timeoutMs);
void web_fetch_cancel(int id);
int web_fetch_take(int* out);
}

namespace engine::net {
namespace {

struct Request {
  WebCallback callback;
  WebRequestOptions options;
  WebResponse response;
  bool ready = false;  // answered locally (file:// or a refused address), delivered next Poll
};

// Built on first use, so a request made during another file's static initialisation still finds a
// constructed map.
std::map<RequestId, Request>& Requests() {
  static std::map<RequestId, Request> requests;
  return requests;
}

RequestId g_next = 1;

bool StartsWith(const std::string& s, const char* prefix) {
  return s.rfind(prefix, 0) == 0;
}

void ReadLocal(Request& r) {
  std::ifstream in(r.response.url.substr(7), std::ios::binary);
  if (!in)
    r.response.error = "cannot read '" + r.response.url + "'";
  else
    r.response.body.assign(std::istreambuf_iterator<char>(in), {});
  r.ready = true;
}

// Writes the body to the asked-for file (whole, then renamed into place).
void SaveBody(Request& r) {
  const std::string& target = r.options.saveToFile;
  // Without a target, or when the response already failed, the body stays in memory for the
  // callback.
  if (target.empty() || !r.response.ok()) return;
  const std::string temp = target + ".part";
  const auto slash = target.find_last_of('/');
  if (slash != std::string::npos) platform::CreateFolder(target.substr(0, slash));
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(r.response.body.data(), static_cast<std::streamsize>(r.response.body.size()));
    if (!out) r.response.error = "cannot write '" + temp + "'";
  }
  if (r.response.ok() && std::rename(temp.c_str(), target.c_str()) != 0)
    r.response.error = "cannot write '" + target + "'";
  // A failed write or rename leaves no ".part" file behind. The body is dropped on success and
  // failure alike, so a caller that asked for a file gets savedPath or error, not the bytes.
  if (!r.response.ok()) std::remove(temp.c_str());
  r.response.body.clear();
  if (r.response.ok()) r.response.savedPath = target;
}

// Moves finished fetches into their requests without running callbacks. Each take fills out with
// id, status, body pointer, body length and error pointer.
void CollectFinished() {
  int out[5] = {};
  while (web_fetch_take(out)) {
    char* body = reinterpret_cast<char*>(out[2]);
    char* error = reinterpret_cast<char*>(out[4]);
    auto found = Requests().find(static_cast<RequestId>(out[0]));
    if (found != Requests().end()) {
      Request& r = found->second;
      r.response.status = out[1];
      r.response.body.assign(body, static_cast<std::size_t>(out[3]));
      r.response.error = error;
      r.ready = true;
    }
    // Both buffers belong to this side once taken, so they are freed even when the request was
    // cancelled and its answer is dropped.
    std::free(body);
    std::free(error);
  }
}

}  // namespace

RequestId WebRequests::Get(const std::string& url, WebCallback callback, const WebRequestOptions& options) {
  const RequestId id = g_next++;
  Request& r = Requests()[id];
  r.callback = std::move(callback);
  r.options = options;
  r.response.url = url;
  if (StartsWith(url, "file://")) {
    ReadLocal(r);
  } else if (StartsWith(url, "http://") || StartsWith(url, "https://")) {
    // The timeout is passed on in milliseconds: 1.5 seconds becomes 1500.
    web_fetch_start(static_cast<int>(id), url.c_str(), options.timeoutSeconds * 1000);
  } else {
    r.response.error = "unsupported address '" + url + "' (only http://, https:// and file://)";
    r.ready = true;
  }
  Idle::RequestFrame();
  return id;
}

void WebRequests::Cancel(RequestId id) {
  if (Requests().erase(id)) web_fetch_cancel(static_cast<int>(id));
}

void WebRequests::Poll() {
  CollectFinished();
  std::vector<RequestId> ready;
  for (auto& [id, r] : Requests())
    if (r.ready) ready.push_back(id);
  for (RequestId id : ready) {
    auto found = Requests().find(id);
    if (found == Requests().end()) continue;  // cancelled by an earlier callback
    // Moved out and erased before the callback, which can then run only once and no longer counts
    // this request in Pending.
    Request r = std::move(found->second);
    Requests().erase(found);
    SaveBody(r);
    if (r.callback) r.callback(r.response);
  }
}

std::size_t WebRequests::Pending() {
  return Requests().size();
}

void WebRequests::CancelAll() {
  for (auto& [id, r] : Requests()) web_fetch_cancel(static_cast<int>(id));
  Requests().clear();
}

}  // namespace engine::net
