// The game in a browser page: the same loading scene and main scene as the desktop
// program, on the web backends. The page (index.html) starts main() once the asset
// package and the fonts are in; main() returns at once and the page's animation
// frames drive the engine from then on.
#include <emscripten.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/DataFolder.h"
#include "engine/render/Backend.h"
#include "engine/render/web/WebBackend.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "game/control/TableScene.h"
#include "game/custom/Localization.h"
#include "game/shell/ShellScenes.h"
#include "game/shell/UIControl.h"
#include "game/stats/Stats.h"
#include "game/table/CardBase.h"
#include "game/table/CardSlot.h"
#include "game/table/Table.h"
#include "game/ui/UIDialog.h"

namespace {

// Kept for the life of the page: the frame loop runs after main() returned.
struct Page {
  std::unique_ptr<engine::Backend> backend;
  std::unique_ptr<engine::AudioSystem> audio;
  std::unique_ptr<engine::Engine> engine;
};
Page* g_page = nullptr;

double Frame() {
  engine::Engine& e = *g_page->engine;
  e.RunFrame();
  if (e.QuitRequested()) {
    // The game saves when paused; quitting is a pause that never ends.
    if (!e.Paused()) engine::SceneManager::Get().SendApplicationPause(true);
    return -1;
  }
  return e.IdleWait();
}

void Quote(std::ostringstream& out, const std::string& text) {
  out << '"';
  for (char c : text) {
    if (c == '"' || c == '\\')
      out << '\\' << c;
    else if (static_cast<unsigned char>(c) < 0x20)
      out << ' ';
    else
      out << c;
  }
  out << '"';
}

// What the table shows, for the page's tests: every pile's cards with where they are
// on the screen (in canvas pixels), the running score, moves and time, and the open
// dialogs.
std::string TableState() {
  std::ostringstream out;
  game::TableBehaviour* view = engine::SceneManager::Get().FindObjectOfType<game::TableBehaviour>();
  const engine::Vec2 size = g_page->backend->Size();
  out << "{\"frames\":" << g_page->engine->FrameCount() << ",\"drawn\":" << g_page->engine->FramesDrawn()
      << ",\"width\":" << size.x << ",\"height\":" << size.y << ",\"shell\":" << (UITesvo::UIControl::Instance ? 1 : 0)
      << ",\"language\":";
  Quote(out, game::Localization::Instance()->CurrentLanguage());
  game::Stats* stats = game::Stats::Instance();
  out << ",\"score\":" << stats->score << ",\"moves\":" << stats->moves << ",\"time\":";
  Quote(out, stats->lastFormatTime);
  out << ",\"dialogs\":[";
  bool first = true;
  for (auto& dialog : UITesvo::UIDialogHost::Instance().uIDialogs) {
    if (!dialog) continue;
    out << (first ? "" : ",");
    Quote(out, dialog->node()->Name());
    first = false;
  }
  out << "]";
  if (view) {
    game::Table& table = view->control().table();
    const engine::Camera& camera = engine::Camera::Main();
    const float pixels = camera.PixelsPerUnit() * table.unit;
    out << ",\"cardWidth\":" << table.cardSize.x * pixels << ",\"cardHeight\":" << table.cardSize.y * pixels
        << ",\"moving\":";
    bool moving = false;
    for (const game::CardBase* card : table.deck()) moving = moving || card->moving();
    out << (moving ? 1 : 0) << ",\"piles\":[";
    const std::vector<game::CardSlot*> piles = table.PlayPiles();
    for (std::size_t p = 0; p < piles.size(); ++p) {
      out << (p ? "," : "") << "{\"type\":";
      Quote(out, piles[p]->type);
      const engine::Vec2 at = camera.WorldToScreenPoint(piles[p]->GetPosition());
      out << ",\"x\":" << at.x << ",\"y\":" << at.y << ",\"cards\":[";
      for (std::size_t c = 0; c < piles[p]->cardStack.size(); ++c) {
        const game::CardBase* card = piles[p]->cardStack[c];
        const engine::Vec2 screen = camera.WorldToScreenPoint(card->GetPosition());
        out << (c ? "," : "") << "{\"suit\":" << card->suit << ",\"rank\":" << card->rank
            << ",\"up\":" << (card->flip() ? 1 : 0) << ",\"x\":" << screen.x << ",\"y\":" << screen.y << "}";
      }
      out << "]}";
    }
    out << "]";
  }
  out << "}";
  return out.str();
}

bool EndsWith(const std::string& path, const std::string& suffix) {
  return path.size() >= suffix.size() && path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0 &&
         (path.size() == suffix.size() || path[path.size() - suffix.size() - 1] == '/');
}

void FindNodes(const engine::Node& node, const std::string& suffix, std::ostringstream& out, bool& first) {
  if (!node.ActiveInHierarchy()) return;
  const std::string path = node.Path();
  if (EndsWith(path, suffix)) {
    const engine::RectF r = node.Rect();
    const engine::Vec2 centre = node.LocalToScreen({r.x + r.w / 2, r.y + r.h / 2});
    const engine::Node* hit = engine::InputSystem::Raycast(centre);
    out << (first ? "" : ",") << "{\"path\":";
    Quote(out, path);
    out << ",\"x\":" << centre.x << ",\"y\":" << centre.y
        << ",\"hit\":" << (hit && (hit == &node || hit->IsChildOf(&node)) ? 1 : 0) << "}";
    first = false;
  }
  for (const auto& child : node.Children()) FindNodes(*child, suffix, out, first);
}

// The active nodes whose path ends with `suffix`, in draw order, with their centres on
// the screen and whether a tap there reaches them.
std::string Nodes(const std::string& suffix) {
  std::ostringstream out;
  out << "[";
  bool first = true;
  for (engine::Node* root : engine::SceneManager::Get().DrawRoots()) FindNodes(*root, suffix, out, first);
  out << "]";
  return out.str();
}

char* Give(const std::string& text) {
  char* copy = static_cast<char*>(std::malloc(text.size() + 1));
  std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

}  // namespace

// The page's test hooks (read only), as JSON the caller frees: the table's state, and
// the interface's nodes by path.
extern "C" EMSCRIPTEN_KEEPALIVE char* web_test_state() {
  return Give(g_page ? TableState() : "{}");
}

extern "C" EMSCRIPTEN_KEEPALIVE char* web_test_nodes(const char* suffix) {
  return Give(g_page && suffix ? Nodes(suffix) : "[]");
}

int main() {
  // The module's own file system: the assets were packaged at /assets; the log file
  // goes to /data (the player's records live in the page's storage, not in files).
  engine::platform::InitDataFolder("/data");
  engine::platform::AttachLogFile(engine::platform::DataFolder());
  engine::Resources::SetRoot("/assets");

  g_page = new Page;
  engine::BackendOptions options;
  g_page->backend = engine::CreateBackend("web", options);
  if (!g_page->backend) return 1;
  g_page->audio = engine::CreateAudioSystem();
  engine::AudioSystem::Install(g_page->audio.get());

  engine::EngineOptions engineOptions;
  engineOptions.idleMaxWait = 30.0;  // idle means idle: no periodic wake-ups
  g_page->engine = std::make_unique<engine::Engine>(*g_page->backend, engineOptions);
  game::RegisterShellScenes();
  engine::SceneManager::Get().LoadScene(game::kLoadingScene);
  engine::RunWebFrameLoop(Frame);
  return 0;
}
