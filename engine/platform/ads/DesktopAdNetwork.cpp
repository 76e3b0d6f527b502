/*
 * Plays the part of an ad network in memory. Load and a full-screen Show change the unit's state
 * at once and queue their reports as coroutines that run a frame later, ending in the same
 * Simulate methods a test can call directly. Units read their answers from a script shared with
 * the network, so a changed setting also reaches units that already exist. Destroy silences a
 * unit, including reports still queued.
 */
#include "engine/platform/ads/DesktopAdNetwork.h"

#include <algorithm>

#include "engine/routine/RoutineRunner.h"

namespace engine::ads {

namespace {
// Runs `step` on the unit one frame later, unless the unit is gone or destroyed by then.
Routine NextFrame(std::weak_ptr<DesktopAdUnit> unit, std::function<void(DesktopAdUnit&)> step) {
  // The coroutine outlives the call that started it, so it owns its step and holds the unit
  // weakly: a queued report neither dangles nor keeps the unit alive.
  co_await WaitFrame{};
  if (auto alive = unit.lock(); alive && alive->IsValid()) step(*alive);
}

// Maps banner, interstitial and rewarded to 0, 1 and 2, the slots of the script's fill array; a
// fourth format would need a larger array.
int Index(AdFormat format) {
  return static_cast<int>(format);
}

// A full-screen advert watched to its end: reward (rewarded format), then closed.
Routine PlayToTheEnd(std::weak_ptr<DesktopAdUnit> unit, double seconds) {
  co_await WaitRealSeconds{static_cast<float>(seconds)};
  auto alive = unit.lock();
  // An advert already closed or hidden during the wait must not be rewarded or closed a second
  // time.
  if (!alive || !alive->IsValid() || !alive->Visible()) co_return;
  if (alive->Format() == AdFormat::rewarded) {
    alive->SimulateReward();
    alive->SimulateComplete();
  }
  alive->SimulateClosed();
}
}  // namespace

DesktopAdUnit::DesktopAdUnit(std::shared_ptr<const DesktopAdScript> script, AdFormat format,
                             std::string unitId, AdUnitOptions options)
    : script_(std::move(script)), format_(format), unitId_(std::move(unitId)), options_(options) {}

// weak_from_this works only for a unit owned by a shared_ptr, as CreateUnit makes it; otherwise
// the step would never run.
void DesktopAdUnit::Later(std::function<void(DesktopAdUnit&)> step) {
  Timing::RunCoroutine(NextFrame(weak_from_this(), std::move(step)));
}

void DesktopAdUnit::Load(const AdRequest& request) {
  if (!valid_) return;
  ++loadCount_;
  lastRequest_ = request;
  loaded_ = false;
  // The answer is fixed now, not when it is delivered: SetFill called after Load affects only the
  // next load.
  if (script_->fill[Index(format_)])
    Later([](DesktopAdUnit& u) { u.SimulateLoaded(); });
  else
    Later([](DesktopAdUnit& u) { u.SimulateFailed("no fill"); });
}

void DesktopAdUnit::Show() {
  if (!valid_) return;
  ++showCount_;
  if (format_ == AdFormat::banner) {
    // A banner stays loaded when shown, so it can be shown again after Hide, and it reports
    // nothing here.
    visible_ = loaded_;
    return;
  }
  if (!loaded_) {
    Later([](DesktopAdUnit& u) {
      if (auto handler = u.listener_.onOpenFailed) handler("not loaded");
    });
    return;
  }
  loaded_ = false;  // a full-screen ad shows once
  visible_ = true;
  Later([](DesktopAdUnit& u) {
    u.SimulateOpened();
    u.SimulateImpression();
  });
  // The play time counts from Show itself, not from onOpened a frame later.
  if (script_->playSeconds > 0) Timing::RunCoroutine(PlayToTheEnd(weak_from_this(), script_->playSeconds));
}

void DesktopAdUnit::Hide() {
  visible_ = false;
}

void DesktopAdUnit::Destroy() {
  valid_ = false;
  loaded_ = false;
  visible_ = false;
}

void DesktopAdUnit::SimulateLoaded() {
  if (!valid_) return;
  loaded_ = true;
  // The handler is copied before the call, so it may replace the listener without destroying the
  // function being run. State is set first, so CanShow is already true inside it.
  if (auto handler = listener_.onLoaded) handler();
}
void DesktopAdUnit::SimulateFailed(const std::string& error) {
  if (!valid_) return;
  loaded_ = false;
  if (auto handler = listener_.onFailed) handler(error);
}
void DesktopAdUnit::SimulateOpened() {
  if (!valid_) return;
  if (auto handler = listener_.onOpened) handler();
}
void DesktopAdUnit::SimulateClosed() {
  if (!valid_) return;
  visible_ = false;
  if (auto handler = listener_.onClosed) handler();
}
void DesktopAdUnit::SimulateReward() {
  if (!valid_) return;
  if (auto handler = listener_.onReward) handler();
}
void DesktopAdUnit::SimulateComplete() {
  if (!valid_) return;
  if (auto handler = listener_.onComplete) handler();
}
void DesktopAdUnit::SimulateImpression() {
  if (!valid_) return;
  if (auto handler = listener_.onImpression) handler();
}
void DesktopAdUnit::SimulatePaid(std::int64_t valueMicros, const std::string& currency) {
  if (!valid_) return;
  if (auto handler = listener_.onPaid) handler(valueMicros, currency);
}

std::shared_ptr<AdUnit> DesktopAdNetwork::CreateUnit(AdFormat format, const std::string& unitId,
                                                     const AdUnitOptions& options) {
  auto unit = std::make_shared<DesktopAdUnit>(script_, format, unitId, options);
  // Kept for the network's lifetime, so destroyed units still appear in the counts and in
  // LastUnit.
  units_.push_back(unit);
  return unit;
}

std::string DesktopAdNetwork::TestUnitId(AdFormat format) const {
  return std::string("test-") + ToString(format);
}

void DesktopAdNetwork::SetFill(AdFormat format, bool fill) {
  script_->fill[Index(format)] = fill;
}
bool DesktopAdNetwork::Fill(AdFormat format) const {
  return script_->fill[Index(format)];
}

std::shared_ptr<DesktopAdUnit> DesktopAdNetwork::LastUnit(AdFormat format) const {
  for (auto it = units_.rbegin(); it != units_.rend(); ++it)
    if ((*it)->Format() == format) return *it;
  return nullptr;
}

int DesktopAdNetwork::UnitCount(AdFormat format) const {
  return static_cast<int>(
      std::count_if(units_.begin(), units_.end(), [&](const auto& u) { return u->Format() == format; }));
}

int DesktopAdNetwork::LoadCount(AdFormat format) const {
  int n = 0;
  for (const auto& u : units_)
    if (u->Format() == format) n += u->LoadCount();
  return n;
}

}  // namespace engine::ads
