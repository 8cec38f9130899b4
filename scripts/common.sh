# Shared by run and test: installs what is missing, then configures and builds.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${NUMBERINPUT_BUILD_DIR:-$ROOT/build}"

# Debian 12 packages the project builds, runs and tests with.
PACKAGES=(
  build-essential cmake pkg-config git
  libsqlite3-dev libgtest-dev libgmock-dev libbenchmark-dev
  rime-data-stroke rime-essay libopencc-dev libopencc-data unicode-data libbz2-dev python3-jieba
  rime-data-jyut6ping3
  # Held-out text: read only by the tables' evaluation step, never by the generator.
  debian-reference-zh-cn debian-reference-zh-tw
  libespeak-ng-dev espeak-ng-data libspeechd-dev speech-dispatcher
  ibus libibus-1.0-dev
  fcitx5 libfcitx5core-dev libfcitx5config-dev libfcitx5utils-dev fcitx5-modules-dev dbus
  libgtk-4-dev xvfb xauth x11-utils fonts-wqy-microhei imagemagick
  clang tmux python3
  gettext appstream desktop-file-utils
)

install_missing() {
  local missing=()
  local pkg
  for pkg in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$pkg")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}" >&2
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
}

# build DIR [CMAKE_OPTIONS...] [-- TARGETS...]: configures once, then builds the targets (all
# when none are named).
build() {
  local dir="$1"
  shift
  local options=() targets=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do options+=("$1"); shift; done
  [ $# -gt 0 ] && shift
  targets=("$@")
  if [ ! -f "$dir/CMakeCache.txt" ]; then
    cmake -S "$ROOT" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}" >&2
  fi
  if [ ${#targets[@]} -gt 0 ]; then
    cmake --build "$dir" -j"$(nproc)" --target "${targets[@]}" >&2
  else
    cmake --build "$dir" -j"$(nproc)" >&2
  fi
}
