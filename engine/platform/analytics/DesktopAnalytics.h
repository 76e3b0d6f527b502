// Desktop stand-ins of the analytics services. Each records every call in memory (a
// bounded list, the oldest entries dropped first) and never reaches the network or a
// file; tests read the record and script the few answers a service gives.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "engine/platform/analytics/AnalyticsServices.h"

namespace engine::analytics {

// One call a stand-in was asked: which operation, the event or item it named, and
// its values.
struct RecordedCall {
  std::string op;
  std::string name;
  Properties values;
};

class CallRecord {
 public:
  static constexpr std::size_t kMaxCalls = 4096;

  const std::deque<RecordedCall>& Calls() const { return calls_; }
  // The names of the calls of operation `op`, oldest first.
  std::vector<std::string> Names(const std::string& op) const;
  // How many calls of `op` named `name`.
  int Count(const std::string& op, const std::string& name) const;
  // The newest call of `op` named `name`, or nothing.
  const RecordedCall* Last(const std::string& op, const std::string& name) const;
  void Clear() { calls_.clear(); }

 protected:
  void Record(std::string op, std::string name, Properties values = {});

 private:
  std::deque<RecordedCall> calls_;
};

// Operations recorded: "ntp" (server), "login", "auto_track", "track" (event; the
// values carry the properties and "$kind": normal/first/updatable/overwritable),
// "user_set_once", "user_add", "user_set" (property name, the one-entry map).
class DesktopProductAnalytics final : public ProductAnalytics, public CallRecord {
 public:
  std::string deviceId = "desktop-device";
  std::string distinctId = "desktop-distinct";
  std::string loggedInAccount;

  void CalibrateTimeWithNtp(const std::string& server) override { Record("ntp", server); }
  std::string DeviceId() const override { return deviceId; }
  std::string DistinctId() const override { return distinctId; }
  void Login(const std::string& accountId) override;
  void EnableAutoTrack() override { Record("auto_track", "all"); }
  void Track(EventKind kind, const std::string& eventName, const Properties& properties) override;
  void UserProperties(UserOp op, const Properties& properties) override;
};

// Operations recorded: "init", "design" (id; "value" when given), "progression"
// (level; "status"), "resource" (currency; "flow", "amount", "item_type", "item_id"),
// "business" (currency; "amount", "item_type", "item_id", "cart_type"), "dimension"
// (value; "index").
class DesktopGameAnalytics final : public GameAnalytics, public CallRecord {
 public:
  void Initialize() override { Record("init", ""); }
  void DesignEvent(const std::string& eventId) override { Record("design", eventId); }
  void DesignEvent(const std::string& eventId, double value) override;
  void ProgressionEvent(Progression status, const std::string& level1) override;
  void ResourceEvent(Flow flow, const std::string& currency, double amount, const std::string& itemType,
                     const std::string& itemId) override;
  void BusinessEvent(const std::string& currency, int amountCents, const std::string& itemType,
                     const std::string& itemId, const std::string& cartType) override;
  void SetCustomDimension(int index, const std::string& value) override;
};

// Operations recorded: "check", "create_app", "event" (name, parameters). The
// dependency answer is scripted: immediate by default with `available`; with
// `holdAnswer` it waits for Answer().
class DesktopAppAnalytics final : public AppAnalytics, public CallRecord {
 public:
  bool available = true;
  std::string status = "Available";
  bool holdAnswer = false;

  void CheckAndFixDependencies(DependencyCallback callback) override;
  void CreateDefaultApp() override { Record("create_app", ""); }
  void LogEvent(const std::string& name, const Properties& parameters) override {
    Record("event", name, parameters);
  }
  // Delivers a held answer; false when none was waiting.
  bool Answer();

 private:
  DependencyCallback pending_;
};

// Operations recorded: "init" (no key: the key is never kept), "start", "customer_id",
// "additional_data", "event", "start_event", "play_event", "connector", "ad_revenue"
// (network; "mediation", "revenue", "currency" and the extra values).
class DesktopAttribution final : public Attribution, public CallRecord {
 public:
  void Init(const std::string& developerKey) override;
  void Start() override { Record("start", ""); }
  void SetCustomerUserId(const std::string& userId) override { Record("customer_id", userId); }
  void SetAdditionalData(const Properties& data) override { Record("additional_data", "", data); }
  void LogEvent(const std::string& name, const Properties& values) override { Record("event", name, values); }
  void StartEvent() override { Record("start_event", ""); }
  void PlayEvent() override { Record("play_event", ""); }
  void StartAdRevenueConnector() override { Record("connector", ""); }
  void LogAdRevenue(const std::string& network, const std::string& mediation, double revenue,
                    const std::string& currency, const Properties& extra) override;
  bool initialized = false;
};

}  // namespace engine::analytics
