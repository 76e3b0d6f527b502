#!/usr/bin/env bash
# Kill test: plays the real game headless with the random player (random_play, built
# with the tests) on a store in a data folder, kills it with SIGKILL N times (default
# 20) — at random instants and, every other time, at the K-th disk sync (fsync or
# fdatasync, through strace) — and restarts it each time on the same folder. After every
# kill it checks that the store passes SQLite's integrity check and was not moved
# aside, that the saved table holds 52 distinct cards in a position the rules can reach,
# and that the games played and won never went backwards. Prints the number of losses
# (kills after which a check failed) and exits non-zero when there was any.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
kills="${1:-20}"
build="${BUILD_DIR:-$root/build}"
player="$build/tests/reliability/random_play"
[ -x "$player" ] || { echo "kill-test: $player is missing; build the tests first (scripts/build.sh)" >&2; exit 2; }
command -v strace >/dev/null || { echo "kill-test: strace is missing (scripts/setup-deps.sh installs it)" >&2; exit 2; }

data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy RANDOM_PLAY_WIN_CHANCE="${RANDOM_PLAY_WIN_CHANCE:-0.3}"
losses=0
previous="0 0"

check() {
  python3 - "$data" "$previous" <<'PY'
import json, os, sqlite3, sys
data, previous = sys.argv[1], sys.argv[2].split()
problems = []
if any(name.startswith("store.sqlite.corrupt-") for name in os.listdir(data)):
    problems.append("the store was moved aside")
path = os.path.join(data, "store.sqlite")
values = {}
if os.path.exists(path):
    db = sqlite3.connect(path)
    result = db.execute("PRAGMA integrity_check").fetchone()[0]
    if result != "ok":
        problems.append("integrity check: " + result)
    values = dict(db.execute("SELECT key, value FROM kv").fetchall())
    db.close()

NAMES = ["CardDeck", "CardDraw"] + [f"CardAnchor_{i}" for i in range(7, 14)] + [f"CardSite_{i}" for i in range(4)]

def check_table(prefix, what):
    texts = {n: values.get(prefix + n) for n in NAMES}
    if not any(isinstance(t, str) and t for t in texts.values()):
        return  # no table saved under this name (yet, or cleared at a win)
    cards, seen = 0, set()
    for name, text in texts.items():
        if not isinstance(text, str) or not text:
            continue
        pile = json.loads(text)["cards"]
        for c in pile:
            seen.add((c["suit"], c["rank"]))
        cards += len(pile)
        if name == "CardDeck" and any(c["flip"] for c in pile):
            problems.append(what + ": a face-up card in the stock")
        if name == "CardDraw" and any(not c["flip"] for c in pile):
            problems.append(what + ": a face-down card in the waste")
        if name.startswith("CardSite"):
            for i, c in enumerate(pile):
                if not c["flip"] or c["rank"] != i + 1 or c["suit"] != pile[0]["suit"]:
                    problems.append(what + ": a foundation out of order: " + text)
                    break
        if name.startswith("CardAnchor"):
            for a, b in zip(pile, pile[1:]):
                if a["flip"] and not b["flip"]:
                    problems.append(what + ": a face-down card on a face-up one: " + text)
                    break
    if cards != 52 or len(seen) != 52:
        problems.append(f"{what}: {cards} cards, {len(seen)} distinct")

check_table("SaveHistory_", "the saved game")
check_table("", "the deal")

def total(key, member):
    text = values.get(key)
    try:
        return json.loads(text).get(member, 0) if isinstance(text, str) and text else 0
    except ValueError:
        problems.append(f"{key} is not readable")
        return 0

played = total("draw1ModelStats", "gamePlayed") + total("draw3ModelStats", "gamePlayed")
won = total("draw1ModelStats", "gameWon") + total("draw3ModelStats", "gameWon")
if played < int(previous[0]) or won < int(previous[1]):
    problems.append(f"statistics went backwards: played {previous[0]} -> {played}, won {previous[1]} -> {won}")
for p in problems:
    print("kill-test: LOSS:", p, file=sys.stderr)
print(played, won)
sys.exit(1 if problems else 0)
PY
}

for ((i = 1; i <= kills; i++)); do
  if ((i % 2 == 0)); then
    # At the K-th disk sync of this run: the moment a write is on its way to the disk.
    k=$((RANDOM % 60 + 1))
    how="at sync $k"
    timeout -s KILL 60 strace -f -o /dev/null -e trace=fsync,fdatasync \
      -e inject=fsync,fdatasync:signal=KILL:when="$k" \
      env RANDOM_PLAY_FIRST_SEED="$i" "$player" --data-dir "$data" --endless >/dev/null 2>&1 &
    wait $! 2>/dev/null || true
  else
    delay="$((RANDOM % 5)).$((RANDOM % 10))"
    how="after $delay s"
    RANDOM_PLAY_FIRST_SEED="$i" "$player" --data-dir "$data" --endless >/dev/null 2>&1 &
    pid=$!
    sleep "$delay"
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
  if result="$(check)"; then
    previous="$result"
  else
    losses=$((losses + 1))
    echo "kill-test: kill $i ($how) lost data" >&2
  fi
done
echo "kill-test: $kills kills, $losses losses (games played/won at the end: $previous)"
[ "$losses" -eq 0 ]
