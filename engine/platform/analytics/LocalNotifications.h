// The device's local-notification service: channels, notifications scheduled for a
// later time, cancelling and dismissing, and a handler for notifications that arrive
// while the app runs.
//
// The desktop stand-in (DesktopNotifications) keeps the pending notifications in
// memory and delivers nothing by itself; a test delivers one with Receive().
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/time/Clock.h"

namespace engine::analytics {

struct NotificationChannel {
  std::string id;
  std::string name;
  std::string description;
  bool operator==(const NotificationChannel&) const = default;
};

struct Notification {
  int id = 0;
  std::string title;
  std::string body;
  std::string channelId;
  DateTime deliveryLocal;  // local wall-clock time of delivery
  bool operator==(const Notification&) const = default;
};

class LocalNotifications {
 public:
  // The identifier of a received notification; none when it carried none.
  using ReceivedHandler = std::function<void(std::optional<int> id)>;

  virtual ~LocalNotifications() = default;
  virtual bool Initialized() const = 0;
  virtual void Initialize(const std::vector<NotificationChannel>& channels) = 0;
  virtual void SetReceivedHandler(ReceivedHandler handler) = 0;
  virtual void Schedule(const Notification& notification) = 0;
  virtual void Cancel(int id) = 0;
  virtual void CancelAll() = 0;
  virtual void DismissAll() = 0;

  // The service in use (the desktop stand-in unless another was installed) and the
  // installer (not owned; nullptr restores the stand-in).
  static LocalNotifications& Current();
  static void Install(LocalNotifications* service);
};

// Records every request. A second notification with a pending identifier replaces
// the first, so one reminder never turns into two.
class DesktopNotifications final : public LocalNotifications {
 public:
  bool Initialized() const override { return initialized_; }
  void Initialize(const std::vector<NotificationChannel>& channels) override;
  void SetReceivedHandler(ReceivedHandler handler) override { handler_ = std::move(handler); }
  void Schedule(const Notification& notification) override;
  void Cancel(int id) override;
  void CancelAll() override;
  void DismissAll() override { ++dismissAllCount; }

  // Delivers a notification to the received handler, as the device would.
  void Receive(std::optional<int> id);

  const std::map<int, Notification>& Pending() const { return pending_; }
  const std::vector<NotificationChannel>& Channels() const { return channels_; }
  int initializeCount = 0;
  int scheduleCount = 0;
  int cancelCount = 0;
  int dismissAllCount = 0;

 private:
  bool initialized_ = false;
  std::vector<NotificationChannel> channels_;
  std::map<int, Notification> pending_;
  ReceivedHandler handler_;
};

}  // namespace engine::analytics
