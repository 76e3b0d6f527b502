/*
 * Sets up a connected UDP socket without waiting on the network. Open() connects a numeric address
 * at once and otherwise queues a lookup, which the caller has to finish by calling Poll(); both
 * routes end in ConnectTo(), which sets Ready. Send() and Receive() refuse to work in any other
 * state. A failure during setup goes through Fail(), which releases the descriptor and the lookup,
 * while a send or receive error only fills error_ and leaves the socket Ready.
 */
#include "engine/net/UdpSocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace engine::net {

// glibc's asynchronous getaddrinfo: the lookup runs on the C library's own helper and
// is polled, so a slow name server never stalls the frame loop.
struct UdpSocket::Resolver {
  // The request points at this string and at hints, so a Resolver must stay at one address while
  // its lookup runs; only the unique_ptr to it is moved.
  std::string host;
  addrinfo hints{};
  gaicb request{};
  gaicb* list[1] = {&request};
  bool started = false;

  bool Running() { return started && gai_error(&request) == EAI_INPROGRESS; }

  ~Resolver() {
    // The result list belongs to this object once the lookup is done, so it must not be destroyed
    // while Running() is true.
    if (started && request.ar_result) freeaddrinfo(request.ar_result);
  }
};

namespace {

// Lookups that were abandoned while the C library still works on them: their request
// must outlive the lookup, so they wait here and are freed once finished, without
// ever blocking the caller.
std::vector<std::unique_ptr<UdpSocket::Resolver>>& Abandoned() {
  static std::vector<std::unique_ptr<UdpSocket::Resolver>> list;
  return list;
}

void SweepAbandoned() {
  auto& list = Abandoned();
  list.erase(std::remove_if(list.begin(), list.end(), [](const auto& r) { return !r->Running(); }),
             list.end());
}

}  // namespace

void UdpSocket::DropResolver() {
  if (!resolver_) return;
  // EAI_NOTCANCELED means the C library is already working on the request, so its memory has to
  // stay alive. The move leaves resolver_ null and the reset below does nothing; a cancelled or
  // finished lookup is freed by that reset instead.
  if (resolver_->Running() && gai_cancel(&resolver_->request) == EAI_NOTCANCELED)
    Abandoned().push_back(std::move(resolver_));
  resolver_.reset();
  SweepAbandoned();
}

UdpSocket::UdpSocket() = default;
UdpSocket::~UdpSocket() {
  Close();
}

void UdpSocket::Fail(std::string why) {
  error_ = std::move(why);
  state_ = State::Failed;
  if (fd_ >= 0) ::close(fd_);
  // Forgetting the number keeps a later Close() from closing an unrelated descriptor that has
  // since been given the same one.
  fd_ = -1;
  DropResolver();
}

bool UdpSocket::Open(const std::string& host, std::uint16_t port) {
  Close();
  port_ = port;
  error_.clear();
  sockaddr_in v4{};
  if (inet_pton(AF_INET, host.c_str(), &v4.sin_addr) == 1) {
    v4.sin_family = AF_INET;
    v4.sin_port = htons(port);
    return ConnectTo(&v4, sizeof v4, AF_INET);
  }
  sockaddr_in6 v6{};
  if (inet_pton(AF_INET6, host.c_str(), &v6.sin6_addr) == 1) {
    v6.sin6_family = AF_INET6;
    v6.sin6_port = htons(port);
    return ConnectTo(&v6, sizeof v6, AF_INET6);
  }
  resolver_ = std::make_unique<Resolver>();
  resolver_->host = host;
  resolver_->hints.ai_family = AF_UNSPEC;
  resolver_->hints.ai_socktype = SOCK_DGRAM;
  // Points at the Resolver's own copy, since the caller's string may be gone before the lookup
  // ends.
  resolver_->request.ar_name = resolver_->host.c_str();
  resolver_->request.ar_request = &resolver_->hints;
  if (const int rc = getaddrinfo_a(GAI_NOWAIT, resolver_->list, 1, nullptr); rc != 0) {
    Fail(std::string("cannot resolve ") + host + ": " + gai_strerror(rc));
    return false;
  }
  // Set only once the request was accepted, so a refused one is neither polled nor cancelled when
  // Fail() drops it.
  resolver_->started = true;
  state_ = State::Resolving;
  return true;
}

UdpSocket::State UdpSocket::Poll() {
  if (state_ != State::Resolving || !resolver_) return state_;
  const int rc = gai_error(&resolver_->request);
  if (rc == EAI_INPROGRESS) return state_;
  if (rc != 0 || !resolver_->request.ar_result) {
    Fail("cannot resolve " + resolver_->host + ": " + gai_strerror(rc));
    return state_;
  }
  // The first address, as a simple time query does.
  const addrinfo* first = resolver_->request.ar_result;
  sockaddr_storage address{};
  // Copied out because resetting the resolver below frees the address list.
  std::memcpy(&address, first->ai_addr, first->ai_addrlen);
  const auto length = static_cast<unsigned>(first->ai_addrlen);
  const int family = first->ai_family;
  // The lookup was given no service, so the address comes without the wanted port, which is filled
  // in here in network byte order.
  if (family == AF_INET)
    reinterpret_cast<sockaddr_in*>(&address)->sin_port = htons(port_);
  else if (family == AF_INET6)
    reinterpret_cast<sockaddr_in6*>(&address)->sin6_port = htons(port_);
  resolver_.reset();
  ConnectTo(&address, length, family);
  return state_;
}

bool UdpSocket::ConnectTo(const void* address, unsigned addressLength, int family) {
  fd_ = ::socket(family, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd_ < 0) {
    Fail(std::string("socket: ") + std::strerror(errno));
    return false;
  }
  // Connecting a UDP socket sends nothing; it fixes the peer, so send needs no address and recv
  // accepts datagrams from that peer only.
  if (::connect(fd_, static_cast<const sockaddr*>(address), addressLength) != 0) {
    Fail(std::string("connect: ") + std::strerror(errno));
    return false;
  }
  state_ = State::Ready;
  return true;
}

bool UdpSocket::Send(const void* data, std::size_t length) {
  if (state_ != State::Ready) return false;
  const ssize_t sent = ::send(fd_, data, length, MSG_NOSIGNAL);
  if (sent != static_cast<ssize_t>(length)) {
    error_ = std::string("send: ") + (sent < 0 ? std::strerror(errno) : "short write");
    return false;
  }
  return true;
}

long UdpSocket::Receive(void* buffer, std::size_t capacity) {
  if (state_ != State::Ready) return -1;
  const ssize_t got = ::recv(fd_, buffer, capacity, MSG_DONTWAIT);
  if (got >= 0) return static_cast<long>(got);
  // An interrupted call counts as nothing waiting, and the caller simply asks again later. An
  // empty datagram also yields 0.
  if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return 0;
  error_ = std::string("receive: ") + std::strerror(errno);
  return -1;
}

void UdpSocket::Close() {
  // error_ is left alone here, so the last message stays readable until the next Open().
  DropResolver();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  state_ = State::Closed;
}

}  // namespace engine::net
