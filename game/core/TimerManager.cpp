/*
 * Files timers in four wheels by how far off their deadlines are, and finds the due ones by
 * stepping the first wheel's head. Init must come first: before it, Add returns -1 and tick does
 * nothing. Update passes the frame time to tick, which collects due timers, moves waiting ones
 * from coarser to finer wheels and then runs the handlers. The map by serial keeps a timer until
 * it finishes or is deleted; a slot holds it only while it waits.
 */
#include "game/core/TimerManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/time/Idle.h"
#include "engine/time/Time.h"

namespace {

constexpr int kWheelCount = 4;

// The clock is kept in whole microseconds so that frame times add up exactly: a frame
// of 0.1 s is five ticks, however the float arrives.
struct State {
  int nextSn = 0;
  std::array<TimerManager::Wheel, kWheelCount> wheels;
  std::int64_t pileMicros = 0;  // frame time not yet turned into ticks
  std::int64_t nowMicros = 0;   // time since start
  std::unique_ptr<std::map<int, std::shared_ptr<TimerManager::Timer>>> mapSnTimer;
  std::vector<std::shared_ptr<TimerManager::Timer>> executeTimers;
  bool inited = false;
  int wakeSource = -1;
};

State& S() {
  static State state;
  return state;
}

}  // namespace

int TimerManager::intpow(int n, int m) {
  int result = 1;
  for (int i = 0; i < m; ++i) result *= n;
  return result;
}

void TimerManager::Init() {
  State& s = S();
  if (s.inited) return;
  // Set before the rest, so a nested Init() returns at once.
  s.inited = true;
  for (int i = 0; i < kWheelCount; ++i) {
    Wheel& w = s.wheels[i];
    w.head = 0;
    w.dialSize = jiffies_msec * intpow(Wheel::dial_scale, i);
    // The last wheel's range wraps to 0 in 32 bits.
    w.timeRange = static_cast<std::int32_t>(static_cast<std::uint32_t>(w.dialSize) * Wheel::dial_scale);
    // These pointers lead into the static state, whose address does not change.
    w.nextWheel = i + 1 < kWheelCount ? &s.wheels[i + 1] : nullptr;
    for (auto& slot : w.vecDial) slot.reserve(TimerMaxInit);
  }
  s.mapSnTimer = std::make_unique<std::map<int, std::shared_ptr<Timer>>>();
  s.executeTimers.reserve(TimerMaxInit);
  // An idle frame loop wakes up when the next timer is due.
  if (s.wakeSource < 0) s.wakeSource = engine::Idle::AddWakeSource(&SecondsUntilNextTimer);
  // The behaviour whose Update drives the wheel every frame.
  Instance();
}

double TimerManager::SecondsUntilNextTimer() {
  const State& s = S();
  if (!s.inited || !s.mapSnTimer || s.mapSnTimer->empty()) return 1e9;
  int next = std::numeric_limits<int>::max();
  for (const auto& [sn, tm] : *s.mapSnTimer) next = std::min(next, tm->deadline);
  // An overdue timer gives 0. With the earliest deadline at 1500 and now at 1200 the result is
  // 0.3.
  return std::max(0, next - now()) / 1000.0;
}

int TimerManager::now() {
  return static_cast<int>(S().nowMicros / 1000);
}

int TimerManager::Add(float delay, std::function<void(int)> handler) {
  return Add(delay, 0.0f, [handler = std::move(handler)](int sn) {
    if (handler) handler(sn);
    // False ends the timer after its first run.
    return false;
  });
}

int TimerManager::Add(float delay, float cycle, Handler handler) {
  State& s = S();
  if (!s.inited) return -1;
  auto tm = std::make_shared<Timer>();
  tm->sn = ++s.nextSn;
  // Truncates to whole milliseconds, so a cycle of 0.0005 s becomes 0 and the timer is one-shot.
  tm->cycle = static_cast<int>(cycle * 1000);
  tm->handler = std::move(handler);
  (*s.mapSnTimer)[tm->sn] = tm;
  innerAdd(now() + static_cast<int>(delay * 1000), tm);
  return tm->sn;
}

void TimerManager::innerAdd(int deadline, const std::shared_ptr<Timer>& tm) {
  State& s = S();
  tm->deadline = deadline;
  const int delay = std::max(0, deadline - now());
  Wheel* wheel = &s.wheels[kWheelCount - 1];
  // Takes the finest wheel whose range exceeds the delay: 5119 ms goes to the first, 5120 ms to
  // the second. The last wheel's range of 0 never matches, so it is preset as the fallback.
  for (Wheel& w : s.wheels) {
    if (w.timeRange > delay) {
      wheel = &w;
      break;
    }
  }
  // Delay 100 on the 20 ms wheel gives (100 + 20 - 20) / 20 = 5 slots past head; delay 12000 on
  // the 5120 ms wheel gives 6900 / 5120 = 1.
  const int slot =
      (wheel->head + (delay + jiffies_msec - wheel->dialSize) / wheel->dialSize) % Wheel::dial_scale;
  SlotList& list = wheel->vecDial[static_cast<std::size_t>((slot + Wheel::dial_scale) % Wheel::dial_scale)];
  list.push_back(tm);
  tm->container = &list;
}

