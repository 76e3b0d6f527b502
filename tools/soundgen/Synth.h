// Tiny offline synthesiser: mono float buffers, deterministic noise, filters, envelopes and
// a 16-bit PCM WAV writer. Everything is seeded, so a rerun writes identical files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace soundgen {

constexpr int kRate = 44100;

using Buffer = std::vector<float>;

Buffer Silence(double seconds);
// Adds `src` into `dst` starting at `atSeconds`, scaled by `gain`; grows `dst` as needed.
void MixInto(Buffer& dst, const Buffer& src, double atSeconds, float gain = 1.0f);

// Deterministic white noise in [-1, 1].
class Noise {
 public:
  explicit Noise(uint32_t seed) : state_(seed ? seed : 1) {}
  float Next();

 private:
  uint32_t state_;
};

// Two-pole band-pass (constant peak gain), retunable per sample for sweeps.
class BandPass {
 public:
  float Step(float x, double centreHz, double q);

 private:
  double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// Attack-then-exponential-decay envelope value at time t.
float Envelope(double t, double attack, double decay);

// A sine tone with exponential decay and optional glide from `hz` to `endHz`.
Buffer Tone(double hz, double endHz, double seconds, double attack, double decay);
// A bell: a few inharmonic-free partials decaying at different rates.
Buffer Bell(double hz, double seconds, double decay);
// Band-passed noise burst whose centre sweeps from `fromHz` to `toHz`.
Buffer Swish(double seconds, double fromHz, double toHz, double attack, double decay, uint32_t seed);

// A gentle room: a few feedback delays mixed under the dry signal.
void Room(Buffer& b, float wet);
// Scales to the given peak, fades the last milliseconds to avoid a click.
void Finish(Buffer& b, float peak);

bool WriteWav(const std::string& path, const Buffer& b);

}  // namespace soundgen
