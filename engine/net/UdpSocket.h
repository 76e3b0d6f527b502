// A connected, non-blocking UDP socket for small request/answer exchanges (the network
// time query). Nothing here blocks: the host name is resolved in the background and
// Poll() reports when the socket is ready; Receive() returns at once.
//
//   UdpSocket s;  s.Open("pool.example.org", 123);
//   each frame: if (s.Poll() == UdpSocket::State::Ready) { s.Send(...); ... s.Receive(...); }
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace engine::net {

class UdpSocket {
 public:
  enum class State { Closed, Resolving, Ready, Failed };

  UdpSocket();
  ~UdpSocket();
  UdpSocket(const UdpSocket&) = delete;
  UdpSocket& operator=(const UdpSocket&) = delete;

  // Starts resolving `host` (a name or a numeric address) and connecting to `port`.
  // A numeric address is connected at once. False when it failed already (see Error()).
  bool Open(const std::string& host, std::uint16_t port);
  // Advances the resolution; returns the current state.
  State Poll();
  State GetState() const { return state_; }
  // Sends one datagram to the connected peer; false on an error.
  bool Send(const void* data, std::size_t length);
  // Receives one datagram from the connected peer into `buffer`: its length, 0 when
  // none is waiting, -1 on an error (see Error()). Longer datagrams are cut to `capacity`.
  long Receive(void* buffer, std::size_t capacity);
  void Close();
  const std::string& Error() const { return error_; }

  // The background name lookup (internal).
  struct Resolver;

 private:
  bool ConnectTo(const void* address, unsigned addressLength, int family);
  void Fail(std::string why);
  void DropResolver();

  int fd_ = -1;
  State state_ = State::Closed;
  std::uint16_t port_ = 0;
  std::unique_ptr<Resolver> resolver_;
  std::string error_;
};

}  // namespace engine::net
