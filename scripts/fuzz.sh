#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, -DSOLITAIRE_FUZZ=ON, in build-fuzz/ or
# $FUZZ_BUILD_DIR) and runs every one of them at once for SECONDS seconds (default 60).
# Seeds: the committed corpus in fuzz/corpus/<target> (each past finding is an entry)
# and the shipped files each target reads. Exits non-zero when any target crashed,
# leaked, timed out or ran out of memory; the input that did it is left in
# build-fuzz/findings/<target>/ and named in the output.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
build="${FUZZ_BUILD_DIR:-$root/build-fuzz}"
jobs="${FUZZ_BUILD_JOBS:-$(nproc)}"

"$root/scripts/setup-deps.sh"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSOLITAIRE_FUZZ=ON -DSOLITAIRE_BUILD_TESTS=OFF -DSOLITAIRE_BUILD_BENCH=OFF
fi
cmake --build "$build" --parallel "$jobs" --target fuzzers

targets=(fuzz_csv fuzz_format fuzz_command_line fuzz_deal fuzz_deal_tables fuzz_sntp fuzz_layout
         fuzz_localization fuzz_saved_records fuzz_sdk_answers fuzz_game_store)

# Seeds made from the shipped files, in the form each target reads.
seeds="$build/seeds"
rm -rf "$seeds"
python3 - "$root" "$seeds" <<'PY'
import json, os, sys
root, seeds = sys.argv[1], sys.argv[2]
def put(target, name, data):
    os.makedirs(os.path.join(seeds, target), exist_ok=True)
    with open(os.path.join(seeds, target, name), "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode())
def read(path):
    with open(os.path.join(root, path), "rb") as f:
        return f.read()
levels = os.path.join(root, "assets/Levels")
for i, name in enumerate(sorted(n for n in os.listdir(levels) if n.endswith(".csv"))):
    for selector in range(3):
        put("fuzz_csv", f"{name}-{selector}", bytes([selector]) + read(f"assets/Levels/{name}"))
texts = json.loads(read("assets/Localization/Localization.json"))
put("fuzz_localization", "Localization.json", read("assets/Localization/Localization.json"))
for i, row in enumerate(texts["texts"].values()):
    if "{" in row.get("English", ""):
        put("fuzz_format", f"text-{i}", row["English"])
tables = {}
for name in ("dailyLevel", "randomLevel", "levels"):
    table = json.loads(read(f"assets/Levels/{name}.json"))
    keys = list(table)[:40]
    tables[name] = json.dumps({k: table[k] for k in keys})
    for k in keys[:20]:
        put("fuzz_deal", f"{name}-{k}", table[k]["data"])
put("fuzz_deal_tables", "shipped", "\0".join(tables[n] for n in ("dailyLevel", "randomLevel", "levels")))
prefabs = os.path.join(root, "assets/Prefabs")
for folder, _, files in os.walk(prefabs):
    for name in files:
        if name.endswith(".json"):
            put("fuzz_layout", name, read(os.path.relpath(os.path.join(folder, name), root)))
sdk = os.path.join(root, "assets/TesvoSDKConfig")
for name in sorted(os.listdir(sdk)):
    for selector in range(6):
        put("fuzz_sdk_answers", f"{name}-{selector}", bytes([selector]) + read(f"assets/TesvoSDKConfig/{name}"))
PY

findings="$build/findings"
mkdir -p "$findings"
pids=()
for t in "${targets[@]}"; do
  work="$build/corpus/$t"
  mkdir -p "$work" "$findings/$t"
  dirs=("$work")
  [ -d "$root/fuzz/corpus/$t" ] && dirs+=("$root/fuzz/corpus/$t")
  [ -d "$seeds/$t" ] && dirs+=("$seeds/$t")
  # One process per target. A parser input takes milliseconds and a whole-game input a
  # few seconds; the limits are far above that, so a machine busy with other work does
  # not pass for a hang.
  timeout=30
  [ "$t" = fuzz_game_store ] && timeout=120
  (cd "$findings/$t" &&
     ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=0" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
     "$build/fuzz/$t" -max_total_time="$seconds" -timeout="$timeout" -rss_limit_mb=2560 -max_len=1048576 \
       -print_final_stats=1 -artifact_prefix="$findings/$t/" "${dirs[@]}" \
       >"$findings/$t.log" 2>&1) &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  t="${targets[$i]}"
  if wait "${pids[$i]}"; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$findings/$t.log" | grep -o '[0-9]*$' || echo "?")
    echo "fuzz: $t ok ($runs inputs in ${seconds} s)"
  else
    failed=1
    echo "fuzz: $t FAILED; log $findings/$t.log, inputs:" $(ls "$findings/$t")
    grep -m5 -E "ERROR|SUMMARY|runtime error" "$findings/$t.log" || true
  fi
done
exit $failed
