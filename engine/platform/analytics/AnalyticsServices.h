// The outside analytics services the game reports to, as small interfaces of our
// own, and the place where the game finds them.
//
// None of these services exists on a desktop: the defaults are the stand-ins of
// DesktopAnalytics.h, which keep what they were asked in memory only. Nothing leaves
// the machine. A test installs its own stand-ins and scripts their answers:
//
//   engine::analytics::DesktopProductAnalytics product;
//   engine::analytics::ScopedServices scoped({.product = &product});
//
// Every call is fire-and-forget; a caller never waits for a service.
#pragma once

#include <functional>
#include <string>

#include "engine/platform/analytics/Properties.h"

namespace engine::analytics {

// A product-analytics service: named events with properties, and user properties.
class ProductAnalytics {
 public:
  // How a user property is written: set once (later values ignored), added to the
  // stored number, or overwritten.
  enum class UserOp { SetOnce, Add, Set };
  // A plain event, or one the service keeps once per device (First), or one it
  // identifies by name to update or overwrite.
  enum class EventKind { Normal, First, Updatable, Overwritable };

  virtual ~ProductAnalytics() = default;
  // Aligns the service's event clock with a network time server (`server` is a host name).
  virtual void CalibrateTimeWithNtp(const std::string& server) = 0;
  virtual std::string DeviceId() const = 0;
  virtual std::string DistinctId() const = 0;
  virtual void Login(const std::string& accountId) = 0;
  // Turns on the service's own install, start, end and crash events.
  virtual void EnableAutoTrack() = 0;
  virtual void Track(EventKind kind, const std::string& eventName, const Properties& properties) = 0;
  virtual void UserProperties(UserOp op, const Properties& properties) = 0;
};

// A game-analytics service: design, progression, resource and business events.
class GameAnalytics {
 public:
  enum class Progression { Start, Complete, Fail };
  enum class Flow { Source, Sink };

  virtual ~GameAnalytics() = default;
  virtual void Initialize() = 0;
  virtual void DesignEvent(const std::string& eventId) = 0;
  virtual void DesignEvent(const std::string& eventId, double value) = 0;
  virtual void ProgressionEvent(Progression status, const std::string& level1) = 0;
  virtual void ResourceEvent(Flow flow, const std::string& currency, double amount,
                             const std::string& itemType, const std::string& itemId) = 0;
  virtual void BusinessEvent(const std::string& currency, int amountCents, const std::string& itemType,
                             const std::string& itemId, const std::string& cartType) = 0;
  // Custom dimension 1, 2 or 3.
  virtual void SetCustomDimension(int index, const std::string& value) = 0;
};

// An app-analytics service: milestone events, usable once its dependency check said yes.
class AppAnalytics {
 public:
  // The check's answer: whether the service can run, and a status text.
  using DependencyCallback = std::function<void(bool available, const std::string& status)>;
  // The standard names of the value and currency parameters.
  static constexpr const char* kParameterValue = "value";
  static constexpr const char* kParameterCurrency = "currency";

  virtual ~AppAnalytics() = default;
  // Checks (and repairs) what the service needs; the answer comes on the main loop.
  virtual void CheckAndFixDependencies(DependencyCallback callback) = 0;
  virtual void CreateDefaultApp() = 0;
  virtual void LogEvent(const std::string& name, const Properties& parameters) = 0;
};

// An attribution service: the user's identity, app start, ad views and ad revenue.
class Attribution {
 public:
  virtual ~Attribution() = default;
  // `developerKey` is a deployment secret: implementations never log or store it.
  virtual void Init(const std::string& developerKey) = 0;
  virtual void Start() = 0;
  virtual void SetCustomerUserId(const std::string& userId) = 0;
  virtual void SetAdditionalData(const Properties& data) = 0;
  virtual void LogEvent(const std::string& name, const Properties& values) = 0;
  // The service's start-event and play-event operations.
  virtual void StartEvent() = 0;
  virtual void PlayEvent() = 0;
  virtual void StartAdRevenueConnector() = 0;
  virtual void LogAdRevenue(const std::string& network, const std::string& mediation, double revenue,
                            const std::string& currency, const Properties& extra) = 0;
};

// The services in use. Each pointer is never null.
struct Services {
  ProductAnalytics* product = nullptr;
  GameAnalytics* game = nullptr;
  AppAnalytics* app = nullptr;
  Attribution* attribution = nullptr;
};

// The services the game reports to (desktop stand-ins unless others were installed).
ProductAnalytics& Product();
GameAnalytics& Game();
AppAnalytics& App();
Attribution& AttributionService();

// Installs the non-null members of `services` (not owned); null members restore the
// desktop stand-in of that service.
void Install(const Services& services);

// Installs services for the lifetime of this object, then restores the previous ones.
class ScopedServices {
 public:
  explicit ScopedServices(const Services& services);
  ~ScopedServices();
  ScopedServices(const ScopedServices&) = delete;
  ScopedServices& operator=(const ScopedServices&) = delete;

 private:
  Services previous_;
};

}  // namespace engine::analytics
