/*
 * Feeds a parsed script into the engine as if it were live input and tests the results between
 * frames. The constructor sorts the steps into events, checks and sleeps, and two cursors then
 * move forward through the first two lists as PollEvent and AfterFrame are called. Store steps are
 * written by SetUpStore before the game runs, and checks held back by a quit run in Finish.
 * Failures go through Fail, which keeps the first one, and a non-empty failure_ stops both
 * cursors.
 */
#include "engine/input/ReplayPlayer.h"

#include <algorithm>
#include <cstdio>

#include "engine/input/InputSystem.h"
#include "engine/render/NullBackend.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Screen.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

// A kind not named here counts as a check, so a new kind that is played or set up has to be added,
// or the constructor files it under checks_ and Run receives it.
bool IsCheck(ReplayStep::Kind kind) {
  return kind != ReplayStep::Kind::Event && kind != ReplayStep::Kind::NodeEvent &&
         kind != ReplayStep::Kind::SetStore && kind != ReplayStep::Kind::Sleep;
}

// Walks parent before children and goes on below a match, so nested nodes of the same name are all
// found. Hidden nodes are collected too; FindNode ranks them afterwards.
void CollectNamed(Node& node, std::string_view name, std::vector<Node*>& out) {
  if (node.Name() == name) out.push_back(&node);
  for (const auto& child : node.Children()) CollectNamed(*child, name, out);
}

// The stored value as the replay writes it: a text as is, an integer in decimal.
std::string StoredText(const KeyValueStore& store, const std::string& key) {
  // The marker stands for "no text under this key". An empty default would not do, as a stored
  // empty text would then be read as an integer.
  static const std::string kNoText = "\x01no text\x01";
  std::string text = store.GetString(key, kNoText);
  if (text != kNoText) return text;
  return std::to_string(store.GetInt(key));
}

std::string FormatPoint(Vec2 p) {
  char text[48];
  std::snprintf(text, sizeof text, "%gx%g", static_cast<double>(p.x), static_cast<double>(p.y));
  return text;
}

std::string Quoted(const std::string& text) {
  return "'" + text + "'";
}

}  // namespace

// The step lists hold pointers into script_.steps, taken after the script has been moved into the
// member. script_ must therefore stay unchanged for the player's lifetime.
ReplayPlayer::ReplayPlayer(Backend& inner, ReplayScript script, std::function<long()> frameNow)
    : inner_(inner), script_(std::move(script)), frameNow_(std::move(frameNow)) {
  headless_ = dynamic_cast<NullBackend*>(&inner_);
  for (const ReplayStep& step : script_.steps) {
    if (step.kind == ReplayStep::Kind::Sleep) {
      // Several sleeps ahead of the same frame add up: 2 and 0.5 seconds before frame 4 give 2.5.
      sleeps_[step.frame] += step.seconds;
    } else if (step.kind != ReplayStep::Kind::SetStore) {
      (IsCheck(step.kind) ? checks_ : events_).push_back(&step);
    }
  }
  // Needs checks_ to be filled already. Without a check on the log no observer is set, and no
  // lines are gathered.
  observesLog_ = std::any_of(checks_.begin(), checks_.end(), [](const ReplayStep* step) {
    return step->kind == ReplayStep::Kind::ExpectLog || step->kind == ReplayStep::Kind::ExpectNoLog ||
           step->kind == ReplayStep::Kind::ExpectNoError;
  });
  // Lines of every level, whatever the console and the log file keep; from any thread.
  if (observesLog_) log::SetObserver([this](LogLevel level, std::string_view line) { Collect(level, line); });
}

void ReplayPlayer::Collect(LogLevel level, std::string_view line) {
  std::lock_guard lock(logMutex_);
  // A replay that never matches could gather lines for hours: the oldest go first.
  if (log_.size() >= kMaxLogLines) log_.erase(log_.begin(), log_.begin() + kMaxLogLines / 2);
  // The view is copied, because the line has to outlive the logging call.
  log_.push_back({level, std::string(line)});
}

// The observer captures this, so it is taken off before the members it writes to are destroyed.
ReplayPlayer::~ReplayPlayer() {
  if (observesLog_) log::SetObserver(nullptr);
}

