/*
 * Drives the asynchronous web client against servers on the loopback address, covering answers,
 * errors, redirects, time-outs, saving to files, certificates, size limits and address checks. A
 * request is started with Get and its callback runs later from Poll on the test's own thread;
 * Fetch joins both steps and returns the answer. The plain server, its thread and its port are
 * shared by the whole suite, while each test has its own folder and cancels what is still pending
 * at its end. The https tests start a second server of their own.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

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
    // One request per connection, so no idle connection keeps a server thread busy when the suite
    // stops.
    server_->set_keep_alive_max_count(1);
    server_->Get("/hello", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("hello there", "text/plain");
    });
    server_->Get("/slow", [](const httplib::Request&, httplib::Response& res) {
      // Well beyond the 0.2 seconds that the time-out test allows.
      std::this_thread::sleep_for(std::chrono::milliseconds(1500));
      res.set_content("late", "text/plain");
    });
    server_->Get("/moved",
                 [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/hello"); });
    server_->Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("file:///etc/hostname");
    });
    // The same server under another host name: only the address check tells them apart.
    server_->Get("/elsewhere", [](const httplib::Request&, httplib::Response& res) {
      // The port is read when a request comes in, not when the handler is registered, so it may
      // still be unset at this point of the set-up.
      res.set_redirect("http://localhost:" + std::to_string(port_) + "/hello");
    });
    // An answer that never ends, 64 KiB at a time, until the client hangs up.
    server_->Get("/endless", [](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("application/octet-stream", [](size_t, httplib::DataSink& sink) {
        static const std::string chunk(64 * 1024, 'x');
        // The write fails once the client has hung up, and returning false then ends the answer.
        // Nothing else ends it.
        return sink.write(chunk.data(), chunk.size());
      });
    });
    // 8 MiB of zeros in a 8 KiB gzip body.
    server_->Get("/bomb", [](const httplib::Request&, httplib::Response& res) {
      // The body is compressed by hand, so the header has to tell the client to inflate it.
      res.set_header("Content-Encoding", "gzip");
      res.set_content(Gzip(std::string(8 * 1024 * 1024, '\0')), "application/octet-stream");
    });
    // Bound before the thread starts, so the port is known to the tests and connections can
    // already queue. The system picks a free one, which lets several test programs run at once.
    port_ = server_->bind_to_any_port("127.0.0.1");
    // The wait below keeps the first test from starting before the server runs.
    thread_ = new std::thread([] { server_->listen_after_bind(); });
    while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  static void TearDownTestSuite() {
    // Stopping makes the listen call return, which lets the join finish. The server is deleted
    // last because its thread uses it until then.
    server_->stop();
    thread_->join();
    delete thread_;
    delete server_;
  }
  void SetUp() override {
    // The process id keeps test programs that run side by side out of each other's folders.
    dir_ = fs::temp_directory_path() / ("net-test-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // Callbacks refer to local variables of the finished test, so none may run in a later test's
    // Poll. Cancelling also comes before the folder goes, as a request may be saving into it.
    WebRequests::CancelAll();
    fs::remove_all(dir_);
  }

  // A port nothing listens on: bound once, then released.
  static int UnusedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    // The address is zeroed, so the port is 0 and the system chooses one at bind; getsockname then
    // reads it back.
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    // The port is stored in network byte order. It is free only until someone binds it, so ask for
    // it right before use.
    return ntohs(a.sin_port);
  }

  static std::string Gzip(const std::string& bytes) {
    z_stream z{};
    // The 15 is the largest window, and adding 16 makes zlib write a gzip wrapper instead of its
    // own.
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
    // The bound is asked for after the set-up, as it depends on the settings. With that much room
    // a single deflate call with Z_FINISH can complete the stream.
    std::string out(deflateBound(&z, bytes.size()), '\0');
    // zlib takes a non-const pointer here but does not write to its input.
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    // Cuts off the unused part of the buffer; the count is read before the stream is closed.
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
  }

  // Valid only once the suite's server is bound.
  static std::string Url(const std::string& path) {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

  // Polls, frame by frame, until the callback ran (or ~5 s passed).
  static std::optional<WebResponse> Fetch(const std::string& url, const WebRequestOptions& options = {}) {
    std::optional<WebResponse> result;
    WebRequests::Get(
        url, [&](const WebResponse& r) { result = r; }, options);
    for (int frame = 0; frame < 5000 && !result; ++frame) {
      WebRequests::Poll();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Empty when no answer came in time, so callers assert has_value before they look inside.
    return result;
  }

  // Static because the set-up of the suite runs without a test object; the folder below belongs to
  // one test.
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
  // Polling for this answer may deliver the first request as well; if not, TearDown cancels it.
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
  // The server did answer, so the status is kept and also counts as an error. A refused connection
  // has no status at all and reports 0.
  EXPECT_EQ(missing->error, "HTTP 404");

  const int unusedPort = UnusedPort();
  const auto refused = Fetch("http://127.0.0.1:" + std::to_string(unusedPort) + "/");
  ASSERT_TRUE(refused.has_value());
  EXPECT_FALSE(refused->ok());
  EXPECT_EQ(refused->status, 0);
}

TEST_F(WebRequestTest, RedirectsAreFollowedButNotIntoLocalFiles) {
  const auto moved = Fetch(Url("/moved"));
  ASSERT_TRUE(moved.has_value());
  EXPECT_EQ(moved->body, "hello there");
  // A file address is fine when the caller asks for it, as a later test shows, but a server must
  // not be able to send the client to one.
  const auto toFile = Fetch(Url("/to-file"));
  ASSERT_TRUE(toFile.has_value());
  EXPECT_FALSE(toFile->ok());
}

TEST_F(WebRequestTest, ATimeOutEndsTheRequestWithAnError) {
  WebRequestOptions options;
  // The server answers after 1.5 seconds, so the error has to come from this limit, and long
  // before Fetch gives up.
  options.timeoutSeconds = 0.2;
  const auto r = Fetch(Url("/slow"), options);
  ASSERT_TRUE(r.has_value());
  EXPECT_FALSE(r->ok());
  EXPECT_NE(r->error.find("timed out"), std::string::npos) << r->error;
}

TEST_F(WebRequestTest, SavingToAFileWritesItWholeOrNotAtAll) {
  WebRequestOptions options;
  // The "cache" folder does not exist yet, so the client has to create it.
  options.saveToFile = (dir_ / "cache/hello.txt").string();
  const auto r = Fetch(Url("/hello"), options);
  ASSERT_TRUE(r.has_value());
  EXPECT_TRUE(r->ok()) << r->error;
  EXPECT_EQ(r->savedPath, options.saveToFile);
  // The bytes go either to the file or into the body, not both.
  EXPECT_TRUE(r->body.empty());
  EXPECT_EQ(platform::ReadFile(options.saveToFile).value_or(""), "hello there");

  options.saveToFile = (dir_ / "cache/missing.txt").string();
  // The 404 page must not end up under the target name, where it would look like a good download.
  // The ".part" name is checked too, so that no partial file stays behind.
  const auto failed = Fetch(Url("/nothing-here"), options);
  ASSERT_TRUE(failed.has_value());
  EXPECT_FALSE(failed->ok());
  EXPECT_TRUE(failed->savedPath.empty());
  EXPECT_FALSE(platform::FileExists(options.saveToFile));
  EXPECT_FALSE(platform::FileExists(options.saveToFile + ".part"));
}

TEST_F(WebRequestTest, FileAddressesReadLocalFiles) {
  const std::string file = (dir_ / "picture.bin").string();
  // The explicit length of 9 keeps the zero byte and what follows it; without it the string would
  // end after "PNG".
  ASSERT_TRUE(platform::WriteFile(file, std::string("\x89PNG\0data", 9)));
  const auto r = Fetch("file://" + file);
  ASSERT_TRUE(r.has_value());
  EXPECT_TRUE(r->ok()) << r->error;
  EXPECT_EQ(r->body, std::string("\x89PNG\0data", 9));

  const auto missing = Fetch("file://" + (dir_ / "nope.bin").string());
  ASSERT_TRUE(missing.has_value());
  EXPECT_FALSE(missing->ok());
}

// An address the client cannot handle is reported like any other failure, so callers need only one
// error path.
TEST_F(WebRequestTest, OtherSchemesFailThroughTheCallback) {
  const auto r = Fetch("ftp://127.0.0.1/file");
  ASSERT_TRUE(r.has_value());
  EXPECT_FALSE(r->ok());
  EXPECT_NE(r->error.find("unsupported"), std::string::npos);
}

TEST_F(WebRequestTest, AThrowingCallbackDoesNotStopTheOthers) {
  int answered = 0;
  WebRequests::Get(Url("/hello"), [&](const WebResponse&) {
    // Counted before the throw, so a total of 2 shows that both callbacks ran, in whichever order
    // the answers came.
    ++answered;
    throw std::runtime_error("handler bug");
  });
  WebRequests::Get(Url("/hello"), [&](const WebResponse&) { ++answered; });
  for (int i = 0; i < 5000 && answered < 2; ++i) {
    // Poll has to keep the exception to itself, as it would otherwise reach the frame loop.
    EXPECT_NO_THROW(WebRequests::Poll());
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(answered, 2);
}

TEST_F(WebRequestTest, ACancelledRequestNeverCallsBack) {
  bool called = false;
  const RequestId id = WebRequests::Get(Url("/hello"), [&](const WebResponse&) { called = true; });
  WebRequests::Cancel(id);
  // About 100 ms of polling gives a wrongly kept request time to be answered and to call back.
  for (int i = 0; i < 50; ++i) {
    WebRequests::Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_FALSE(called);
  EXPECT_EQ(WebRequests::Pending(), 0u);
}

// An https server on 127.0.0.1 with a self-signed certificate, made with the openssl
// command (the test is skipped without it).
class TlsServer {
 public:
  // Leaves the server null when the command fails; callers have to ask Available before they
  // register handlers or call Start.
  explicit TlsServer(const fs::path& dir) {
    cert = (dir / "cert.pem").string();
    const std::string key = (dir / "key.pem").string();
    // The address is listed as a subjectAltName of type IP because the client connects by number,
    // and the key is left without a passphrase so the server can load it unattended.
    const std::string cmd =
        "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 -subj "
        "/CN=127.0.0.1 "
        "-addext subjectAltName=IP:127.0.0.1 -keyout " +
        key + " -out " + cert + " >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) return;
    server = std::make_unique<httplib::SSLServer>(cert.c_str(), key.c_str());
    server->set_keep_alive_max_count(1);
  }
  ~TlsServer() {
    // The thread exists only after Start, so a skipped test has nothing to stop.
    if (!thread.joinable()) return;
    server->stop();
    thread.join();
  }
  bool Available() const { return server != nullptr; }
  void Start() {
    port = server->bind_to_any_port("127.0.0.1");
    // The thread keeps a pointer to this object, which therefore has to stay in place until the
    // destructor has joined it.
    thread = std::thread([this] { server->listen_after_bind(); });
    while (!server->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  std::string Url(const std::string& path) const {
    return "https://127.0.0.1:" + std::to_string(port) + path;
  }
  // A self-signed certificate is its own issuer, so naming it as the CA file is enough for the
  // client to accept the server.
  WebRequestOptions Trusted() const {
    WebRequestOptions options;
    options.caFile = cert;
    return options;
  }

  std::unique_ptr<httplib::SSLServer> server;
  std::string cert;
  int port = 0;
  std::thread thread;
};

TEST_F(WebRequestTest, CertificatesAreVerified) {
  TlsServer tls(dir_);
  if (!tls.Available()) GTEST_SKIP() << "openssl command not available";
  tls.server->Get("/secure", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("ok", "text/plain");
  });
  tls.Start();

  // Both requests go to the same address and differ only in the CA file, so the certificate check
  // alone decides between them.
  const auto untrusted = Fetch(tls.Url("/secure"));
  const auto accepted = Fetch(tls.Url("/secure"), tls.Trusted());
  ASSERT_TRUE(untrusted.has_value());
  EXPECT_FALSE(untrusted->ok());
  ASSERT_TRUE(accepted.has_value());
  EXPECT_TRUE(accepted->ok()) << accepted->error;
  EXPECT_EQ(accepted->body, "ok");
}

TEST_F(WebRequestTest, HttpsNeverRedirectsToHttp) {
  TlsServer tls(dir_);
  if (!tls.Available()) GTEST_SKIP() << "openssl command not available";
  // The target is the suite's plain server, which would answer with "hello there"; the empty body
  // below shows that it was not followed.
  tls.server->Get("/down",
                  [](const httplib::Request&, httplib::Response& res) { res.set_redirect(Url("/hello")); });
  tls.Start();

  // The certificate is accepted here, so the failure can come only from the redirect.
  const auto r = Fetch(tls.Url("/down"), tls.Trusted());
  ASSERT_TRUE(r.has_value());
  EXPECT_FALSE(r->ok());
  EXPECT_NE(r->error.find("https:// never goes on over http://"), std::string::npos) << r->error;
  EXPECT_TRUE(r->body.empty());
}

// Answers larger than the request's limit end while they arrive, counted after
// decompression, whether kept in memory or saved to a file.
TEST_F(WebRequestTest, AnswersOverTheLimitEndWhileArriving) {
  struct Case {
    const char* path;
    bool toFile;
  };
  // The endless answer has no length to check in advance, so it can be stopped only by counting.
  // The compressed one is far below the limit on the wire and goes over it only when inflated to 8
  // MiB.
  for (const Case c : {Case{"/endless", false}, Case{"/endless", true}, Case{"/bomb", false}}) {
    SCOPED_TRACE(std::string(c.path) + (c.toFile ? " to a file" : ""));
    WebRequestOptions options;
    // 1024 * 1024 is the 1048576 named in the expected error.
    options.maxBytes = 1024 * 1024;
    if (c.toFile) options.saveToFile = (dir_ / "big.bin").string();
    const auto r = Fetch(Url(c.path), options);
    ASSERT_TRUE(r.has_value()) << "an endless answer must end";
    EXPECT_EQ(r->error, "the answer is larger than 1048576 bytes");
    EXPECT_TRUE(r->body.empty());
    EXPECT_FALSE(platform::FileExists(options.saveToFile));
    EXPECT_FALSE(platform::FileExists(options.saveToFile + ".part"));
  }
  WebRequestOptions roomy;
  // With 9 MiB allowed the same 8 MiB answer passes, so it was the limit and not the compression
  // that ended it before.
  roomy.maxBytes = 9 * 1024 * 1024;
  const auto inflated = Fetch(Url("/bomb"), roomy);
  ASSERT_TRUE(inflated.has_value());
  EXPECT_TRUE(inflated->ok()) << inflated->error;
  EXPECT_EQ(inflated->body.size(), 8u * 1024 * 1024);

  const std::string file = (dir_ / "local.bin").string();
  ASSERT_TRUE(platform::WriteFile(file, std::string(2048, 'y')));
  WebRequestOptions small;
  // The limit holds for local files as well: 2048 bytes against 1024.
  small.maxBytes = 1024;
  const auto local = Fetch("file://" + file, small);
  ASSERT_TRUE(local.has_value());
  EXPECT_FALSE(local->ok());
}

// The address check of the request applies to every redirect target as to the first.
TEST_F(WebRequestTest, RedirectTargetsPassTheAddressCheck) {
  WebRequestOptions options;
  // Matches only at the very start of the address. The colon after the host is part of the prefix,
  // so a longer host name that begins the same way does not pass.
  options.allowAddress = [](const std::string& url) { return url.rfind("http://127.0.0.1:", 0) == 0; };
  // This redirect names only the path "/hello", so it has to be made a full address before the
  // check can accept it.
  const auto same = Fetch(Url("/moved"), options);
  ASSERT_TRUE(same.has_value());
  EXPECT_EQ(same->body, "hello there");

  // The first address passes and its target on localhost does not, although the same server would
  // answer both.
  const auto other = Fetch(Url("/elsewhere"), options);
  ASSERT_TRUE(other.has_value());
  EXPECT_FALSE(other->ok());
  EXPECT_NE(other->error.find("not allowed"), std::string::npos) << other->error;
  EXPECT_TRUE(other->body.empty());

  // Here the very first address is refused, with no redirect involved.
  const auto first = Fetch("http://localhost:" + std::to_string(port_) + "/hello", options);
  ASSERT_TRUE(first.has_value());
  EXPECT_FALSE(first->ok());
  // Without a check the other host is fine.
  const auto unchecked = Fetch(Url("/elsewhere"));
  ASSERT_TRUE(unchecked.has_value());
  EXPECT_EQ(unchecked->body, "hello there");
}

}  // namespace
}  // namespace engine::net
