#!/usr/bin/env bash
# Builds the unit tests with AddressSanitizer and UndefinedBehaviorSanitizer
# (GCC; float-cast-overflow added, which GCC's undefined set leaves out) into
# build-asan/, without the benchmarks and the fuzz seed writer, and runs them.
# A report in the program's code stops the test that made it, and the test
# fails. Needs the packages ./test.sh installs.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)
flags="-fsanitize=address,undefined -fsanitize=float-cast-overflow -fno-omit-frame-pointer"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKX_BENCHMARKS=OFF \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build build-asan -j "$jobs"

export QTWEBENGINE_DISABLE_SANDBOX=1 QT_QPA_PLATFORM=offscreen
# Memory errors and undefined behaviour; leaks are not looked for.
asan=halt_on_error=1:detect_leaks=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
# The browser engine frees one of its own objects with a sized delete of the
# wrong size (in WebContentsAdapter's destructor). This runtime cannot
# suppress that kind of report by function, so the one test that drives the
# engine runs without the size check; every other test keeps it.
engine='^WebBrowser\.'
ASAN_OPTIONS=$asan ctest --test-dir build-asan --output-on-failure -j "$jobs" --timeout 300 -E "$engine"
ASAN_OPTIONS=$asan:new_delete_type_mismatch=0 ctest --test-dir build-asan --output-on-failure --timeout 300 -R "$engine"