// Takes the events due up to `frame`, so those of a frame that was never polled are caught up.
// Clearing ready_ drops what was not fetched: in a window the engine has to poll until false
// within the frame. The order of events_ matters, as the loop stops at the first later one.
void ReplayPlayer::QueueEventsOf(long frame) {
  queuedFrame_ = frame;
  ready_.clear();
  nextReady_ = 0;
  for (; nextEvent_ < events_.size() && events_[nextEvent_]->frame <= frame && !Failed(); ++nextEvent_) {
    const ReplayStep& step = *events_[nextEvent_];
    InputEvent e = step.event;
    // Nodes are looked up now rather than at load time, since the game may create or move them
    // while it runs. On failure nextEvent_ stays on this step.
    if (step.kind == ReplayStep::Kind::NodeEvent && !Resolve(step, e)) break;
    if (e.type == InputEvent::Type::Quit) quitFrame_ = frame;
    if (headless_) {
      headless_->Inject(e);
    } else {
      ready_.push_back(e);
    }
  }
}

bool ReplayPlayer::PollEvent(InputEvent& event) {
  const long frame = frameNow_();
  // Several polls fall in one frame, but its events are queued on the first. queuedFrame_ starts
  // at -1, so frame 0 also counts as new.
  if (frame != queuedFrame_) QueueEventsOf(frame);
  if (headless_) return inner_.PollEvent(event);
  // The window's own input is dropped; only closing it counts.
  InputEvent own;
  while (inner_.PollEvent(own)) {
    if (own.type == InputEvent::Type::Quit) {
      event = own;
      return true;
    }
  }
  if (nextReady_ >= ready_.size()) return false;
  event = ready_[nextReady_++];
  return true;
}

// Aims the event at the middle of the node's rectangle: x 100 and width 40 give a local x of 120.
// A press must land on the node or something below it, such as its label. A release skips that
// test, but the node still has to exist and be shown, and its centre is worked out afresh in case
// it moved.
bool ReplayPlayer::Resolve(const ReplayStep& step, InputEvent& event) {
  Node* node = FindNode(step.node);
  if (!node) return Fail(step, "there is no node " + Quoted(step.node));
  if (!node->ActiveInHierarchy()) return Fail(step, "the node " + Quoted(node->Path()) + " is hidden");
  const RectF r = node->Rect();
  event.position = node->LocalToScreen({r.x + r.w / 2, r.y + r.h / 2});
  const Node* hit = InputSystem::Raycast(event.position);
  if (event.type == InputEvent::Type::PointerDown && !(hit && hit->IsChildOf(node)))
    return Fail(step, "the node " + Quoted(node->Path()) + " is not the topmost at its centre (" +
                          (hit ? Quoted(hit->Path()) : std::string("nothing")) + " is)");
  return true;
}

double ReplayPlayer::SleepBefore(long frame) const {
  auto found = sleeps_.find(frame);
  return found == sleeps_.end() ? 0 : found->second;
}

void ReplayPlayer::SetUpStore() {
  KeyValueStore& store = KeyValueStore::Default();
  for (const ReplayStep& step : script_.steps) {
    if (step.kind != ReplayStep::Kind::SetStore) continue;
    if (step.hasValue) {
      // The parser has checked that the text of a store-int step is a whole number within the
      // range of long, so stoll does not throw here.
      store.SetInt(step.key, std::stoll(step.text));
    } else {
      store.SetString(step.key, step.text);
    }
  }
}

// Run's result can be ignored, because a failure sets failure_ and ends the loop. With a quit
// played in frame 8, AfterFrame(8) runs nothing and leaves the checks of frame 8 to Finish.
bool ReplayPlayer::AfterFrame(long frame) {
  // Checks after a quit wait for the game to save (Finish).
  if (quitFrame_ >= 0 && quitFrame_ <= frame) return !Failed();
  for (; nextCheck_ < checks_.size() && checks_[nextCheck_]->frame <= frame && !Failed(); ++nextCheck_)
    Run(*checks_[nextCheck_]);
  return !Failed();
}

// Frame numbers no longer matter here: the remaining checks run in script order. finishing_ is set
// first so that a failure message says the game had stopped.
bool ReplayPlayer::Finish() {
  if (Failed()) return false;
  finishing_ = true;
  if (nextEvent_ < events_.size())
    return Fail(*events_[nextEvent_], "the game stopped before this event was played");
  for (; nextCheck_ < checks_.size() && !Failed(); ++nextCheck_) Run(*checks_[nextCheck_]);
  return !Failed();
}

// Both conditions count. A script that ends in a wait has no events left but still has frames to
// run.
bool ReplayPlayer::Done(long frame) const {
  return nextEvent_ >= events_.size() && frame >= script_.frames;
}

