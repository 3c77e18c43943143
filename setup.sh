#!/usr/bin/env bash
# Installs what is missing (Debian packages), builds the game and its content
# pack, then plays or tests.
#   ./setup.sh play [game options]   set up, build and start the game
#   ./setup.sh test                  set up, build and run the whole test suite
#   ./setup.sh build                 set up and build only
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(
  build-essential cmake pkg-config
  libsdl2-dev libsdl2-mixer-dev zlib1g-dev xvfb xdotool openbox
  libavformat-dev libavcodec-dev libswscale-dev libavutil-dev
  libgtest-dev libbenchmark-dev libenet-dev libxxhash-dev libminiupnpc-dev libnatpmp-dev
  miniupnpd miniupnpd-nftables nftables iproute2
  libswresample-dev flite
  python3 python3-cairo python3-gi python3-gi-cairo gir1.2-pango-1.0 python3-numpy
  fonts-dejavu-core fonts-dejavu-extra espeak-ng sox ffmpeg fluidsynth fluid-soundfont-gm
  clang libclang-rt-14-dev
  desktop-file-utils appstream lintian dpkg-dev file man-db
  iproute2 nftables
)

install_missing() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Parallel compiles: one per core, but no more than the free memory holds.
# The largest test file takes about 0.65 GB to compile (1.25 GB with the
# sanitizers), so each job is given 1.3 GB; JOBS=N overrides.
jobs() {
  local cores mem_kb by_memory
  cores=$(nproc)
  mem_kb=$(awk '/^MemAvailable:/ {print $2}' /proc/meminfo 2>/dev/null || true)
  [ -n "${JOBS:-}" ] && { echo "$JOBS"; return; }
  [ -z "$mem_kb" ] && { echo "$cores"; return; }
  by_memory=$((mem_kb / (1300 * 1024)))
  [ "$by_memory" -lt 1 ] && by_memory=1
  if [ "$by_memory" -lt "$cores" ]; then
    echo "setup: $by_memory parallel jobs, not $cores: $((mem_kb / 1024)) MiB of memory free, about 1300 MiB a compile" >&2
    echo "$by_memory"
  else
    echo "$cores"
  fi
}

build() {
  local dir=${BUILD_DIR:-build}
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo ${CMAKE_ARGS:-} >/dev/null
  cmake --build "$dir" -j"$(jobs)"
}

cmd=${1:-play}
[ $# -gt 0 ] && shift
case "$cmd" in
  play|test|build) ;;
  *) echo "usage: $0 [play|test|build]" >&2; exit 2 ;;
esac
install_missing
build
case "$cmd" in
  play) exec "${BUILD_DIR:-build}/game/tagfight" "$@" ;;
  test) cd "${BUILD_DIR:-build}" && ctest --output-on-failure -j"$(nproc)" "$@" ;;
  build) ;;
  *) echo "usage: $0 [play|test|build]" >&2; exit 2 ;;
esac
