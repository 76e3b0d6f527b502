// The device clock snapshot for the daily calendar, and a simple network time query
// (SNTP, RFC 4330) offered as a service.
//
// The query never blocks the frame loop: GetNetworkTime() starts it, and the
// behaviour's Update polls the socket until an answer passes the checks or 10 seconds
// of real time have gone by (then `running` is -1). The request carries a random
// transmit stamp, and a reply counts only when it is at least 48 bytes long, comes
// from a server (mode 4), is synchronised (leap indicator not 3, stratum 1..15) and
// echoes that stamp as its originate stamp, so a stray or forged datagram is ignored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/time/Clock.h"
#include "game/core/Singleton.h"

namespace engine::net {
class UdpSocket;
}

class NtpClient : public Singleton<NtpClient> {
 public:
  static constexpr int kPacketSize = 48;
  static constexpr double kTimeoutSeconds = 10.0;

  NtpClient();
  ~NtpClient() override;

  // The local date and time of the last snapshot or network answer.
  engine::DateTime now;
  // 0 = clock available, -1 = failed or not yet taken.
  int running() const { return running_; }

  // Takes the device clock as "now".
  void StartSyncTime();
  // Starts a network query (does nothing while one is under way).
  void GetNetworkTime();
  bool Querying() const { return querying_; }
  // The server asked; a setting (default "pool.ntp.org", port 123).
  void SetServer(std::string host, std::uint16_t port = 123);

  // --- the query's steps, exposed for tests ---
  // The 48-byte request: first byte 0x1B (leap 0, version 3, client mode), the given
  // transmit stamp at bytes 40..47, everything else 0.
  static void BuildRequest(std::uint8_t (&packet)[kPacketSize], std::uint64_t transmitStamp);
  // Unix milliseconds of the reply's transmit stamp, or nothing (with `why`) when the
  // reply fails a check.
  static std::optional<std::int64_t> ParseReply(const std::uint8_t* data, std::size_t length,
                                                std::uint64_t sentTransmitStamp, std::string* why = nullptr);
  // One polling step at `realSeconds` of real time (Update calls it every frame).
  void PollQuery(double realSeconds);

 protected:
  void Update() override;

 private:
  void EndQuery(bool ok);

  int running_ = -1;
  bool querying_ = false;
  std::string host_ = "pool.ntp.org";
  std::uint16_t port_ = 123;
  std::unique_ptr<engine::net::UdpSocket> socket_;
  std::uint64_t sentStamp_ = 0;
  bool sent_ = false;
  double deadline_ = 0;
};
