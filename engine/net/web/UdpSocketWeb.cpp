// A page cannot send UDP datagrams: in the browser build every socket fails to open,
// with its reason, so its users (the network time query) take their fallback.
#include "engine/base/Log.h"
#include "engine/net/UdpSocket.h"

namespace engine::net {

struct UdpSocket::Resolver {};

UdpSocket::UdpSocket() = default;
UdpSocket::~UdpSocket() = default;

bool UdpSocket::Open(const std::string& host, std::uint16_t port) {
  port_ = port;
  Fail("a browser page has no UDP sockets (" + host + ":" + std::to_string(port) + ")");
  return false;
}

UdpSocket::State UdpSocket::Poll() {
  return state_;
}

bool UdpSocket::Send(const void*, std::size_t) {
  return false;
}

long UdpSocket::Receive(void*, std::size_t) {
  return -1;
}

void UdpSocket::Close() {
  state_ = State::Closed;
}

void UdpSocket::Fail(std::string why) {
  error_ = std::move(why);
  state_ = State::Failed;
  log::Info("net: " + error_);
}

}  // namespace engine::net
