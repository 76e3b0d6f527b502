#!/usr/bin/env bash
# The game in a browser. Installs what is missing (Debian's Emscripten, fonttools,
# Chromium for the tests; the page's npm packages), builds into build-web/ and then:
#   scripts/web.sh [--port N]   serves build-web/site on http://127.0.0.1:N/ (default 8080)
#   scripts/web.sh --test       runs the browser tests (screenshots in build-web/test-shots)
#   scripts/web.sh --bench      measures transfer size, load time and frame cost
#   scripts/web.sh --build      only builds
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${WEB_BUILD_DIR:-$root/build-web}"
mode=serve
port=8080
while [ $# -gt 0 ]; do
  case "$1" in
    --port) port="${2:?--port needs a number}"; shift 2 ;;
    --port=*) port="${1#--port=}"; shift ;;
    --test) mode=test; shift ;;
    --bench) mode=bench; shift ;;
    --build) mode=build; shift ;;
    -h|--help) sed -n '2,8p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "web.sh: unknown option '$1' (try --help)" >&2; exit 2 ;;
  esac
done
case "$port" in ''|*[!0-9]*) echo "web.sh: --port needs a number, not '$port'" >&2; exit 2 ;; esac

# --- what is missing ---
packages=(emscripten nodejs npm cmake ninja-build python3-fonttools libstb-dev nlohmann-json3-dev fonts-dejavu-core)
if [ "$mode" = test ] || [ "$mode" = bench ]; then packages+=(chromium fonts-wqy-microhei); fi
missing=()
for p in "${packages[@]}"; do
  # A Node.js from elsewhere (with its own npm) counts as installed.
  if [ "$p" = nodejs ] || [ "$p" = npm ]; then command -v "${p/nodejs/node}" >/dev/null && continue; fi
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
if [ ! -d "$root/web/node_modules/playwright-core" ]; then
  # playwright-core alone: it never downloads a browser; the tests drive Debian's.
  (cd "$root/web" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
fi

# --- build ---
# Debian's Emscripten finds its JavaScript tools (acorn) among Debian's node modules,
# which a Node.js from elsewhere does not search by itself.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
# Its system libraries are built once into its cache; without root that goes to the home.
[ -w /usr/share/emscripten/cache ] || export EM_CACHE="${EM_CACHE:-$HOME/.cache/emscripten}"
if [ ! -f "$build/build.ninja" ]; then
  launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  emcmake cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}"
fi
# The page and what it links; desktop-only tools in the tree stay out of this build.
cmake --build "$build" --parallel "${WEB_JOBS:-$(nproc)}" --target solitaire_web_site

site="$build/site"
case "$mode" in
  build) ;;
  serve) exec node "$root/web/serve.mjs" --root "$site" --port "$port" ;;
  test | bench)
    chromium="$(command -v chromium || command -v chromium-browser || true)"
    [ -n "$chromium" ] || { echo "web.sh: no chromium on PATH" >&2; exit 1; }
    export SOLITAIRE_SITE="$site" SOLITAIRE_CHROMIUM="$chromium" SOLITAIRE_SHOTS="$build/test-shots"
    cd "$root/web"
    if [ "$mode" = test ]; then
      exec node --test --test-concurrency=1 tests/
    else
      exec node bench/bench.mjs
    fi
    ;;
esac
