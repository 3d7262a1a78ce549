#!/usr/bin/env bash
# Sets up what the build needs, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")"

tools/install_packages.sh

jobs=$(nproc)
# Compiler cache keyed on paths relative to the checkout, so that every clone
# on this machine shares it; room for this build and the sanitized one.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1 CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-20G}
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
# The embedded browser engine cannot use its sandbox as root.
export QTWEBENGINE_DISABLE_SANDBOX=1
QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure -j "$jobs" --timeout 120

# The code that reads bytes from outside (decoders, frame cutter, formula compiler, reply and real-time
# record handlers), under libFuzzer with sanitizers, for a bounded time each.
sh fuzz/run.sh "${FUZZ_SECONDS:-30}"
