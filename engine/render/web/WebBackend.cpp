/*
 * Connects the engine to the page through C functions: Create opens the canvas and takes its size,
 * PollEvent turns the page's numbers into one InputEvent per call, and RunWebFrameLoop hands the
 * page a function to call for each frame. A resize travels through PollEvent into both the backend
 * and its renderer, so the two sizes stay equal. The clock is the browser's, converted to seconds.
 */
#include "engine/render/web/WebBackend.h"

#include <emscripten.h>

#include <iterator>

#include "engine/base/Log.h"

extern "C" {
int web_canvas_open(int* sizeOut);
int web_canvas_poll(int* ints, float* floats);
void web_loop_start(double (*frame)());
}

namespace engine {
namespace {

// The page's key numbers (canvas.js keyFor).
Key KeyFor(int code) {
  static constexpr Key kKeys[] = {Key::Unknown, Key::Escape, Key::Back, Key::Z,    Key::H,
                                  Key::N,       Key::F2,     Key::Enter, Key::Space};
  // Code 3 gives Key::Z; zero, negative and too large codes give Key::Unknown, so the table is
  // never read out of bounds.
  return code > 0 && code < static_cast<int>(std::size(kKeys)) ? kKeys[code] : Key::Unknown;
}

}  // namespace

std::unique_ptr<WebBackend> WebBackend::Create(const BackendOptions&) {
  int size[2] = {0, 0};
  if (!web_canvas_open(size)) {
    log::Error("render: the page has no canvas with a 2D context");
    return nullptr;
  }
  log::Info("render: canvas " + std::to_string(size[0]) + "x" + std::to_string(size[1]));
  return std::unique_ptr<WebBackend>(
      new WebBackend(Vec2(static_cast<float>(size[0]), static_cast<float>(size[1]))));
}

bool WebBackend::PollEvent(InputEvent& event) {
  int ints[4] = {};
  float floats[2] = {};
  if (!web_canvas_poll(ints, floats)) return false;
  event = InputEvent{};
  // The page's numbering (canvas.js): pointer down, up, move, key, resize, hidden, shown.
  static constexpr InputEvent::Type kTypes[] = {
      InputEvent::Type::PointerDown, InputEvent::Type::PointerUp, InputEvent::Type::PointerMove,
      InputEvent::Type::KeyDown,     InputEvent::Type::WindowResized, InputEvent::Type::Paused,
      InputEvent::Type::Resumed};
  if (ints[0] < 0 || ints[0] >= static_cast<int>(std::size(kTypes))) return false;
  event.type = kTypes[ints[0]];
  event.pointerId = ints[1];
  event.key = KeyFor(ints[2]);
  event.modifiers = KeyModifiers{(ints[3] & 1) != 0, (ints[3] & 2) != 0, (ints[3] & 4) != 0};
  event.position = Vec2(floats[0], floats[1]);
  if (event.type == InputEvent::Type::WindowResized) {
    // A resize carries the new size in the position floats. Passing it on also makes the renderer
    // refuse partial frames until a whole one is drawn.
    event.size = event.position;
    size_ = event.size;
    renderer_.SetOutputSize(size_);
  }
  return true;
}

double WebBackend::MonotonicSeconds() const {
  return emscripten_get_now() / 1000.0;
}

namespace {
// Kept at file scope because the page takes a plain function pointer, which cannot carry captures.
std::function<double()> g_frame;
double RunOneFrame() {
  return g_frame ? g_frame() : -1;
}
}  // namespace

void RunWebFrameLoop(std::function<double()> frame) {
  // Must be set before the loop starts: without it RunOneFrame returns -1, the stop value.
  g_frame = std::move(frame);
  web_loop_start(&RunOneFrame);
}

}  // namespace engine