bool ReplayPlayer::Run(const ReplayStep& check) {
  switch (check.kind) {
    case ReplayStep::Kind::Shot:
      if (!inner_.GetRenderer().SaveScreenshot(check.text))
        return Fail(check, "cannot write the picture " + Quoted(check.text));
      log::Info("replay: picture of frame " + std::to_string(frameNow_()) + " written to " +
                Quoted(check.text));
      return true;
    case ReplayStep::Kind::DumpNodes:
      return DumpNodes(check);
    case ReplayStep::Kind::ExpectLog:
      return ExpectLog(check, true);
    case ReplayStep::Kind::ExpectNoLog:
    case ReplayStep::Kind::ExpectNoError:
      return ExpectLog(check, false);
    case ReplayStep::Kind::ExpectStore:
    case ReplayStep::Kind::ExpectNoStore:
    case ReplayStep::Kind::ExpectStoreContains:
      return ExpectStore(check);
    case ReplayStep::Kind::ExpectNode:
      return ExpectNode(check);
    case ReplayStep::Kind::ExpectText:
      return ExpectText(check);
    case ReplayStep::Kind::ExpectInside:
      return ExpectInside(check);
    // The constructor keeps these kinds out of checks_, so they have nothing to run here.
    case ReplayStep::Kind::Event:
    case ReplayStep::Kind::NodeEvent:
    case ReplayStep::Kind::SetStore:
    case ReplayStep::Kind::Sleep:
      break;
  }
  return true;
}

// Searches the lines gathered since the last match, oldest first. logMutex_ is not recursive and
// Fail's own log line comes back through Collect, so the lock must be released before Fail or the
// thread would block on itself.
bool ReplayPlayer::ExpectLog(const ReplayStep& check, bool present) {
  std::unique_lock lock(logMutex_);
  auto match = std::find_if(log_.begin(), log_.end(), [&](const LogLine& line) {
    if (check.kind == ReplayStep::Kind::ExpectNoError) return line.level == LogLevel::Error;
    return line.text.find(check.text) != std::string::npos;
  });
  if (!present) {
    if (match == log_.end()) return true;
    const std::string text = match->text;
    lock.unlock();  // Fail writes a log line
    return Fail(check, "a log line has it: " + Quoted(text));
  }
  if (match == log_.end()) {
    lock.unlock();
    return Fail(check, "no log line since the last one matched has it");
  }
  // Uses up the match and all before it, which makes successive expect-log steps follow the order
  // of the log. With lines A, B, C, matching B leaves C.
  log_.erase(log_.begin(), match + 1);
  return true;
}

// Values are compared as text, integers in decimal: a stored 7 matches "7" but not "07". An
// expect-store without a value asks just for the key.
bool ReplayPlayer::ExpectStore(const ReplayStep& check) {
  const KeyValueStore& store = KeyValueStore::Default();
  const bool has = store.HasKey(check.key);
  if (check.kind == ReplayStep::Kind::ExpectNoStore) {
    return has ? Fail(check, "the store has it: " + Quoted(StoredText(store, check.key))) : true;
  }
  if (!has) return Fail(check, "the store has no " + Quoted(check.key));
  const std::string value = StoredText(store, check.key);
  if (check.kind == ReplayStep::Kind::ExpectStoreContains && value.find(check.text) == std::string::npos)
    return Fail(check, "the store has " + Quoted(value));
  if (check.hasValue && value != check.text) return Fail(check, "the store has " + Quoted(value));
  return true;
}

bool ReplayPlayer::ExpectNode(const ReplayStep& check) {
  Node* node = FindNode(check.node);
  // These words are the ones the parser accepts for expect-node. A missing node is a valid answer
  // here, not a failure in itself.
  const std::string state = !node ? "missing" : node->ActiveInHierarchy() ? "shown" : "hidden";
  return state == check.text ? true : Fail(check, "the node is " + state);
}

bool ReplayPlayer::ExpectText(const ReplayStep& check) {
  Node* node = FindNode(check.node);
  if (!node) return Fail(check, "there is no node " + Quoted(check.node));
  const Text* text = node->GetComponent<Text>();
  // The node's own text comes first, then one below it, so a button can be named to check its
  // label.
  if (!text) text = node->GetComponentInChildren<Text>(true);
  if (!text) return Fail(check, "the node " + Quoted(node->Path()) + " shows no text");
  return text->text() == check.text ? true : Fail(check, "the text is " + Quoted(text->text()));
}

