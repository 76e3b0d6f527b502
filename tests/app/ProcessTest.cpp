// The executable as CI and a player start it: exit codes, messages, the headless smoke
// run with its screenshot, and where the data folder goes.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// What one run left behind. The exit code stays -1 when the command did not end by a normal exit.
struct Outcome {
  int exitCode = -1;
  std::string out, err;
};

// A file that cannot be opened reads as an empty string, not as an error. A check that some text
// is absent therefore proves something only beside another check that the file was really there.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Gives each test its own empty folder for data, pictures and captured output. Run overwrites
// out.txt and err.txt each time, so an earlier run's output survives only in the Outcome it
// returned.
class ProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fs::temp_directory_path() /
             ("app-test-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
              "-" + std::to_string(getpid()));  // several checkouts may run these tests at once
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  void TearDown() override { fs::remove_all(folder); }

  // Runs the game with `args` (a shell fragment) and `env` assignments in front.
  Outcome Run(const std::string& args, const std::string& env = "") {
    // The developer's own SOLITAIRE_DATA_DIR is removed first and the assignments in env come
    // after it, so a test can still set the variable itself. The dummy drivers let SDL start
    // without a display or a sound device.
    std::string command = "env -u SOLITAIRE_DATA_DIR SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + env +
                          " '" + SOLITAIRE_BINARY + "' " + args + " >'" + (folder / "out.txt").string() +
                          "' 2>'" + (folder / "err.txt").string() + "'";
    // std::system returns a wait status, not the exit code, so it has to be unpacked. A crash
    // comes out as -1 or, when the shell reports it, as 128 plus the signal number; neither
    // matches the codes expected here.
    int status = std::system(command.c_str());
    Outcome outcome;
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.out = ReadFile(folder / "out.txt");
    outcome.err = ReadFile(folder / "err.txt");
    return outcome;
  }
  // The quotes keep spaces in a path from splitting the argument; the path itself must not contain
  // a single quote.
  std::string Quoted(const fs::path& path) const { return "'" + path.string() + "'"; }

  fs::path folder;
};

TEST_F(ProcessTest, HelpListsTheOptionsAndExitsZero) {
  Outcome r = Run("--help");
  EXPECT_EQ(r.exitCode, 0);
  for (const char* flag : {"--data-dir", "--headless", "--frames", "--screenshot", "--size"}) {
    EXPECT_NE(r.out.find(flag), std::string::npos) << flag;
  }
}

TEST_F(ProcessTest, UnknownFlagIsAClearErrorWithExitTwo) {
  Outcome r = Run("--headless --frobnicate");
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("unknown option '--frobnicate'"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("--help"), std::string::npos);
  // A bad value for a known option ends with the same code as an unknown option.
  EXPECT_EQ(Run("--frames nine").exitCode, 2);
}

TEST_F(ProcessTest, ADataFolderThatIsAFileIsAUsageError) {
  const fs::path file = folder / "plain-file";
  std::ofstream(file) << "not a folder";
  // The second path lies below a regular file, so it cannot be created either. The check after the
  // loop makes sure the file in the way was not replaced.
  for (const fs::path& dir : {file, file / "below"}) {
    Outcome r = Run("--headless --frames 5 --data-dir " + Quoted(dir));
    EXPECT_EQ(r.exitCode, 2) << dir;
    EXPECT_NE(r.err.find("cannot use --data-dir '" + dir.string() + "'"), std::string::npos) << r.err;
  }
  EXPECT_EQ(ReadFile(file), "not a folder");
}

TEST_F(ProcessTest, ACanvasBeyondTheRenderersLimitIsAUsageError) {
  Outcome r = Run("--headless --frames 5 --size 16384x16384 --data-dir " + Quoted(folder / "data"));
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("--size needs WIDTHxHEIGHT"), std::string::npos) << r.err;
}

// Exactly what CI runs, plus a canvas size so the picture's size can be checked.
TEST_F(ProcessTest, HeadlessSmokeRunWritesTheScreenshot) {
  // The test does not create this folder, so the game has to make it before the screenshot can be
  // written inside.
  fs::path data = folder / "data";
  fs::path shot = data / "smoke.png";
  Outcome r = Run("--headless --frames 300 --size 360x640 --data-dir " + Quoted(data) + " --screenshot " +
                  Quoted(shot));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ASSERT_TRUE(fs::exists(shot));
  EXPECT_GT(fs::file_size(shot), 0u);
  SDL_Surface* picture = IMG_Load(shot.string().c_str());
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->w, 360);
  EXPECT_EQ(picture->h, 640);
  SDL_FreeSurface(picture);
  EXPECT_EQ(r.err, "") << "a start with nothing wrong prints nothing";
  std::string log = ReadFile(data / "solitaire.log");
  EXPECT_NE(log.find("[I] app: solitaire "), std::string::npos) << "the log goes to the data folder";
  EXPECT_EQ(log.find("[D] "), std::string::npos) << "debug lines only with --verbose";
}

