/*
 * Holds one process-wide set of analytics services and lets callers swap it. The accessors
 * dereference whatever the shared set in use points to. Install fills gaps from the desktop
 * defaults, which keeps those pointers non-null, while ScopedServices layers a change over the
 * current set and puts the earlier one back.
 */
#include "engine/platform/analytics/AnalyticsServices.h"

#include "engine/platform/analytics/DesktopAnalytics.h"

namespace engine::analytics {

namespace {

// The process-lifetime desktop stand-ins, created on first use.
Services& Defaults() {
  static DesktopProductAnalytics product;
  static DesktopGameAnalytics game;
  static DesktopAppAnalytics app;
  static DesktopAttribution attribution;
  static Services services{&product, &game, &app, &attribution};
  return services;
}

Services& InUse() {
  // A copy, so Install can rewrite this set while Defaults keeps the original pointers to fall
  // back on.
  static Services services = Defaults();
  return services;
}

}  // namespace

ProductAnalytics& Product() {
  return *InUse().product;
}
GameAnalytics& Game() {
  return *InUse().game;
}
AppAnalytics& App() {
  return *InUse().app;
}
Attribution& AttributionService() {
  return *InUse().attribution;
}

void Install(const Services& services) {
  const Services& d = Defaults();
  Services& s = InUse();
  s.product = services.product ? services.product : d.product;
  s.game = services.game ? services.game : d.game;
  s.app = services.app ? services.app : d.app;
  s.attribution = services.attribution ? services.attribution : d.attribution;
}

ScopedServices::ScopedServices(const Services& services) : previous_(InUse()) {
  // Members left null keep the service in use, not the default.
  Services next = previous_;
  if (services.product) next.product = services.product;
  if (services.game) next.game = services.game;
  if (services.app) next.app = services.app;
  if (services.attribution) next.attribution = services.attribution;
  Install(next);
}

ScopedServices::~ScopedServices() {
  // The saved set is complete, so no default slips in; nested scopes must end in reverse order.
  Install(previous_);
}

}  // namespace engine::analytics
