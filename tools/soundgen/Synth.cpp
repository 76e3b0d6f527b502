/*
 * Synthesises short mono sounds as float sample buffers and writes them out as 16-bit WAV. Tone,
 * Bell and Swish each start from a Silence buffer and fill it sample by sample, shaped by
 * Envelope; Swish feeds Noise through a swept BandPass. MixInto layers buffers and Room adds
 * echoes, both without limiting the level. Finish therefore belongs after them, as it sets the
 * peak, and WriteWav clips whatever still exceeds full scale.
 */
#include "tools/soundgen/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

namespace soundgen {

namespace {
constexpr double kPi = 3.14159265358979323846;

// Writes the low byte first whatever the host's byte order: 0x1234 in 2 bytes goes out as 34 12.
void PutLe(std::ofstream& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xff));
}
}  // namespace

Buffer Silence(double seconds) {
  return Buffer(static_cast<size_t>(seconds * kRate), 0.0f);
}

// Adds to what dst already holds and lengthens it when src runs past its end, so layers may come
// in any order.
void MixInto(Buffer& dst, const Buffer& src, double atSeconds, float gain) {
  const size_t start = static_cast<size_t>(atSeconds * kRate);
  if (dst.size() < start + src.size()) dst.resize(start + src.size(), 0.0f);
  for (size_t i = 0; i < src.size(); ++i) dst[start + i] += src[i] * gain;
}

// A xorshift step: a zero state would stay zero, so the generator needs a nonzero one. The
// division maps the 32-bit state to -1..1.
float Noise::Next() {
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return static_cast<float>(state_ / 2147483648.0 - 1.0);
}

// Coefficients are recomputed on each call so the centre can move between samples while the
// history carries on. The gain at the centre is 1, and the x1_ term is absent because its
// coefficient is zero.
float BandPass::Step(float x, double centreHz, double q) {
  const double w = 2 * kPi * centreHz / kRate, alpha = std::sin(w) / (2 * q), cw = std::cos(w);
  const double a0 = 1 + alpha;
  const double b0 = alpha / a0, b2 = -alpha / a0, a1 = -2 * cw / a0, a2 = (1 - alpha) / a0;
  const double y = b0 * x + b2 * x2_ - a1 * y1_ - a2 * y2_;
  x2_ = x1_;
  x1_ = x;
  y2_ = y1_;
  y1_ = y;
  return static_cast<float>(y);
}

// Linear rise, then exponential fall: decay is the time to drop to about 37%, not the total
// length. A zero attack skips the division and starts at full level.
float Envelope(double t, double attack, double decay) {
  if (t < 0) return 0;
  if (t < attack) return static_cast<float>(t / attack);
  return static_cast<float>(std::exp(-(t - attack) / decay));
}

Buffer Tone(double hz, double endHz, double seconds, double attack, double decay) {
  Buffer b = Silence(seconds);
  double phase = 0;
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / kRate, k = t / seconds;
    // The glide is even in pitch, so both frequencies must be positive: 400 to 800 Hz passes 566
    // at the midpoint.
    const double f = hz * std::pow(endHz / hz, k);
    // Phase is accumulated because the frequency changes; computing it as f * t would bend the
    // pitch wrongly.
    phase += 2 * kPi * f / kRate;
    // A touch of second harmonic makes the tone rounder than a bare sine.
    b[i] = static_cast<float>((std::sin(phase) + 0.18 * std::sin(2 * phase)) * Envelope(t, attack, decay));
  }
  return b;
}

Buffer Bell(double hz, double seconds, double decay) {
  Buffer b = Silence(seconds);
  // Each row holds frequency ratio, level and share of the decay time, so higher partials die
  // sooner.
  const double partials[][3] = {{1.0, 1.0, 1.0}, {2.0, 0.35, 0.6}, {3.0, 0.12, 0.4}, {4.2, 0.05, 0.25}};
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    double v = 0;
    for (const auto& p : partials)
      v += p[1] * std::sin(2 * kPi * hz * p[0] * t) * Envelope(t, 0.004, decay * p[2]);
    b[i] = static_cast<float>(v * 0.7);
  }
  return b;
}

Buffer Swish(double seconds, double fromHz, double toHz, double attack, double decay, uint32_t seed) {
  Buffer b = Silence(seconds);
  Noise noise(seed);
  BandPass filter;
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double f = fromHz * std::pow(toHz / fromHz, t / seconds);
    b[i] = filter.Step(noise.Next(), f, 1.6) * Envelope(t, attack, decay);
  }
  return b;
}

void Room(Buffer& b, float wet) {
  const int delays[] = {1531, 2311, 3467, 4789};
  b.resize(b.size() + kRate / 3, 0.0f);
  Buffer out = b;
  for (int d : delays) {
    Buffer line(b.size(), 0.0f);
    // Each line feeds back on itself, giving echoes at d, 2d, 3d samples with levels 1, 0.45,
    // 0.2025. It reads the dry b, so the lines don't feed one another.
    for (size_t i = static_cast<size_t>(d); i < b.size(); ++i) line[i] = b[i - d] + 0.45f * line[i - d];
    for (size_t i = 0; i < b.size(); ++i) out[i] += line[i] * wet / 4;
  }
  b.swap(out);
}

void Finish(Buffer& b, float peak) {
  float max = 0;
  for (float v : b) max = std::max(max, std::fabs(v));
  // A silent buffer has no peak to scale by.
  if (max > 0)
    for (float& v : b) v *= peak / max;
  const size_t fade = std::min(b.size(), static_cast<size_t>(0.012 * kRate));
  // Runs backwards from the end: the last sample becomes exactly 0, which avoids a click.
  for (size_t i = 0; i < fade; ++i) b[b.size() - 1 - i] *= static_cast<float>(i) / fade;
  // Trim the silent tail left by decays and the room.
  size_t end = b.size();
  while (end > 1 && std::fabs(b[end - 1]) < 1.0f / 32768) --end;
  b.resize(end);
}

bool WriteWav(const std::string& path, const Buffer& b) {
  std::ofstream out(path, std::ios::binary);
  const uint32_t dataBytes = static_cast<uint32_t>(b.size() * 2);
  out.write("RIFF", 4);
  // The RIFF size leaves out its own first 8 bytes: 36 header bytes follow, then the samples.
  PutLe(out, 36 + dataBytes, 4);
  out.write("WAVEfmt ", 8);
  PutLe(out, 16, 4);         // fmt chunk size
  PutLe(out, 1, 2);          // PCM
  PutLe(out, 1, 2);          // mono
  PutLe(out, kRate, 4);      // sample rate
  PutLe(out, kRate * 2, 4);  // byte rate
  PutLe(out, 2, 2);          // block align
  PutLe(out, 16, 2);         // bits per sample
  out.write("data", 4);
  PutLe(out, dataBytes, 4);
  for (float v : b) {
    const long s = std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f);
    PutLe(out, static_cast<uint32_t>(static_cast<int16_t>(s)) & 0xffff, 2);
  }
  if (!out) std::fprintf(stderr, "soundgen: cannot write %s\n", path.c_str());
  return static_cast<bool>(out);
}

}  // namespace soundgen