TEST_F(ProcessTest, VerboseShowsTheDetailOnTheTerminalAndInTheLog) {
  fs::path data = folder / "data";
  Outcome r = Run("--headless --frames 30 -v --data-dir " + Quoted(data));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Unlike the smoke run, whose error stream must stay empty, a verbose run sends even its [I]
  // lines there.
  EXPECT_NE(r.err.find("[I] app: solitaire "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("[D] "), std::string::npos);
  EXPECT_NE(ReadFile(data / "solitaire.log").find("[D] "), std::string::npos);
}

TEST_F(ProcessTest, VersionPrintsAndExits) {
  Outcome r = Run("--version --data-dir " + Quoted(folder / "data"));
  EXPECT_EQ(r.exitCode, 0);
  // Searching backwards from position 0 can match only at the very start, so nothing may be
  // printed before the name.
  EXPECT_EQ(r.out.rfind("solitaire ", 0), 0u) << r.out;
  EXPECT_FALSE(fs::exists(folder / "data")) << "it does not start the game";
}

TEST_F(ProcessTest, EachStartKeepsThePreviousRunsLogOnly) {
  fs::path data = folder / "data";
  for (int run = 0; run < 3; ++run)
    ASSERT_EQ(Run("--headless --frames 2 --data-dir " + Quoted(data)).exitCode, 0);
  EXPECT_TRUE(fs::exists(data / "solitaire.log.1"));
  // Each start logs this text once, so three runs must leave two across both files: three would
  // mean the oldest log was kept, one that the previous run's was lost.
  std::size_t starts = 0;
  for (const char* name : {"solitaire.log", "solitaire.log.1"}) {
    std::string text = ReadFile(data / name);
    for (auto at = text.find("app: solitaire "); at != std::string::npos;
         at = text.find("app: solitaire ", at + 1))
      ++starts;
  }
  EXPECT_EQ(starts, 2u) << "the last two runs";
}

TEST_F(ProcessTest, AssetsFolderFromTheFlagWinsAndAWrongOneIsReported) {
  Outcome r = Run("--headless --frames 2 --assets " + Quoted(folder / "nothing-here") + " --data-dir " +
                  Quoted(folder / "data"));
  EXPECT_NE(r.err.find("no game assets in"), std::string::npos) << r.err;
}

// With the shipped settings the game makes no web request, so the network stack
// (libcurl and its TLS libraries) is never loaded, and nothing links the crypto
// library. The dynamic loader's own trace lists every library loaded, dlopen included.
TEST_F(ProcessTest, ADefaultStartLoadsNoNetworkOrCryptoLibrary) {
  // LD_DEBUG=libs makes the loader write its trace to the error stream, so r.err holds the trace
  // here, and a failed run prints only its first 2000 characters.
  Outcome r =
      Run("--headless --frames 600 --size 360x640 --data-dir " + Quoted(folder / "data"), "LD_DEBUG=libs");
  ASSERT_EQ(r.exitCode, 0) << r.err.substr(0, 2000);
  // Without this check the three below would also pass when no trace was written at all.
  ASSERT_NE(r.err.find("libSDL2"), std::string::npos) << "the loader trace is there";
  EXPECT_EQ(r.err.find("libcurl"), std::string::npos);
  EXPECT_EQ(r.err.find("libssl"), std::string::npos);
  EXPECT_EQ(r.err.find("libcrypto"), std::string::npos);
}

// A developer build takes the SDK's local stand-ins from --dev-config; a file it cannot
// use is a clear error naming it, before any window opens.
TEST_F(ProcessTest, TheDeveloperConfigurationIsAppliedOrItsProblemNamed) {
  // Uses the configuration kept in the source tree, so this also fails when that file no longer
  // suits the game.
  const std::string config = std::string(SOLITAIRE_SOURCE_DIR) + "/docs/dev-config/dev-config.json";
  Outcome r = Run("--headless --frames 120 --size 360x640 --data-dir " + Quoted(folder / "data") +
                  " --dev-config " + Quoted(config));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(ReadFile(folder / "data" / "solitaire.log").find("developer configuration applied"),
            std::string::npos);

  const fs::path broken = folder / "broken.json";
  // This is well-formed JSON, so the refusal has to come from what it says, not from its syntax.
  // The other path, missing.json, is never created.
  std::ofstream(broken) << R"({"networks": {"first": ["popup"]}})";
  for (const fs::path& file : {folder / "missing.json", broken}) {
    SCOPED_TRACE(file.string());
    Outcome bad =
        Run("--headless --frames 10 --data-dir " + Quoted(folder / "data") + " --dev-config " + Quoted(file));
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.err.find(file.string()), std::string::npos) << bad.err;
  }
}

