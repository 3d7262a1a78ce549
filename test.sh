#!/usr/bin/env bash
# Sets up what the build needs, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")"

packages=(cmake ninja-build g++ clang ccache qt6-base-dev libgl-dev libgtest-dev libgmock-dev
          libbenchmark-dev zlib1g-dev libjpeg-dev fonts-wqy-microhei libclang-rt-14-dev
          qt6-multimedia-dev poppler-utils qt6-webengine-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

jobs=$(nproc)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
# The embedded browser engine cannot use its sandbox as root.
export QTWEBENGINE_DISABLE_SANDBOX=1
QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure -j "$jobs" --timeout 120

# The code that reads bytes from outside (decoders, frame cutter, formula compiler, reply and real-time
# record handlers), under libFuzzer with sanitizers, for a bounded time each.
sh fuzz/run.sh "${FUZZ_SECONDS:-30}"
