// A hierarchical timing wheel for one-shot and repeating callbacks in real (unscaled)
// time with 20 ms resolution: four wheels of 256 slots (20 ms, 5.12 s, about 21.8 min
// and about 3.9 days per slot). The state is process-wide; the singleton behaviour
// drives it from its Update with the frame's unscaled time. Handlers run at tick
// boundaries, in slot order and within a slot in the order added; all ticks of a frame
// are counted before any handler runs. Handlers may add and delete timers.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "game/core/Singleton.h"

class TimerManager : public Singleton<TimerManager> {
 public:
  static constexpr int jiffies_msec = 20;
  static constexpr float jiffies_sec = 0.02f;
  static constexpr int TimerMaxInit = 16;

  // Called with the timer's serial; true keeps a repeating timer going.
  using Handler = std::function<bool(int)>;

  struct Timer;
  using SlotList = std::vector<std::shared_ptr<Timer>>;
  struct Timer {
    int sn = 0;
    int cycle = 0;     // milliseconds; 0 or less = one-shot
    int deadline = 0;  // milliseconds on the manager's clock
    Handler handler;
    bool delete_ = false;
    SlotList* container = nullptr;
  };
  struct Wheel {
    static constexpr int dial_scale = 256;
    int head = 0;
    std::array<SlotList, dial_scale> vecDial;
    int dialSize = 0;
    std::int32_t timeRange = 0;
    Wheel* nextWheel = nullptr;
  };

  // Once only: builds the wheels.
  static void Init();
  static void init() { Init(); }
  // One-shot after `delay` seconds; the serial (from 1), or -1 before Init().
  static int Add(float delay, std::function<void(int)> handler);
  // After `delay` seconds, then every `cycle` seconds while the handler returns true.
  static int Add(float delay, float cycle, Handler handler);
  static void Delete(int id) { del(id); }
  static void del(int sn);
  static void DeleteAll();
  static bool IsExist(int id);
  // Milliseconds since start on the manager's clock.
  static int now();
  static int intpow(int n, int m);
  // Advances the clock by one frame of `deltaTime` unscaled seconds.
  static void tick(float deltaTime);

  // Seconds until the earliest timer is due (large when none); the idle loop's wake source.
  static double SecondsUntilNextTimer();
  // Forgets every timer and the initialisation (tests).
  static void ResetForTesting();

 protected:
  void Update() override;

 private:
  static void innerAdd(int deadline, const std::shared_ptr<Timer>& tm);
  static void innerDel(const std::shared_ptr<Timer>& tm);
  static void Unhook(Timer& tm);
};
