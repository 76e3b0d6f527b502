#include "app/App.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "app/CommandLine.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/platform/DataFolder.h"
#include "engine/render/Backend.h"
#include "engine/render/FontFiles.h"
#include "engine/resources/Resources.h"

namespace app {
namespace {

using Clock = std::chrono::steady_clock;

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::string AssetsRoot() {
  if (std::string dir = Env("SOLITAIRE_ASSETS_DIR"); !dir.empty()) return dir;
  return SOLITAIRE_ASSETS_DIR;
}

// Until the scenes exist: a plain frame with the title, drawn only when the window
// needs it, waiting for events in between.
int PlainLoop(engine::Backend& backend, const CommandLine& options) {
  engine::Renderer& renderer = backend.GetRenderer();
  engine::FontId font = renderer.LoadFont(engine::fonts::FindFontFile(engine::fonts::Face::Bold), 48);
  bool dirty = true;
  for (int frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
    engine::InputEvent event;
    while (backend.PollEvent(event)) {
      if (event.type == engine::InputEvent::Type::Quit) return 0;
      if (event.type == engine::InputEvent::Type::WindowResized) dirty = true;
    }
    if (dirty) {
      engine::Vec2 size = backend.Size();
      renderer.BeginFrame(engine::Color::Hex(0x1b6b3a));
      engine::TextureId text = renderer.TextTexture(font, "Solitaire");
      engine::Vec2 t = renderer.TextureSize(text);
      float x = (size.x - t.x) / 2, y = (size.y - t.y) / 2;
      renderer.DrawTexture(text, {0, 0, t.x, t.y},
                           engine::Quad{{{x, y}, {x + t.x, y}, {x + t.x, y + t.y}, {x, y + t.y}}},
                           engine::Color::White());
      renderer.EndFrame();
      dirty = false;
    }
    if (options.frames < 0) backend.WaitForEvent(1.0);
  }
  return 0;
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

  // --data-dir, else $SOLITAIRE_DATA_DIR, else $XDG_DATA_HOME/solitaire, else
  // ~/.local/share/solitaire; the log file goes there.
  engine::platform::InitDataFolder(options.dataDir);
  const std::string& dataFolder = engine::platform::DataFolder();
  if (!engine::platform::AttachLogFile(dataFolder)) {
    engine::log::Warning("app: cannot write a log file in '" + dataFolder + "', logging to stderr only");
  }
  engine::Resources::SetRoot(AssetsRoot());
  engine::log::Info("app: data folder '" + dataFolder + "', assets '" + AssetsRoot() + "'");

  engine::BackendOptions backendOptions;
  backendOptions.width = options.width;
  backendOptions.height = options.height;
  backendOptions.captureFrames = options.headless && !options.screenshot.empty();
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

  int code = PlainLoop(*backend, options);

  if (code == 0 && !options.screenshot.empty()) {
    if (!backend->GetRenderer().SaveScreenshot(options.screenshot)) {
      std::cerr << program << ": cannot write the screenshot '" << options.screenshot << "'\n";
      code = 1;
    } else {
      engine::log::Info("app: screenshot written to '" + options.screenshot + "'");
    }
  }
  engine::log::DetachFile();
  return code;
}

}  // namespace app
