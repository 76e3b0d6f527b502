/*
 * Tests NtpClient on two levels: building requests and parsing replies as plain byte buffers, then
 * whole queries against a loopback UDP socket that plays the server. Query tests run in one thread
 * and in a fixed order: PollQuery sends the request, the test reads it and answers, and further
 * polls pick the answer up. The two sides are tied by a stamp, as a reply must carry back the
 * transmit stamp of the request it answers.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "game/core/NtpClient.h"

namespace {

// All eight bytes differ, so a swapped or shifted byte cannot go unnoticed.
constexpr std::uint64_t kSent = 0x1122334455667788ULL;
// Seconds between the NTP epoch, 1900, and the Unix epoch, 1970.
constexpr std::int64_t kNtpToUnix = 2208988800LL;

// Network byte order, most significant byte first, whatever the order of the host.
void PutBigEndian32(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v >> 24);
  p[1] = static_cast<std::uint8_t>(v >> 16);
  p[2] = static_cast<std::uint8_t>(v >> 8);
  p[3] = static_cast<std::uint8_t>(v);
}

// A well-formed server reply to a request that carried `originate`.
std::vector<std::uint8_t> Reply(std::uint64_t originate, std::uint32_t seconds, std::uint32_t fraction) {
  std::vector<std::uint8_t> r(48, 0);
  r[0] = (0 << 6) | (4 << 3) | 4;  // no leap warning, version 4, server
  r[1] = 2;                        // stratum
  // The originate stamp fills bytes 24 to 31 and the transmit stamp bytes 40 to 47. Each is 32
  // bits of seconds followed by 32 bits of fraction.
  PutBigEndian32(&r[24], static_cast<std::uint32_t>(originate >> 32));
  PutBigEndian32(&r[28], static_cast<std::uint32_t>(originate));
  PutBigEndian32(&r[40], seconds);
  PutBigEndian32(&r[44], fraction);
  return r;
}

TEST(NtpRequest, FirstByteAndTransmitStamp) {
  std::uint8_t packet[NtpClient::kPacketSize];
  NtpClient::BuildRequest(packet, kSent);
  // 0x1B is 00 011 011 in bits: no leap warning, version 3, mode 3 for a client.
  EXPECT_EQ(packet[0], 0x1B);
  for (int i = 1; i < 40; ++i) EXPECT_EQ(packet[i], 0) << i;
  EXPECT_EQ(packet[40], 0x11);
  EXPECT_EQ(packet[47], 0x88);
}

TEST(NtpReply, TheTransmitStampBecomesUnixMilliseconds) {
  // 2026-01-01 00:00:00.5 UTC.
  const auto seconds = static_cast<std::uint32_t>(1767225600LL + kNtpToUnix);
  // The fraction counts in steps of 1/2^32 second, so 0x80000000 is one half and must come out as
  // 500 ms.
  const auto r = Reply(kSent, seconds, 0x80000000u);
  EXPECT_EQ(NtpClient::ParseReply(r.data(), r.size(), kSent), 1767225600500LL);
  // After the 2036 wrap the top bit is clear again; the stamp still reads forward.
  const auto wrapped = Reply(kSent, 1000, 0);
  EXPECT_EQ(NtpClient::ParseReply(wrapped.data(), wrapped.size(), kSent),
            (0x100000000LL + 1000 - kNtpToUnix) * 1000);
}

TEST(NtpReply, BadRepliesAreRefused) {
  const auto seconds = static_cast<std::uint32_t>(1767225600LL + kNtpToUnix);
  struct Case {
    const char* why;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<Case> cases;
  auto shortReply = Reply(kSent, seconds, 0);
  // One byte less than the 48 that a reply needs.
  shortReply.resize(47);
  cases.push_back({"reply too short", shortReply});
  auto clientMode = Reply(kSent, seconds, 0);
  clientMode[0] = 0x1B;
  cases.push_back({"not a server reply", clientMode});
  auto kissOfDeath = Reply(kSent, seconds, 0);
  kissOfDeath[1] = 0;
  cases.push_back({"server not synchronised", kissOfDeath});
  auto alarm = Reply(kSent, seconds, 0);
  // Sets both leap bits, giving the value 3, by which a server says its clock is not synchronised.
  alarm[0] |= 0xC0;
  cases.push_back({"server not synchronised", alarm});
  cases.push_back({"originate stamp mismatch", Reply(kSent + 1, seconds, 0)});
  cases.push_back({"no transmit stamp", Reply(kSent, 0, 0)});
  // Each case spoils one thing in an otherwise valid reply, so the reason returned shows which
  // check refused it.
  for (const auto& c : cases) {
    std::string why;
    EXPECT_FALSE(NtpClient::ParseReply(c.bytes.data(), c.bytes.size(), kSent, &why).has_value()) << c.why;
    EXPECT_EQ(why, c.why);
  }
}

class NtpQueryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::SceneManager::Get().Reset();
    core::ResetSingletonsForTesting();
    client = engine::Node::Create("ntp")->AddComponent<NtpClient>();
    server = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(server, reinterpret_cast<sockaddr*>(&a), sizeof a);
    // The socket was bound with port 0, so the system picked a free one. It has to be read back
    // before the client can be pointed at it.
    socklen_t len = sizeof a;
    ::getsockname(server, reinterpret_cast<sockaddr*>(&a), &len);
    client->SetServer("127.0.0.1", ntohs(a.sin_port));
    engine::log::SetObserver([this](engine::LogLevel, std::string_view line) { lines.emplace_back(line); });
  }
  void TearDown() override {
    engine::log::SetObserver(nullptr);
    ::close(server);
    engine::SceneManager::Get().Reset();
    core::ResetSingletonsForTesting();
  }
  // Reads the client's request and returns its transmit stamp.
  std::uint64_t ReadRequest() {
    std::uint8_t request[48] = {};
    // recvfrom takes the buffer size from fromLen and overwrites it, so it is set again before a
    // read. The address stored here is where Answer sends, so a request must be read first.
    fromLen = sizeof from;
    // This read blocks, so the client must already have sent its request through PollQuery.
    EXPECT_EQ(::recvfrom(server, request, sizeof request, 0, reinterpret_cast<sockaddr*>(&from), &fromLen),
              48);
    std::uint64_t originate = 0;
    for (int i = 40; i < 48; ++i) originate = (originate << 8) | request[i];
    return originate;
  }
  void Answer(const std::vector<std::uint8_t>& bytes) {
    ::sendto(server, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&from), fromLen);
  }
  void PollUntilDone() {
    // Gives up after 2000 rounds of at least 1 ms, so a query that never finishes fails the test
    // instead of hanging it.
    for (int i = 0; i < 2000 && client->Querying(); ++i) {
      client->PollQuery(0);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  NtpClient* client = nullptr;
  int server = -1;
  sockaddr_in from{};
  socklen_t fromLen = sizeof from;
  std::vector<std::string> lines;
};

TEST_F(NtpQueryTest, AnAnswerSetsNowInLocalTime) {
  // The local clock says 00:00 UTC with an offset of one hour, while the server will say 01:00
  // UTC. Hour 2 can then only come from the server's time plus the offset; the local clock alone
  // would give 1.
  engine::ManualClock clock(1767225600.0, 3600);
  engine::ScopedClock scoped(clock);
  EXPECT_EQ(client->running(), 0);
  client->GetNetworkTime();
  client->PollQuery(0);  // sends the request
  // A stray datagram first (wrong originate), then the real answer.
  const auto seconds = static_cast<std::uint32_t>(1767229200LL + kNtpToUnix);  // 01:00 UTC
  const std::uint64_t originate = ReadRequest();
  // Flipping the lowest bit is enough to make the stamp belong to another request.
  Answer(Reply(originate ^ 1, seconds, 0));
  // Lets the datagram arrive, so that the next poll really meets it and does not just find an
  // empty socket.
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  client->PollQuery(0);
  EXPECT_TRUE(client->Querying());  // ignored
  Answer(Reply(originate, seconds, 0));
  PollUntilDone();
  EXPECT_FALSE(client->Querying());
  EXPECT_EQ(client->running(), 0);
  EXPECT_EQ(client->now.hour, 2);  // 01:00 UTC at +1
  EXPECT_NE(std::find(lines.begin(), lines.end(), "GetNetworkTime socket.Receive(ntpData) len = 48"),
            lines.end());
}

TEST_F(NtpQueryTest, SilenceEndsAfterTheTimeOutWithoutThrowing) {
  client->GetNetworkTime();
  client->PollQuery(0);
  EXPECT_TRUE(client->Querying());
  // The request was sent but is never answered. The time-out is reported through running() and a
  // logged length of 0, not by an exception.
  EXPECT_NO_THROW(client->PollQuery(1e9));  // far past the 10 s deadline
  EXPECT_FALSE(client->Querying());
  EXPECT_EQ(client->running(), -1);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "GetNetworkTime socket.Receive(ntpData) len = 0"),
            lines.end());
  // A failed query is not final: starting the sync again brings running() from -1 back to 0.
  client->StartSyncTime();
  EXPECT_EQ(client->running(), 0);
}

}  // namespace