// Leaves the serial map alone, so that DeleteAll can call this while walking the map.
void TimerManager::Unhook(Timer& tm) {
  tm.delete_ = true;
  if (tm.container) {
    auto& list = *tm.container;
    list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& t) { return t.get() == &tm; }),
               list.end());
    tm.container = nullptr;
  }
}

void TimerManager::innerDel(const std::shared_ptr<Timer>& tm) {
  Unhook(*tm);
  S().mapSnTimer->erase(tm->sn);
}

void TimerManager::del(int sn) {
  State& s = S();
  if (!s.mapSnTimer) return;
  auto it = s.mapSnTimer->find(sn);
  if (it == s.mapSnTimer->end()) return;
  // A copy, because innerDel erases the map entry and then a reference into it would dangle.
  const auto tm = it->second;
  innerDel(tm);
}

void TimerManager::DeleteAll() {
  State& s = S();
  if (!s.mapSnTimer) return;
  for (auto& [sn, tm] : *s.mapSnTimer) Unhook(*tm);
  s.mapSnTimer->clear();
}

bool TimerManager::IsExist(int id) {
  State& s = S();
  return s.mapSnTimer && s.mapSnTimer->count(id) != 0;
}

void TimerManager::tick(float deltaTime) {
  State& s = S();
  if (!s.inited) return;
  const auto micros = static_cast<std::int64_t>(std::llround(static_cast<double>(deltaTime) * 1e6));
  s.nowMicros += micros;
  s.pileMicros += micros;
  // A 0.05 s frame is 50000 microseconds: two ticks of 20000, with 10000 left for the next frame.
  const std::int64_t ticks = s.pileMicros / (jiffies_msec * 1000);
  s.pileMicros -= ticks * jiffies_msec * 1000;

  for (std::int64_t n = 0; n < ticks; ++n) {
    Wheel& first = s.wheels[0];
    SlotList& due = first.vecDial[static_cast<std::size_t>(first.head++)];
    for (auto& tm : due) {
      // The timer is in no slot now, so a del() from a handler just sets delete_, which the run
      // loop below checks.
      tm->container = nullptr;
      s.executeTimers.push_back(tm);
    }
    due.clear();
    // A wheel that completed a revolution pulls the next slot of the coarser wheel down.
    for (Wheel* w = &first; w && w->head >= Wheel::dial_scale; w = w->nextWheel) {
      w->head = 0;
      if (!w->nextWheel) break;
      Wheel& next = *w->nextWheel;
      SlotList moved;
      // Swapped out first, since innerAdd may push a timer back into the same wheel during the
      // loop. The swap leaves the slot without its capacity, hence the reserve.
      moved.swap(next.vecDial[static_cast<std::size_t>(next.head++)]);
      next.vecDial[static_cast<std::size_t>(next.head - 1)].reserve(TimerMaxInit);
      for (auto& tm : moved) {
        tm->container = nullptr;
        if (tm->delete_)
          s.mapSnTimer->erase(tm->sn);
        else
          innerAdd(tm->deadline, tm);
      }
    }
  }

  std::vector<std::shared_ptr<Timer>> run;
  // The local list keeps timers alive while they run, even when a handler deletes them from the
  // map.
  run.swap(s.executeTimers);
  for (auto& tm : run) {
    // A timer that deleted itself from inside its handler is not scheduled again.
    const bool finished =
        tm->delete_ || !tm->handler || !tm->handler(tm->sn) || tm->delete_ || tm->cycle <= 0;
    if (finished) {
      auto it = s.mapSnTimer->find(tm->sn);
      // The handler may already have removed the entry, so it is looked up again before erasing.
      if (it != s.mapSnTimer->end() && it->second == tm) s.mapSnTimer->erase(it);
    } else {
      // Counted from now, not from the old deadline: a 1000 ms cycle due at 1000 but run at 1050
      // is next due at 2050.
      innerAdd(now() + tm->cycle, tm);
    }
  }
  s.executeTimers.reserve(TimerMaxInit);
}

void TimerManager::ResetForTesting() {
  S() = State{};
}

void TimerManager::Update() {
  tick(engine::Time::UnscaledDeltaTime());
}
