/*
 * Runs one SNTP exchange over UDP by polling, and turns the answer into the local time kept in
 * now. GetNetworkTime opens the socket and sets the deadline; PollQuery, driven by Update, sends
 * the request once the socket is ready and then reads replies until one parses or time runs out.
 * Success, failure and time-out all end in EndQuery, which drops the socket and lets a new query
 * start.
 */
#include "game/core/NtpClient.h"

#include "engine/base/Log.h"
#include "engine/net/UdpSocket.h"
#include "engine/platform/Random.h"
#include "engine/time/Time.h"

namespace {

// Seconds from 1900-01-01 (the NTP epoch) to 1970-01-01.
constexpr std::int64_t kNtpToUnixSeconds = 2208988800LL;

std::uint32_t ReadBigEndian32(const std::uint8_t* p) {
  // Each byte is widened to unsigned 32 bits first, because shifting a promoted int left by 24
  // could reach the sign bit.
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

std::uint64_t ReadBigEndian64(const std::uint8_t* p) {
  return (std::uint64_t{ReadBigEndian32(p)} << 32) | ReadBigEndian32(p + 4);
}

bool Reject(std::string* why, const char* reason) {
  if (why) *why = reason;
  return false;
}

}  // namespace

NtpClient::NtpClient() {
  running_ = -1;
  now = engine::Clock::Current().LocalNow();
  running_ = 0;
}

NtpClient::~NtpClient() = default;

void NtpClient::StartSyncTime() {
  now = engine::Clock::Current().LocalNow();
  running_ = 0;
}

// A query under way keeps its open socket; the new address is used by the next GetNetworkTime.
void NtpClient::SetServer(std::string host, std::uint16_t port) {
  host_ = std::move(host);
  port_ = port;
}

void NtpClient::BuildRequest(std::uint8_t (&packet)[kPacketSize], std::uint64_t transmitStamp) {
  for (auto& b : packet) b = 0;
  packet[0] = 0x1B;
  // Big-endian: i = 0 shifts by 56 and puts the top byte at 40, i = 7 shifts by 0 and puts the
  // lowest at 47.
  for (int i = 0; i < 8; ++i) packet[40 + i] = static_cast<std::uint8_t>(transmitStamp >> (56 - 8 * i));
}

std::optional<std::int64_t> NtpClient::ParseReply(const std::uint8_t* data, std::size_t length,
                                                  std::uint64_t sentTransmitStamp, std::string* why) {
  // The comma drops Reject's false, so the caller gets nullopt and the reason stays in why.
  if (length < static_cast<std::size_t>(kPacketSize)) return Reject(why, "reply too short"), std::nullopt;
  const int leap = data[0] >> 6;
  const int version = (data[0] >> 3) & 7;
  const int mode = data[0] & 7;
  const int stratum = data[1];
  if (mode != 4) return Reject(why, "not a server reply"), std::nullopt;
  if (version < 1 || version > 4) return Reject(why, "unknown version"), std::nullopt;
  if (leap == 3 || stratum == 0 || stratum > 15) return Reject(why, "server not synchronised"), std::nullopt;
  if (ReadBigEndian64(data + 24) != sentTransmitStamp)
    return Reject(why, "originate stamp mismatch"), std::nullopt;
  const std::uint32_t seconds = ReadBigEndian32(data + 40);
  const std::uint32_t fraction = ReadBigEndian32(data + 44);
  if (seconds == 0 && fraction == 0) return Reject(why, "no transmit stamp"), std::nullopt;
  // Stamps with the top bit clear belong to the era that starts in 2036.
  std::int64_t ntpSeconds = seconds;
  // For example, seconds = 0 becomes 4294967296, which less the epoch offset is Unix second
  // 2085978496, in February 2036.
  if ((seconds & 0x80000000u) == 0) ntpSeconds += 0x100000000LL;
  // The fraction counts units of 1/2^32 second: 0x80000000 * 1000 >> 32 gives 500 ms. The product
  // needs 64 bits.
  const std::int64_t ms =
      ntpSeconds * 1000 + static_cast<std::int64_t>((std::uint64_t{fraction} * 1000) >> 32);
  return ms - kNtpToUnixSeconds * 1000;
}

void NtpClient::GetNetworkTime() {
  if (querying_) return;
  querying_ = true;
  sent_ = false;
  // PollQuery compares this with its realSeconds, so both must come from the same clock.
  deadline_ = engine::Time::RealtimeSinceStartup() + kTimeoutSeconds;
  socket_ = std::make_unique<engine::net::UdpSocket>();
  if (!socket_->Open(host_, port_)) {
    engine::log::Warning("GetNetworkTime: " + socket_->Error());
    EndQuery(false);
  }
}

void NtpClient::PollQuery(double realSeconds) {
  if (!querying_ || !socket_) return;
  const auto state = socket_->Poll();
  if (state == engine::net::UdpSocket::State::Failed) {
    engine::log::Warning("GetNetworkTime: " + socket_->Error());
    return EndQuery(false);
  }
  if (state == engine::net::UdpSocket::State::Ready && !sent_) {
    std::uint8_t packet[kPacketSize];
    sentStamp_ = engine::random::Shared().NextU64() | 1;  // never 0, which a server may echo for "unset"
    BuildRequest(packet, sentStamp_);
    if (!socket_->Send(packet, sizeof packet)) {
      engine::log::Warning("GetNetworkTime: " + socket_->Error());
      return EndQuery(false);
    }
    sent_ = true;
  }
  if (sent_) {
    // Leaves room for data after the first 48 bytes, which ParseReply does not read.
    std::uint8_t reply[kPacketSize * 2];
    for (long got = socket_->Receive(reply, sizeof reply); got != 0;
         got = socket_->Receive(reply, sizeof reply)) {
      if (got < 0) break;  // an error such as a refused port; keep waiting until the time-out
      engine::log::Info("GetNetworkTime socket.Receive(ntpData) len = " + std::to_string(got));
      std::string why;
      if (const auto unixMs = ParseReply(reply, static_cast<std::size_t>(got), sentStamp_, &why)) {
        now = engine::Clock::Current().ToLocal(static_cast<double>(*unixMs) / 1000.0);
        // EndQuery has reset socket_, so the loop must not call Receive again.
        return EndQuery(true);
      }
      engine::log::Warning("GetNetworkTime: reply ignored (" + why + ")");
    }
  }
  // Checked after reading, so an answer already waiting at the deadline still counts.
  if (realSeconds >= deadline_) {
    engine::log::Info("GetNetworkTime socket.Receive(ntpData) len = 0");
    engine::log::Warning("GetNetworkTime: no answer within 10 seconds");
    EndQuery(false);
  }
}

void NtpClient::EndQuery(bool ok) {
  // On failure now keeps its earlier value, and only running tells the caller.
  running_ = ok ? 0 : -1;
  querying_ = false;
  socket_.reset();
}

void NtpClient::Update() {
  PollQuery(engine::Time::RealtimeSinceStartup());
}