bool ReplayPlayer::ExpectInside(const ReplayStep& check) {
  Node* node = FindNode(check.node);
  if (!node) return Fail(check, "there is no node " + Quoted(check.node));
  if (!node->ActiveInHierarchy()) return Fail(check, "the node " + Quoted(node->Path()) + " is hidden");
  const RectF r = node->Rect();
  const Vec2 canvas = Screen::Size();
  // On a canvas 1280 wide, a corner at 1280.4 passes and one at 1280.6 fails.
  constexpr float kSlack = 0.5f;  // rounding of the layout
  for (Vec2 corner :
       {Vec2(r.x, r.y), Vec2(r.x + r.w, r.y), Vec2(r.x, r.y + r.h), Vec2(r.x + r.w, r.y + r.h)}) {
    const Vec2 at = node->LocalToScreen(corner);
    if (at.x < -kSlack || at.y < -kSlack || at.x > canvas.x + kSlack || at.y > canvas.y + kSlack)
      return Fail(check,
                  "its corner " + FormatPoint(at) + " lies off the " + FormatPoint(canvas) + " canvas");
  }
  return true;
}

// Every shown node with a rectangle, in drawing order, as "PATH<TAB>X Y W H" in canvas
// pixels (the rectangle's bounds on the canvas): where to tap, what to check.
bool ReplayPlayer::DumpNodes(const ReplayStep& check) {
  std::FILE* file = std::fopen(check.text.c_str(), "w");
  if (!file) return Fail(check, "cannot write " + Quoted(check.text));
  std::function<void(const Node&)> write = [&](const Node& node) {
    // Leaves out the whole subtree, whereas a node with an empty rectangle loses its own line but
    // still has its children visited.
    if (!node.ActiveInHierarchy()) return;
    const RectF r = node.Rect();
    if (r.w > 0 && r.h > 0) {
      // Starts inside out, so the first corner replaces both ends.
      Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
      for (Vec2 c :
           {Vec2(r.x, r.y), Vec2(r.x + r.w, r.y), Vec2(r.x, r.y + r.h), Vec2(r.x + r.w, r.y + r.h)}) {
        const Vec2 at = node.LocalToScreen(c);
        lo = {std::min(lo.x, at.x), std::min(lo.y, at.y)};
        hi = {std::max(hi.x, at.x), std::max(hi.y, at.y)};
      }
      std::fprintf(file, "%s\t%.0f %.0f %.0f %.0f\n", node.Path().c_str(), static_cast<double>(lo.x),
                   static_cast<double>(lo.y), static_cast<double>(hi.x - lo.x),
                   static_cast<double>(hi.y - lo.y));
    }
    for (const auto& child : node.Children()) write(*child);
  };
  SceneManager& scenes = SceneManager::Get();
  for (const Scene* scene : {&scenes.ActiveScene(), &scenes.PersistentScene()})
    for (const auto& root : scene->Roots()) write(*root);
  // Closing flushes the buffered lines, so a full disk may show up only here.
  const bool written = std::fclose(file) == 0;
  return written ? true : Fail(check, "cannot write " + Quoted(check.text));
}

// Returns false so that a caller can return it directly. Later failures are ignored, as they may
// just follow from the first.
bool ReplayPlayer::Fail(const ReplayStep& step, const std::string& why) {
  if (failure_.empty()) {
    const std::string when =
        finishing_ ? "once the game had stopped" : "after frame " + std::to_string(frameNow_());
    failure_ =
        "replay line " + std::to_string(step.line) + " (" + step.source + ") failed " + when + ": " + why;
    log::Error(failure_);
  }
  return false;
}

// "Menu/Play/Label" looks for nodes named Menu at any depth, then for "Play/Label" below them. A
// Menu without that path is passed over for the next one. The first shown result wins, with the
// active scene ahead of the persistent one; otherwise the first hidden result is returned.
Node* ReplayPlayer::FindNode(const std::string& path) {
  const auto slash = path.find('/');
  const std::string first = path.substr(0, slash);
  const std::string rest = slash == std::string::npos ? std::string() : path.substr(slash + 1);
  SceneManager& scenes = SceneManager::Get();
  std::vector<Node*> named;
  for (const Scene* scene : {&scenes.ActiveScene(), &scenes.PersistentScene()})
    for (const auto& root : scene->Roots()) CollectNamed(*root, first, named);
  Node* hidden = nullptr;
  for (Node* candidate : named) {
    Node* node = rest.empty() ? candidate : candidate->Find(rest);
    if (!node) continue;
    if (node->ActiveInHierarchy()) return node;
    if (!hidden) hidden = node;
  }
  return hidden;
}

}  // namespace engine
