// Web requests: GET of http://, https:// and file:// addresses on libcurl's multi
// interface. Nothing blocks: the frame loop calls WebRequests::Poll() once per frame
// (while requests are in flight a wake source keeps an idle loop polling every 20 ms),
// which moves every transfer along and runs the callbacks of finished ones, so
// callbacks always run on the main thread, inside Poll(). Certificates and host names
// are verified for https. Redirects are followed to http/https addresses only, never
// from https:// down to http://, and each target passes the request's address check.
// An answer is limited while it arrives (counted after decompression), so a huge or
// endless body never fills memory or disk. file:// addresses are read directly; the
// network library (libcurl and its TLS stack) is loaded with the first http(s) request.
//
//   engine::net::WebRequests::Get("https://host/list.json", [](const WebResponse& r) {
//     if (r.ok()) Use(r.body); else Log(r.error);
//   });
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace engine::net {

struct WebResponse {
  std::string url;
  long status = 0;         // HTTP status; 0 for file:// and when nothing was answered
  std::string body;        // the answer, unless it was saved to a file
  std::string savedPath;   // the file written when WebRequestOptions::saveToFile was set
  std::string error;       // empty on success
  bool overLimit = false;  // the answer was longer than WebRequestOptions::maxBytes
  bool ok() const { return error.empty(); }
};

struct WebRequestOptions {
  double timeoutSeconds = 30;         // whole transfer
  double connectTimeoutSeconds = 10;  // connection set-up
  // When set, the body goes to this file (written whole, then renamed into place, so
  // a failed transfer never leaves a partial file) instead of WebResponse::body.
  std::string saveToFile;
  // Extra trust anchors (a PEM file), for tests with their own certificate authority.
  std::string caFile;
  // Largest answer accepted, in bytes after decompression; a longer one ends the
  // transfer at once with an error. Callers give the limit of their kind of answer.
  std::size_t maxBytes = kDefaultMaxBytes;
  // When set, the address and every redirect target must pass it; a refused target
  // ends the request with an error.
  std::function<bool(const std::string& url)> allowAddress;
  int maxRedirects = 5;

  static constexpr std::size_t kDefaultMaxBytes = 64 * 1024 * 1024;
};

using RequestId = std::uint64_t;
using WebCallback = std::function<void(const WebResponse&)>;

class WebRequests {
 public:
  // Starts a GET. The callback runs from a later Poll(), exactly once, unless the
  // request is cancelled first. An address of another scheme fails (through the callback).
  static RequestId Get(const std::string& url, WebCallback callback, const WebRequestOptions& options = {});
  // Drops the request; its callback will not run.
  static void Cancel(RequestId id);
  // Moves transfers along and delivers finished ones. Call once per frame.
  static void Poll();
  // Requests started and not yet delivered.
  static std::size_t Pending();
  // Cancels everything (tests, shutdown).
  static void CancelAll();
};

}  // namespace engine::net
