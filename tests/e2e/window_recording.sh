#!/usr/bin/env bash
# A game played in a real window (on a virtual X display, driven by synthetic mouse and
# key events) and recorded with --record plays back headless with --replay, and in a
# window again, to the same final table and records: every run must leave the same store.
#   window_recording.sh GAME OUT_FOLDER NOW SEED
# Exits 77 (skipped) when Xvfb or xdotool is missing.
set -euo pipefail

if [ "${1:-}" != "--on-display" ]; then
  for tool in xvfb-run Xvfb xdotool xauth; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed (scripts/setup-deps.sh)"; exit 77; }
  done
  exec xvfb-run -a -s "-screen 0 1000x1600x24" "$0" --on-display "$@"
fi
shift
game="$1" out="$2" now="$3" seed="$4"
rm -rf "$out"
mkdir -p "$out/window" "$out/headless"
recording="$out/window.replay"

# The window run: the player's moves as the window system delivers them.
SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$game" --size 720x1280 --now "$now" --seed "$seed" \
  --record "$recording" --data-dir "$out/window/data" --dump-store "$out/window/store.txt" \
  >"$out/window/out.txt" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT

window=$(timeout 30 xdotool search --sync --onlyvisible --pid "$pid" | head -n 1)
[ -n "$window" ] || { echo "the game's window never appeared"; exit 1; }
# The game's frame count, read from the recording: a small mouse motion is written down
# with the frame that took it. Waiting in frames, not seconds, keeps the moves apart on
# a slow machine too.
frame_now() {
  xdotool mousemove --window "$window" 700 $((600 + RANDOM % 40))
  sleep 0.05
  local last
  last=$(grep -o '^@[0-9]*' "$recording" | tail -n 1)
  echo "${last#@}"
}
wait_frames() {
  local target=$(($(frame_now) + $1)) tries=0 now
  while now=$(frame_now) && [ "${now:-0}" -lt "$target" ]; do
    tries=$((tries + 1))
    [ "$tries" -lt 3000 ] || { echo "the game stopped counting frames at ${now:-0}"; exit 1; }
  done
}
click() { xdotool mousemove --window "$window" "$1" "$2" click 1; wait_frames 45; }
drag() {
  xdotool mousemove --window "$window" "$1" "$2" mousedown 1
  for step in 1 2 3 4 5 6 7 8; do
    xdotool mousemove --window "$window" $(($1 + ($3 - $1) * step / 8)) $(($2 + ($4 - $2) * step / 8))
    sleep 0.03
  done
  xdotool mouseup 1
  wait_frames 45
}
wait_frames 200  # the deal has landed
click 50 340            # a tap sends the ace of spades home
drag 257 380 360 420    # the eight of clubs dragged onto the nine of diamonds
click 668 160           # the stock deals a card
xdotool key --window "$window" ctrl+z  # and it goes back
wait_frames 45
click 668 160
click 668 160
kill -TERM "$pid"       # the window system's quit request
wait "$pid" || { echo "the window run failed:"; tail -n 20 "$out/window/out.txt"; exit 1; }
trap - EXIT

grep -q '^@[0-9]* down ' "$recording" || { echo "no pointer press was recorded"; exit 1; }
grep -q '^@[0-9]* key ctrl+z' "$recording" || { echo "the key was not recorded"; exit 1; }
grep -q '^@[0-9]* quit' "$recording" || { echo "the quit was not recorded"; exit 1; }
grep -q '"moves":[1-9]' "$out/window/store.txt" || { echo "the window run made no move"; exit 1; }

# The same recording, headless.
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$game" --headless --replay "$recording" \
  --data-dir "$out/headless/data" --dump-store "$out/headless/store.txt" >"$out/headless/out.txt" 2>&1 ||
  { echo "the headless replay failed:"; grep replay "$out/headless/out.txt" | tail -n 5; exit 1; }

if ! diff "$out/window/store.txt" "$out/headless/store.txt"; then
  echo "the headless replay left another store than the window run (above: window <, headless >)"
  exit 1
fi

# And in a window again, with the real mouse clicking the stock meanwhile: a replay
# takes none of the window's own input.
mkdir -p "$out/replayed"
SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$game" --replay "$recording" --data-dir "$out/replayed/data" \
  --dump-store "$out/replayed/store.txt" >"$out/replayed/out.txt" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT
window=$(timeout 30 xdotool search --sync --onlyvisible --pid "$pid" | head -n 1)
for _ in $(seq 12); do
  sleep 0.5
  xdotool mousemove --window "$window" 668 160 click 1 2>/dev/null || break
done
wait "$pid" || { echo "the replay in a window failed:"; grep replay "$out/replayed/out.txt" | tail -n 5; exit 1; }
trap - EXIT
if ! diff "$out/window/store.txt" "$out/replayed/store.txt"; then
  echo "the replay in a window left another store than the recorded run (above: recorded <, replayed >)"
  exit 1
fi
echo "recorded, headless and window replays left the same store ($(wc -l <"$out/window/store.txt") keys)"
