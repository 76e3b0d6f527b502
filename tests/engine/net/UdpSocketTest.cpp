/*
 * Runs the non-blocking UDP socket against a plain system socket on the loopback address, then
 * against host names that do and do not resolve. Each test opens the socket, polls until it leaves
 * the resolving state and only then expects sending to work or fail.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "engine/net/UdpSocket.h"

namespace engine::net {
namespace {

// A plain UDP socket bound to 127.0.0.1 on a free port, standing in for a server.
struct LocalPeer {
  // Created by the member initialiser, so the descriptor exists before the constructor body binds
  // it.
  int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  std::uint16_t port = 0;
  LocalPeer() {
    // Zeroed, so the port is 0 and the system picks a free one; getsockname then fills in which.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
  }
  ~LocalPeer() { ::close(fd); }
};

TEST(UdpSocket, ExchangesDatagramsWithoutBlocking) {
  LocalPeer peer;
  UdpSocket socket;
  ASSERT_TRUE(socket.Open("127.0.0.1", peer.port));
  // A numeric address needs no name lookup, so one poll is enough.
  EXPECT_EQ(socket.Poll(), UdpSocket::State::Ready);

  char buffer[64];
  EXPECT_EQ(socket.Receive(buffer, sizeof buffer), 0);  // nothing yet: returns at once
  ASSERT_TRUE(socket.Send("ping", 4));

  sockaddr_in from{};
  socklen_t fromLen = sizeof from;
  char got[16] = {};
  // This plain socket does block until the datagram arrives. It also yields the sender's address,
  // the only way the peer learns where to reply.
  ASSERT_EQ(::recvfrom(peer.fd, got, sizeof got, 0, reinterpret_cast<sockaddr*>(&from), &fromLen), 4);
  EXPECT_EQ(std::string(got, 4), "ping");
  ::sendto(peer.fd, "pong!", 5, 0, reinterpret_cast<sockaddr*>(&from), fromLen);

  long n = 0;
  // Zero means nothing has arrived yet, so it retries for about a second. A negative result also
  // ends the loop and fails the check below.
  for (int i = 0; i < 1000 && n == 0; ++i) {
    n = socket.Receive(buffer, sizeof buffer);
    if (n == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(n, 5);
  EXPECT_EQ(std::string(buffer, 5), "pong!");
}

TEST(UdpSocket, ANameIsResolvedByPolling) {
  LocalPeer peer;
  UdpSocket socket;
  ASSERT_TRUE(socket.Open("localhost", peer.port));
  UdpSocket::State state = socket.GetState();
  for (int i = 0; i < 5000 && state == UdpSocket::State::Resolving; ++i) {
    state = socket.Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(state, UdpSocket::State::Ready) << socket.Error();
}

TEST(UdpSocket, AnUnknownHostFails) {
  UdpSocket socket;
  // The .invalid domain is reserved and never resolves. The return value is left unchecked because
  // the verdict is read from the state once polling ends.
  socket.Open("no-such-host.invalid", 123);
  UdpSocket::State state = socket.GetState();
  for (int i = 0; i < 10000 && state == UdpSocket::State::Resolving; ++i) {
    state = socket.Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(state, UdpSocket::State::Failed);
  EXPECT_FALSE(socket.Error().empty());
  EXPECT_FALSE(socket.Send("x", 1));
}

}  // namespace
}  // namespace engine::net