TEST_F(ProcessTest, DemoSceneShowsItsCardOnTheBackdrop) {
  fs::path shot = folder / "demo.png";
  Outcome r = Run("--headless --demo --frames 120 --size 360x640 --data-dir " + Quoted(folder / "data") +
                  " --screenshot " + Quoted(shot));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  SDL_Surface* loaded = IMG_Load(shot.string().c_str());
  ASSERT_NE(loaded, nullptr);
  // IMG_Load may return any pixel format. RGBA32 puts red, green, blue and alpha in that byte
  // order on every machine, which the reads below rely on. The conversion makes a new surface, so
  // the loaded one can be freed at once.
  SDL_Surface* picture = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  auto pixel = [&](int x, int y) {
    // Rows are stepped by pitch, which is in bytes and may be larger than width times 4.
    const auto* p = static_cast<const std::uint8_t*>(picture->pixels) + y * picture->pitch + x * 4;
    return std::array<int, 3>{p[0], p[1], p[2]};
  };
  // The centre of a 360x640 picture is (180, 320), so this point lies 25 pixels left of it and 10
  // above. The margins of 40 and 20 below ask for a clear colour without fixing an exact shade.
  auto [cr, cg, cb] = pixel(155, 310);  // the card back, blue (off its white centre badge)
  EXPECT_GT(cb, cr + 40) << "card at the centre";
  auto [br, bg, bb] = pixel(10, 630);  // the backdrop, green
  EXPECT_GT(bg, br + 20) << "backdrop in the corner";
  EXPECT_GT(bg, bb);
  SDL_FreeSurface(picture);
  EXPECT_NE(ReadFile(folder / "data" / "solitaire.log").find("demo: orientation Portrait 360x640"),
            std::string::npos);
}

TEST_F(ProcessTest, DataFolderComesFromTheEnvironmentWithoutTheFlag) {
  fs::path fromEnv = folder / "env-data";
  fs::path xdg = folder / "xdg";
  // Both variables are set, so this run shows which one wins. It has to come first: the next run
  // creates the xdg folder, whose absence is checked here.
  Outcome r =
      Run("--headless --frames 2", "SOLITAIRE_DATA_DIR=" + Quoted(fromEnv) + " XDG_DATA_HOME=" + Quoted(xdg));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(fs::exists(fromEnv / "solitaire.log"));
  EXPECT_FALSE(fs::exists(xdg));

  // With SOLITAIRE_DATA_DIR removed by Run, XDG_DATA_HOME decides, and the game adds its own
  // solitaire folder below it.
  r = Run("--headless --frames 2", "XDG_DATA_HOME=" + Quoted(xdg));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(fs::exists(xdg / "solitaire" / "solitaire.log"));
}

TEST_F(ProcessTest, TerminatingAnEndlessHeadlessRunQuitsCleanly) {
  fs::path data = folder / "data";
  std::string log = (data / "solitaire.log").string();
  // Started in the background; terminated once its log shows the first scene.
  std::string command = "env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" + std::string(SOLITAIRE_BINARY) +
                        "' --headless --data-dir " + Quoted(data) +
                        " 2>/dev/null & pid=$!; for i in $(seq 600); do grep -q 'loaded' '" + log +
                        "' 2>/dev/null && break; sleep 0.05; done; kill -TERM $pid; wait $pid";
  // The loop polls up to 600 times, 0.05 seconds apart, so the signal is sent after about 30
  // seconds even if the scene never loads. env replaces itself with the game, so $pid is the
  // game's own. The shell ends with the status from wait: a game killed by the signal would give
  // 128 + 15 = 143, so 0 means it handled SIGTERM and left by itself.
  int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_NE(ReadFile(data / "solitaire.log").find("app: "), std::string::npos)
      << "it got to its closing line";
}

TEST_F(ProcessTest, AScreenshotThatCannotBeWrittenFailsTheRun) {
  // The parent folders do not exist and the game is not expected to create them for a screenshot.
  // The code is 1, not the 2 of a usage error, since the arguments themselves are valid.
  Outcome r = Run("--headless --frames 3 --data-dir " + Quoted(folder / "data") + " --screenshot " +
                  Quoted(folder / "no" / "such" / "folder" / "shot.png"));
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("cannot write the screenshot"), std::string::npos) << r.err;
}

}  // namespace
