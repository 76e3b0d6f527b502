/*
 * Runs the polled web request queue against a local HTTP server, covering bodies, errors,
 * redirects, time-outs, files, cancelling and certificates. Get only queues a request; its
 * callback runs later from inside Poll, so tests must keep polling to see an answer. The server is
 * shared by the whole suite, while each test gets a scratch folder and leaves no request behind.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "engine/net/WebRequest.h"
#include "engine/platform/Files.h"

namespace engine::net {
namespace {

namespace fs = std::filesystem;

// A local HTTP server on 127.0.0.1 (its own thread, as test servers need one) and a
// helper that polls requests the way the frame loop does.
class WebRequestTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = new httplib::Server();
    // Each connection closes after one request, so idle kept-alive connections do not occupy the
    // server's threads.
    server_->set_keep_alive_max_count(1);
    server_->Get("/hello", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("hello there", "text/plain");
    });
    server_->Get("/slow", [](const httplib::Request&, httplib::Response& res) {
      // Far longer than the 0.2 s the time-out test allows, so that test cannot receive the answer
      // first.
      std::this_thread::sleep_for(std::chrono::milliseconds(1500));
      res.set_content("late", "text/plain");
    });
    server_->Get("/moved",
                 [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/hello"); });
    server_->Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("file:///etc/hostname");
    });
    // Binding comes before the thread starts, so the port is known and connections can queue
    // before the server listens in earnest.
    port_ = server_->bind_to_any_port("127.0.0.1");
    // listen_after_bind returns only once the server is stopped, so it needs its own thread.
    thread_ = new std::thread([] { server_->listen_after_bind(); });
    while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  static void TearDownTestSuite() {
    // Stopping makes the listening call return, which lets join finish. The server is deleted last
    // because its thread uses it until then.
    server_->stop();
    thread_->join();
    delete thread_;
    delete server_;
  }
  void SetUp() override {
    // The process id keeps test processes running side by side out of each other's folder.
    dir_ = fs::temp_directory_path() / ("net-test-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // Callbacks refer to locals of the test that has just ended, so a leftover request must not
    // answer during the next one.
    WebRequests::CancelAll();
    fs::remove_all(dir_);
  }

  // A port nothing listens on: bound once, then released.
  static int UnusedPort() {
    // The zeroed address asks for port 0, so the system picks a free port. Closing the socket then
    // leaves nobody there, and a connection is refused.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
  }

  static std::string Url(const std::string& path) {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

  // Polls, frame by frame, until the callback ran (or ~5 s passed).
  static std::optional<WebResponse> Fetch(const std::string& url, const WebRequestOptions& options = {}) {
    // Empty until the callback fills it, which lets callers tell "no answer at all" from an answer
    // that reports an error.
    std::optional<WebResponse> result;
    WebRequests::Get(
        url, [&](const WebResponse& r) { result = r; }, options);
    for (int frame = 0; frame < 5000 && !result; ++frame) {
      WebRequests::Poll();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return result;
  }

  static inline httplib::Server* server_ = nullptr;
  static inline std::thread* thread_ = nullptr;
  static inline int port_ = 0;
  fs::path dir_;
};

TEST_F(WebRequestTest, GetDeliversTheBodyThroughPoll) {
  bool called = false;
  WebRequests::Get(Url("/hello"), [&](const WebResponse&) { called = true; });
  EXPECT_FALSE(called);  // never from inside Get
  EXPECT_EQ(WebRequests::Pending(), 1u);
  // The first request is still pending and is served by the same polls as this one, so `called`
  // has to live until the test ends.
  const auto r = Fetch(Url("/hello"));
  ASSERT_TRUE(r.has_value());
  EXPECT_TRUE(r->ok()) << r->error;
  EXPECT_EQ(r->status, 200);
  EXPECT_EQ(r->body, "hello there");
}

TEST_F(WebRequestTest, HttpErrorsAndRefusedConnectionsAreReported) {
  const auto missing = Fetch(Url("/nothing-here"));
  ASSERT_TRUE(missing.has_value());
  EXPECT_EQ(missing->status, 404);
  // For an HTTP error the status is kept and the error text is built from it.
  EXPECT_EQ(missing->error, "HTTP 404");

  const int unusedPort = UnusedPort();
  const auto refused = Fetch("http://127.0.0.1:" + std::to_string(unusedPort) + "/");
  ASSERT_TRUE(refused.has_value());
  EXPECT_FALSE(refused->ok());
  // Status 0 means no HTTP answer arrived at all, unlike the 404 above.
  EXPECT_EQ(refused->status, 0);
}

TEST_F(WebRequestTest, RedirectsAreFollowedButNotIntoLocalFiles) {
  const auto moved = Fetch(Url("/moved"));
  ASSERT_TRUE(moved.has_value());
  // The body of /hello shows that the redirect was followed, not merely reported.
  EXPECT_EQ(moved->body, "hello there");
  const auto toFile = Fetch(Url("/to-file"));
  ASSERT_TRUE(toFile.has_value());
  // File addresses work when asked for directly, so this refusal has to come from how redirects
  // are handled.
  EXPECT_FALSE(toFile->ok());
}

TEST_F(WebRequestTest, ATimeOutEndsTheRequestWithAnError) {
  WebRequestOptions options;
  options.timeoutSeconds = 0.2;
  const auto r = Fetch(Url("/slow"), options);
  ASSERT_TRUE(r.has_value());
  EXPECT_FALSE(r->ok());
  EXPECT_NE(r->error.find("timed out"), std::string::npos) << r->error;
}

TEST_F(WebRequestTest, SavingToAFileWritesItWholeOrNotAtAll) {
  WebRequestOptions options;
  // The cache folder does not exist yet, so saving has to create it.
  options.saveToFile = (dir_ / "cache/hello.txt").string();
  const auto r = Fetch(Url("/hello"), options);
  ASSERT_TRUE(r.has_value());
  EXPECT_TRUE(r->ok()) << r->error;
  EXPECT_EQ(r->savedPath, options.saveToFile);
  // A saved answer is delivered by path only; the body stays empty.
  EXPECT_TRUE(r->body.empty());
  EXPECT_EQ(platform::ReadFile(options.saveToFile).value_or(""), "hello there");

  options.saveToFile = (dir_ / "cache/missing.txt").string();
  const auto failed = Fetch(Url("/nothing-here"), options);
  ASSERT_TRUE(failed.has_value());
  EXPECT_FALSE(failed->ok());
  EXPECT_TRUE(failed->savedPath.empty());
  EXPECT_FALSE(platform::FileExists(options.saveToFile));
  // Neither the target nor a partial file under the .part name may remain after a failure, or a
  // later run could take it for a finished download.
  EXPECT_FALSE(platform::FileExists(options.saveToFile + ".part"));
}

TEST_F(WebRequestTest, FileAddressesReadLocalFiles) {
  const std::string file = (dir_ / "picture.bin").string();
  // The length is given because the data contains a zero byte, at which a plain C string would
  // end. All 9 bytes must survive both the write and the read.
  ASSERT_TRUE(platform::WriteFile(file, std::string("\x89PNG\0data", 9)));
  // The path is absolute, so the address gets its third slash from the path itself.
  const auto r = Fetch("file://" + file);
  ASSERT_TRUE(r.has_value());
  EXPECT_TRUE(r->ok()) << r->error;
  EXPECT_EQ(r->body, std::string("\x89PNG\0data", 9));

  const auto missing = Fetch("file://" + (dir_ / "nope.bin").string());
  ASSERT_TRUE(missing.has_value());
  EXPECT_FALSE(missing->ok());
}

TEST_F(WebRequestTest, OtherSchemesFailThroughTheCallback) {
  const auto r = Fetch("ftp://127.0.0.1/file");
  // A bad scheme is reported like any other failure, through the callback, so callers need only
  // one error path.
  ASSERT_TRUE(r.has_value());
  EXPECT_FALSE(r->ok());
  EXPECT_NE(r->error.find("unsupported"), std::string::npos);
}

TEST_F(WebRequestTest, AThrowingCallbackDoesNotStopTheOthers) {
  int answered = 0;
  WebRequests::Get(Url("/hello"), [&](const WebResponse&) {
    // Counted before the throw, so the loop can see that this handler ran.
    ++answered;
    throw std::runtime_error("handler bug");
  });
  WebRequests::Get(Url("/hello"), [&](const WebResponse&) { ++answered; });
  for (int i = 0; i < 5000 && answered < 2; ++i) {
    // The exception must stay inside Poll; if it escaped, the frame loop and the remaining
    // callbacks would suffer for one faulty handler.
    EXPECT_NO_THROW(WebRequests::Poll());
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(answered, 2);
}

TEST_F(WebRequestTest, ACancelledRequestNeverCallsBack) {
  bool called = false;
  const RequestId id = WebRequests::Get(Url("/hello"), [&](const WebResponse&) { called = true; });
  WebRequests::Cancel(id);
  // Polls for at least 100 ms, time enough for a local answer to show up had the cancel not
  // worked.
  for (int i = 0; i < 50; ++i) {
    WebRequests::Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_FALSE(called);
  EXPECT_EQ(WebRequests::Pending(), 0u);
}

// An https server with a self-signed certificate is refused unless that certificate
// is trusted explicitly. Needs the openssl command to make the certificate.
TEST_F(WebRequestTest, CertificatesAreVerified) {
  const std::string cert = (dir_ / "cert.pem").string(), key = (dir_ / "key.pem").string();
  // The certificate names the IP address as a subject alternative name, since the client checks
  // the certificate against the host it connects to. Output is discarded, so only the exit status
  // tells whether it worked.
  const std::string cmd =
      "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 -subj /CN=127.0.0.1 "
      "-addext subjectAltName=IP:127.0.0.1 -keyout " +
      key + " -out " + cert + " >/dev/null 2>&1";
  if (std::system(cmd.c_str()) != 0) GTEST_SKIP() << "openssl command not available";
  httplib::SSLServer tls(cert.c_str(), key.c_str());
  tls.set_keep_alive_max_count(1);
  tls.Get("/secure",
          [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
  const int port = tls.bind_to_any_port("127.0.0.1");
  std::thread serve([&] { tls.listen_after_bind(); });
  while (!tls.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const std::string url = "https://127.0.0.1:" + std::to_string(port) + "/secure";

  const auto untrusted = Fetch(url);
  // The second request differs from the first only in the trusted certificate file, so a different
  // outcome can come only from verification.
  WebRequestOptions trusted;
  trusted.caFile = cert;
  const auto accepted = Fetch(url, trusted);
  // The server is stopped and its thread joined before the first ASSERT. An ASSERT returns early,
  // and destroying a thread that is still joinable ends the program.
  tls.stop();
  serve.join();

  ASSERT_TRUE(untrusted.has_value());
  EXPECT_FALSE(untrusted->ok());
  ASSERT_TRUE(accepted.has_value());
  EXPECT_TRUE(accepted->ok()) << accepted->error;
  EXPECT_EQ(accepted->body, "ok");
}

}  // namespace
}  // namespace engine::net
