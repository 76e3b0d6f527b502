/*
 * Exercises clip length reading, the silent backend and the mixer backend on tiny sound files
 * written for each test. The fixture writes a half-second WAV into a folder of its own, and tests
 * that need an Ogg, a non-sound or a missing file add to that. Silent systems read their time from
 * the fixture's `now` through a lambda, so a sound ends only when a test moves that clock. The
 * mixer tests run on real time instead and pick their driver through the SDL_AUDIODRIVER
 * environment variable.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/ClipLength.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Appends the lowest `bytes` bytes of the value, least significant first, the order in which both
// RIFF and Ogg store numbers. 22050 is 0x5622, so four bytes come out as 22 56 00 00. Bits above
// the requested width are dropped.
void PutLittleEndian(std::vector<char>& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

// A mono 16-bit PCM WAV file of silence.
void WriteWav(const std::string& path, int rate, double seconds) {
  // A fractional sample is cut off. 22050 Hz for 0.5 s gives 11025 samples, hence 22050 data
  // bytes.
  auto samples = static_cast<std::uint32_t>(rate * seconds);
  std::vector<char> out;
  // Copies exactly four characters and no terminator, so it suits four-letter chunk tags only;
  // "fmt " needs its trailing space for that reason.
  auto text = [&](const char* s) { out.insert(out.end(), s, s + 4); };
  text("RIFF");
  // The RIFF size counts what follows this field: 4 bytes for WAVE, 24 for the format chunk, 8 for
  // the data chunk's header, then the samples. For the half-second file that is 36 + 22050 =
  // 22086.
  PutLittleEndian(out, 36 + samples * 2, 4);
  text("WAVE");
  text("fmt ");
  // Size of the format chunk's body, the six fields below: 2 + 2 + 4 + 4 + 2 + 2 bytes. It has to
  // change if a field is added.
  PutLittleEndian(out, 16, 4);
  PutLittleEndian(out, 1, 2);  // PCM
  PutLittleEndian(out, 1, 2);  // mono
  PutLittleEndian(out, rate, 4);
  // Bytes per second, at two bytes a sample. Data size divided by this is the length: 22050 /
  // 44100 = 0.5 s.
  PutLittleEndian(out, rate * 2, 4);
  // Bytes in one sample frame (one channel of two bytes), followed by the bits per sample; both
  // must agree with the factor 2 used for the sizes.
  PutLittleEndian(out, 2, 2);
  PutLittleEndian(out, 16, 2);
  text("data");
  PutLittleEndian(out, samples * 2, 4);
  // Zero is the rest level of signed 16-bit samples, so zero bytes are silence.
  out.resize(out.size() + samples * 2, 0);
  // The temporary stream is closed at the end of this statement, so the file is flushed before a
  // test opens it.
  std::ofstream(path, std::ios::binary).write(out.data(), static_cast<std::streamsize>(out.size()));
}

// The two places of an Ogg Vorbis stream its length is read from: the identification
// header (sample rate) in the first page and the granule position of the last page.
void WriteOggHeaders(const std::string& path, std::uint32_t rate, std::uint64_t samples) {
  std::vector<char> out;
  // Writes the fixed 27-byte start of an Ogg page: 6 bytes of capture pattern, version and flags,
  // 8 of granule position and 13 left at zero. With no real checksum or segment table the result
  // serves a header scan, not a decoder.
  auto page = [&](std::uint64_t granule) {
    out.insert(out.end(), {'O', 'g', 'g', 'S', 0, 0});
    PutLittleEndian(out, granule, 8);
    out.resize(out.size() + 13, 0);  // serial, sequence, checksum, segment count
  };
  // The first page holds headers and no audio, so its granule position is 0.
  page(0);
  // Packet type 1, the word vorbis, a four-byte version of zero and two channels; the sample rate
  // must follow directly, as it sits at byte 12 of this packet.
  out.insert(out.end(), {0x01, 'v', 'o', 'r', 'b', 'i', 's', 0, 0, 0, 0, 2});
  PutLittleEndian(out, rate, 4);
  // Filler that keeps the pages apart: the second one starts at byte 27 + 12 + 4 + 200 = 243.
  out.resize(out.size() + 200, 0);
  // In Vorbis the last granule position is the total sample count, so length is this over the
  // rate: 132300 / 44100 = 3 s.
  page(samples);
  out.resize(out.size() + 20, 0);
  std::ofstream(path, std::ios::binary).write(out.data(), static_cast<std::streamsize>(out.size()));
}

class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The running test's name is part of the folder name, so two tests of this fixture never share
    // files.
    folder = fs::temp_directory_path() /
             ("audio-test-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::create_directories(folder);
    WriteWav(PathOf("short.wav"), 22050, 0.5);
  }
  void TearDown() override { fs::remove_all(folder); }
  std::string PathOf(const std::string& name) const { return (folder / name).string(); }

  fs::path folder;
  // Seconds on the fake clock. The silent systems read it through a captured `this`, so they must
  // not outlive the fixture; the tests keep them as locals.
  double now = 100.0;
};

TEST_F(AudioTest, ClipLengthsComeFromTheFileHeaders) {
  WriteOggHeaders(PathOf("long.ogg"), 44100, 44100 * 3);
  std::ofstream(PathOf("notes.txt")) << "not a sound";
  // The fallback of -1 turns an unreadable file into a failed comparison instead of an access to
  // an empty optional.
  EXPECT_NEAR(ReadClipLength(PathOf("short.wav")).value_or(-1), 0.5, 1e-6);
  EXPECT_NEAR(ReadClipLength(PathOf("long.ogg")).value_or(-1), 3.0, 1e-6);
  EXPECT_FALSE(ReadClipLength(PathOf("notes.txt")));
  EXPECT_FALSE(ReadClipLength(PathOf("missing.wav")));
}

TEST_F(AudioTest, SilentClipsLoadOnceAndMissingFilesGiveNone) {
  auto audio = CreateSilentAudioSystem([this] { return now; });
  EXPECT_STREQ(audio->Name(), "silent");
  auto clip = audio->LoadClip(PathOf("short.wav"));
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->Path(), PathOf("short.wav"));
  EXPECT_NEAR(clip->LengthSeconds(), 0.5, 1e-6);
  // Compares the clips themselves, not their contents: a second load of the same path has to hand
  // back the clip already loaded.
  EXPECT_EQ(audio->LoadClip(PathOf("short.wav")), clip);
  EXPECT_EQ(audio->LoadClip(PathOf("missing.wav")), nullptr);
}

TEST_F(AudioTest, SilentSourcesAreBusyForTheClipsLength) {
  auto audio = CreateSilentAudioSystem([this] { return now; });
  auto clip = audio->LoadClip(PathOf("short.wav"));
  // The references are kept while more sources are added, so a source's address must stay put as
  // their number grows.
  AudioSource& first = audio->PlayOneShot(clip);
  AudioSource& second = audio->PlayOneShot(clip);
  EXPECT_NE(&first, &second) << "two sounds at once take two sources";
  EXPECT_EQ(audio->SourceCount(), 2u);
  now += 0.25;
  // The clock starts at 100, so the first two sounds end at 100.5. This one starts at 100.25 and
  // ends at 100.75, which leaves it alone in playing at 100.55.
  AudioSource& third = audio->PlayOneShot(clip);
  EXPECT_EQ(audio->SourceCount(), 3u) << "a third while both play adds a source";
  now += 0.3;  // the first two ended, the third still plays
  EXPECT_FALSE(first.IsPlaying());
  EXPECT_TRUE(third.IsPlaying());
  // Reuse starts the first source again, so StopAll below has two playing sources to end, the
  // first and the third.
  EXPECT_EQ(&audio->PlayOneShot(clip), &first) << "the first idle source is reused";
  EXPECT_EQ(audio->SourceCount(), 3u);
  audio->StopAll();
  EXPECT_FALSE(first.IsPlaying());
  EXPECT_FALSE(third.IsPlaying());
}

TEST_F(AudioTest, VolumesAreClampedAndMuteKeepsThem) {
  auto audio = CreateSilentAudioSystem([this] { return now; });
  AudioSource& source = audio->CreateSource();
  source.SetVolume(1.5f);
  EXPECT_EQ(source.Volume(), 1.0f);
  source.SetVolume(-1);
  EXPECT_EQ(source.Volume(), 0.0f);
  source.SetVolume(0.4f);
  // Muting must not write to the source's own volume, or the 0.4 would be gone after unmuting.
  audio->SetMuted(true);
  EXPECT_TRUE(audio->Muted());
  audio->SetMuted(false);
  EXPECT_FLOAT_EQ(source.Volume(), 0.4f);
}

TEST_F(AudioTest, CurrentIsTheInstalledSystemOrASilentOne) {
  EXPECT_STREQ(AudioSystem::Current().Name(), "silent");
  auto mine = CreateSilentAudioSystem([this] { return now; });
  AudioSystem::Install(mine.get());
  EXPECT_EQ(&AudioSystem::Current(), mine.get());
  // Install is given a plain pointer while `mine` keeps ownership, so it is taken out again before
  // `mine` is destroyed; otherwise Current would refer to a dead object.
  AudioSystem::Install(nullptr);
  EXPECT_NE(&AudioSystem::Current(), mine.get());
}

TEST_F(AudioTest, AskingForSilenceGivesTheSilentBackend) {
  AudioOptions options;
  options.silent = true;
  EXPECT_STREQ(CreateAudioSystem(options)->Name(), "silent");
}

// No device can open: the first use finds out, and the system carries on silently.
TEST_F(AudioTest, MixerWithoutADeviceBecomesSilentAtFirstUse) {
  // Copied into a string because setenv may invalidate what getenv returned. An unset variable
  // becomes an empty string, which the end of the test turns back into unset.
  std::string saved = std::getenv("SDL_AUDIODRIVER") ? std::getenv("SDL_AUDIODRIVER") : "";
  // Has to happen before the first load, which is when the device is opened.
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  auto audio = CreateAudioSystem();
  EXPECT_STREQ(audio->Name(), "mixer") << "nothing is opened before the first sound";
  // This load tries the device, fails and switches the same system object to silent, yet still
  // returns a usable clip.
  auto clip = audio->LoadClip(PathOf("short.wav"));
  EXPECT_STREQ(audio->Name(), "silent");
  ASSERT_NE(clip, nullptr);
  EXPECT_NEAR(clip->LengthSeconds(), 0.5, 1e-6);
  audio->PlayOneShot(clip);
  audio->StopAll();
  // StopAll left the only source idle, so this call takes it again and the count stays at 1.
  audio->PlayOneShot(clip);
  EXPECT_EQ(audio->SourceCount(), 1u) << "idle sources are reused";
  if (saved.empty()) {
    unsetenv("SDL_AUDIODRIVER");
  } else {
    setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  }
}

// The mixer on SDL's dummy audio driver: a real device, no speaker.
TEST_F(AudioTest, MixerPlaysAndStopsOnTheDummyDriver) {
  const char* driver = std::getenv("SDL_AUDIODRIVER");
  // The null check comes first, since a std::string cannot be built from a null pointer.
  if (!driver || std::string(driver) != "dummy") GTEST_SKIP() << "runs with SDL_AUDIODRIVER=dummy";
  auto audio = CreateAudioSystem();
  ASSERT_STREQ(audio->Name(), "mixer");
  auto clip = audio->LoadClip(PathOf("short.wav"));
  ASSERT_NE(clip, nullptr);
  EXPECT_NEAR(clip->LengthSeconds(), 0.5, 0.01);
  EXPECT_EQ(audio->LoadClip(PathOf("missing.wav")), nullptr);
  AudioSource& first = audio->PlayOneShot(clip);
  // The mixer plays in real time and ignores `now`, so the checks that expect playing must be
  // reached within the clip's half second.
  EXPECT_TRUE(first.IsPlaying());
  AudioSource& second = audio->PlayOneShot(clip, 0.5f);
  EXPECT_NE(&first, &second);
  audio->SetMuted(true);
  EXPECT_TRUE(second.IsPlaying()) << "muting silences without stopping";
  first.Stop();
  EXPECT_FALSE(first.IsPlaying());
  audio->StopAll();
  EXPECT_FALSE(second.IsPlaying());
}

}  // namespace
}  // namespace engine
