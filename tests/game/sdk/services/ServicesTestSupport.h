// Shared ground for the SDK service tests: a headless engine, an in-memory store, a
// temporary data folder and a local HTTP server on 127.0.0.1 with scripted routes.
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engine/net/WebRequest.h"
#include "engine/platform/DataFolder.h"
#include "engine/scene/Scene.h"
#include "engine/store/KeyValueStore.h"
#include "engine/testing/TestHost.h"
#include "game/core/PubSub.h"
#include "game/core/Singleton.h"
#include "game/sdk/services/ServiceSettings.h"

namespace sdktest {

// A local server whose routes answer a fixed body or status and count their hits.
class LocalServer {
 public:
  // Binding before the thread starts means port_ is known, and never changes again, before a
  // request can arrive. The constructor returns only once the server reports that it is running,
  // so a test can use Url() at once and stop() in the destructor meets a server that has started.
  LocalServer() {
    // One request per connection, so no idle kept-alive connection holds up the join in the
    // destructor.
    server_.set_keep_alive_max_count(1);
    // One pattern catches every GET path and the maps decide the answer at request time, so a
    // route can be added or changed while the server runs.
    server_.Get(R"(/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard<std::mutex> guard(lock_);
      // Counted before the path is looked up, so redirects and 404s are hits too.
      ++hits_[req.path];
      lastQuery_[req.path] = req.params;
      // A redirect wins over a route registered for the same path.
      if (const auto to = redirects_.find(req.path); to != redirects_.end()) {
        res.set_redirect(to->second);
        return;
      }
      const auto it = routes_.find(req.path);
      if (it == routes_.end()) {
        res.status = 404;
        return;
      }
      res.status = it->second.first;
      res.set_content(it->second.second, "text/plain");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~LocalServer() {
    server_.stop();
    thread_.join();
  }

  // A second call for the same path replaces body and status, and the hit count goes on.
  void Route(const std::string& path, std::string body, int status = 200) {
    std::lock_guard<std::mutex> guard(lock_);
    routes_[path] = {status, std::move(body)};
  }
  void Redirect(const std::string& path, std::string target) {
    std::lock_guard<std::mutex> guard(lock_);
    redirects_[path] = std::move(target);
  }
  // Indexing inserts a zero for a path not asked for yet, so the answer is 0 and the method cannot
  // be const.
  int Hits(const std::string& path) {
    std::lock_guard<std::mutex> guard(lock_);
    return hits_[path];
  }
  // Looks only at the latest request to the path. A missing key, an empty value and a path not yet
  // requested all give an empty string.
  std::string Param(const std::string& path, const std::string& key) {
    std::lock_guard<std::mutex> guard(lock_);
    const auto it = lastQuery_[path].find(key);
    return it == lastQuery_[path].end() ? std::string() : it->second;
  }
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  // Guards the four maps below, which the server's threads write while the test thread reads or
  // scripts them.
  std::mutex lock_;
  std::map<std::string, std::pair<int, std::string>> routes_;
  std::map<std::string, std::string> redirects_;
  std::map<std::string, int> hits_;
  std::map<std::string, httplib::Params> lastQuery_;
};

class ServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::KeyValueStore::InstallDefault(engine::KeyValueStore::OpenInMemory());
    // Process id and counter together keep folders apart, between test programs running at once
    // and between tests of one run.
    dataDir_ = std::filesystem::temp_directory_path() /
               ("sdk-services-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
    std::filesystem::create_directories(dataDir_);
    engine::platform::SetDataFolder(dataDir_.string());
    TesvoSDK::ServiceSettings::ResetForTesting();
  }
  void TearDown() override {
    // Requests go first, so none is still in flight while the host, the scenes and the singletons
    // are taken down.
    engine::net::WebRequests::CancelAll();
    host_.reset();
    engine::SceneManager::Get().Reset();
    core::ResetSingletonsForTesting();
    TesvoSDK::PubSub::ResetForTesting();
    TesvoSDK::ServiceSettings::ResetForTesting();
    engine::platform::SetDataFolder("");
    std::filesystem::remove_all(dataDir_);
  }

  // Made on first use, so a test of plain settings runs without an engine.
  engine::TestHost& Host() {
    if (!host_) host_ = std::make_unique<engine::TestHost>();
    return *host_;
  }
  // Frames (with a short real pause each, for the local server) until `done` holds.
  bool PumpUntil(const std::function<bool()>& done, int maxFrames = 3000) {
    // The condition is tested before each frame, so one that already holds costs no frame. With
    // the default limit the wait lasts at least 3000 x 1 ms = 3 s before it gives up.
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      Host().Frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }
  // Frames until no web request is in flight any more.
  void PumpIdle() {
    // The result is dropped: if the frame limit runs out, this returns with requests still
    // pending.
    PumpUntil([] { return engine::net::WebRequests::Pending() == 0; });
    Host().Frame();
  }

  std::filesystem::path dataDir_;
  std::unique_ptr<engine::TestHost> host_;
  // Shared by all tests of the process and never reset, unlike the state cleared in TearDown.
  static inline int counter_ = 0;
};

}  // namespace sdktest
