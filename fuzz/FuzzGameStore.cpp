// The whole game started on a fuzzed store: the loading scene, the main scene with its
// table and interface, a few seconds of play with taps, and a pause that saves.
//
// Input: one record per line, "key<TAB>value"; a value "#<digits>" is stored as an
// integer. The seed corpus holds stores of real games.
#include <charconv>

#include "engine/scene/Scene.h"
#include "engine/store/KeyValueStore.h"
#include "engine/testing/TestHost.h"
#include "fuzz/FuzzSupport.h"
#include "game/core/Messenger.h"
#include "game/core/Singleton.h"
#include "game/shell/ShellScenes.h"
#include "game/shell/UIControl.h"
#include "game/ui/UIDialog.h"
#include "game/ui/UIGameLink.h"

namespace {

std::unique_ptr<engine::KeyValueStore> StoreOf(const std::string& text) {
  auto store = engine::KeyValueStore::OpenInMemory();
  for (const std::string& line : fuzz::Parts(text, '\n')) {
    const std::size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    const std::string key = line.substr(0, tab), value = line.substr(tab + 1);
    std::int64_t number = 0;
    if (value.size() > 1 && value[0] == '#' &&
        std::from_chars(value.data() + 1, value.data() + value.size(), number).ec == std::errc())
      store->SetInt(key, number);
    else
      store->SetString(key, value);
  }
  return store;
}

void Reset() {
  UITesvo::UIDialogHost::Instance().Clear();
  UITesvo::UIGameLink::Reset();
  engine::SceneManager::Get().Reset();
  core::ResetSingletonsForTesting();
  Messenger::Bus().Clear();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietLog();
  // Made once and never destroyed: the game's buses and singletons are static too,
  // and nothing may outlive them on the way out.
  static engine::TestHost& host = *new engine::TestHost();
  engine::KeyValueStore::InstallDefault(StoreOf(fuzz::Text(data, size)));
  Reset();
  game::RegisterShellScenes();
  engine::SceneManager::Get().LoadScene(game::kLoadingScene);
  host.RunSeconds(3);
  // Taps over the table and the bars, where a player would touch first.
  for (engine::Vec2 at : {engine::Vec2{360, 300}, engine::Vec2{100, 300}, engine::Vec2{360, 1200},
                          engine::Vec2{640, 1200}, engine::Vec2{360, 640}}) {
    host.Tap(at);
    host.Frame(20);
  }
  engine::SceneManager::Get().SendApplicationPause(true);
  Reset();
  engine::KeyValueStore::InstallDefault(nullptr);
  return 0;
}
