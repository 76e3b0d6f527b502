#include "app/App.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

#include "app/AssetsFolder.h"
#include "app/CommandLine.h"
#include "app/Session.h"
#include "app/demo/DemoScenes.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/platform/DataFolder.h"
#include "engine/render/Backend.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "game/sdk/startup/DevConfig.h"
#include "game/shell/ShellScenes.h"

namespace app {
namespace {

using Clock = std::chrono::steady_clock;

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::string AssetsRoot(const CommandLine& options) {
  AssetsSources sources;
  sources.commandLine = options.assetsDir;
  sources.env = Env("SOLITAIRE_ASSETS_DIR");
  sources.executableDir = ExecutableDir();
  sources.sourceTree = SOLITAIRE_ASSETS_DIR;
  return ResolveAssetsFolder(sources);
}

// The terminal keeps warnings and errors unless asked for more; the log file keeps info
// and above, debug too when verbose.
void SetLogLevels(const CommandLine& options) {
  engine::log::SetConsoleLevel(options.verbose ? engine::LogLevel::Debug : engine::LogLevel::Warning);
  engine::log::SetFileLevel(options.verbose ? engine::LogLevel::Debug : engine::LogLevel::Info);
}

// Ctrl-C or a terminate request in a headless run (a window gets these from SDL as a
// quit event): finish the frame, then quit the normal way so the game saves.
volatile std::sig_atomic_t stopRequested = 0;
extern "C" void RequestStop(int) {
  stopRequested = 1;
}

// Headless runs step a fixed sixtieth of a second per frame, so their pictures do not
// depend on the machine's speed. A window follows real time and sleeps while idle; with
// a frame budget the idle sleep is one frame long, so --frames N takes about N/60 s.
long RunFrames(engine::Backend& backend, const CommandLine& options, const std::string& firstScene,
               InputSession& session) {
  constexpr double kFrame = 1.0 / 60;
  engine::EngineOptions engineOptions;
  engineOptions.maxFrames = options.frames > 0 ? options.frames : 0;
  // Idle means idle: no periodic wake-ups beyond what routines and timers ask for.
  engineOptions.idleMaxWait = options.frames > 0 ? kFrame : 30.0;
  if (options.headless) {
    std::signal(SIGINT, RequestStop);
    std::signal(SIGTERM, RequestStop);
  }
  engine::Engine engine(backend, engineOptions);  // registers the engine's layout components
  engine::SceneManager::Get().LoadScene(firstScene);
  if (session.Active()) {
    session.Run(engine, options, stopRequested);
  } else if (!options.headless) {
    engine.Run();
  } else {
    while (!engine.QuitRequested() && !stopRequested &&
           (options.frames <= 0 || engine.FrameCount() < options.frames)) {
      engine.RunFrame(kFrame);
      // An endless headless run (ended by a signal) is held at 60 frames a second, not spun.
      if (options.frames <= 0) std::this_thread::sleep_for(std::chrono::duration<double>(kFrame));
    }
  }
  // The game saves when paused; quitting is a pause that never ends.
  if (!engine.Paused()) engine::SceneManager::Get().SendApplicationPause(true);
  return engine.FrameCount();
}

// The SDK's local stand-ins for developers. A shipped build has no such door: it says
// so and the game does not start.
bool LoadDevConfig(const std::string& program, const std::string& path) {
#ifdef SOLITAIRE_DEVELOPER
  std::string error;
  if (game::DevConfig::Load(path, error)) return true;
  std::cerr << program << ": " << error << "\n";
#else
  (void)path;
  std::cerr << program << ": --dev-config is refused: this is a shipped build, its services stay off\n";
#endif
  return false;
}

// Why a --data-dir folder cannot be used ("" when it can): a file of that name, or a
// folder that cannot be created, is a mistake on the command line, not a run without
// saving.
std::string DataDirProblem(const std::string& dir) {
  std::error_code error;
  if (std::filesystem::exists(dir, error) && !std::filesystem::is_directory(dir, error))
    return "it names a file, not a folder";
  if (!engine::platform::InitDataFolder(dir)) return "the folder cannot be created";
  return {};
}

}  // namespace

int Run(int argc, const char* const* argv) {
  const Clock::time_point started = Clock::now();
  const std::string program = argc > 0 ? std::filesystem::path(argv[0]).filename().string() : "solitaire";
  ParseResult parsed = ParseCommandLine(argc, argv);
  if (!parsed.ok()) {
    std::cerr << program << ": " << parsed.error << "\nTry '" << program << " --help' for the options.\n";
    return 2;
  }
  const CommandLine& options = parsed.options;
  if (options.help) {
    std::cout << UsageText(program);
    return 0;
  }
  if (options.version) {
    std::cout << "solitaire " << SOLITAIRE_VERSION << "\n";
    return 0;
  }
  SetLogLevels(options);
  if (!options.devConfig.empty() && !LoadDevConfig(program, options.devConfig)) return 2;
  InputSession session;
  if (std::string error; !session.Prepare(options, error)) {
    std::cerr << program << ": " << error << "\n";
    return 2;
  }

  if (!options.dataDir.empty()) {
    if (const std::string problem = DataDirProblem(options.dataDir); !problem.empty()) {
      std::cerr << program << ": cannot use --data-dir '" << options.dataDir << "': " << problem << "\n";
      return 2;
    }
  }
  // --data-dir, else $SOLITAIRE_DATA_DIR, else $XDG_DATA_HOME/solitaire, else
  // ~/.local/share/solitaire; the log file goes there.
  engine::platform::InitDataFolder(options.dataDir);
  const std::string& dataFolder = engine::platform::DataFolder();
  if (!engine::platform::AttachLogFile(dataFolder)) {
    engine::log::Warning("app: cannot write a log file in '" + dataFolder + "', logging to stderr only");
  }
  const std::string assets = AssetsRoot(options);
  if (!HoldsAssets(assets)) engine::log::Error("app: no game assets in '" + assets + "'; try --assets DIR");
  engine::Resources::SetRoot(assets);
  engine::log::Info("app: solitaire " SOLITAIRE_VERSION ", data folder '" + dataFolder + "', assets '" +
                    assets + "'");

  engine::BackendOptions backendOptions;
  backendOptions.width = options.width;
  backendOptions.height = options.height;
  session.ChooseSize(options, backendOptions.width, backendOptions.height);
  backendOptions.captureFrames = options.headless && (!options.screenshot.empty() || session.NeedsPictures());
  if (options.printFirstFrameTime) {
    backendOptions.onFirstPresent = [started] {
      double ms = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
      std::fprintf(stderr, "first-frame-ms: %.1f\n", ms);
      std::fflush(stderr);
    };
  }
  std::unique_ptr<engine::Backend> backend =
      engine::CreateBackend(options.headless ? "null" : "sdl", backendOptions);
  if (!backend) {
    std::cerr << program << ": cannot open a window; use --headless to run without one\n";
    return 1;
  }
  engine::AudioOptions audioOptions;
  audioOptions.silent = options.headless;
  std::unique_ptr<engine::AudioSystem> audio = engine::CreateAudioSystem(audioOptions);
  engine::AudioSystem::Install(audio.get());

  // The game's loading scene prepares the managers and opens the main scene (the card
  // table with its interface); --demo shows the engine demo instead.
  session.StartClockAndSeed();
  game::RegisterShellScenes();
  demo::RegisterScenes(demo::kMainScene);
  long frames = RunFrames(session.Wrap(*backend), options,
                          options.demo ? demo::kLoadingScene : game::kLoadingScene, session);
  engine::log::Info("app: " + std::to_string(frames) + " frames");

  int code = session.Finish(frames, program);
  if (!options.screenshot.empty()) {
    if (!backend->GetRenderer().SaveScreenshot(options.screenshot)) {
      std::cerr << program << ": cannot write the screenshot '" << options.screenshot << "'\n";
      code = 1;
    } else {
      engine::log::Info("app: screenshot written to '" + options.screenshot + "'");
    }
  }
  engine::SceneManager::Get().Reset();
  engine::AudioSystem::Install(nullptr);
  engine::log::DetachFile();
  return code;
}

}  // namespace app
