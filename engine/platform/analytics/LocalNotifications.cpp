/*
 * Chooses the notification service in use and implements the in-memory one. Schedule, Cancel and
 * Receive share a map of pending notifications keyed by identifier.
 */
#include "engine/platform/analytics/LocalNotifications.h"

namespace engine::analytics {

namespace {

LocalNotifications*& Installed() {
  static LocalNotifications* installed = nullptr;
  return installed;
}

}  // namespace

LocalNotifications& LocalNotifications::Current() {
  static DesktopNotifications desktop;
  LocalNotifications* installed = Installed();
  return installed ? *installed : desktop;
}

void LocalNotifications::Install(LocalNotifications* service) {
  Installed() = service;
}

void DesktopNotifications::Initialize(const std::vector<NotificationChannel>& channels) {
  ++initializeCount;
  initialized_ = true;
  channels_ = channels;
}

void DesktopNotifications::Schedule(const Notification& notification) {
  ++scheduleCount;
  // Scheduling id 7 twice leaves one pending entry, the later one, though scheduleCount rises by
  // 2.
  pending_[notification.id] = notification;
}

void DesktopNotifications::Cancel(int id) {
  ++cancelCount;
  pending_.erase(id);
}

void DesktopNotifications::CancelAll() {
  ++cancelCount;
  pending_.clear();
}

void DesktopNotifications::Receive(std::optional<int> id) {
  // Removed before the handler runs, so a handler that schedules the same id again keeps its new
  // entry.
  if (id) pending_.erase(*id);
  if (handler_) handler_(id);
}

}  // namespace engine::analytics
