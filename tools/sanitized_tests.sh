#!/usr/bin/env bash
# Builds the unit tests with AddressSanitizer and UndefinedBehaviorSanitizer
# (GCC; float-cast-overflow added, which GCC's undefined set leaves out) into
# build-asan/, without the benchmarks and the fuzz seed writer, and runs them
# all. A report in the program's code stops the test that made it, and the
# test fails. Needs the packages ./test.sh installs.
#
# KX_JOBS sets the build and test parallelism (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=${KX_JOBS:-$(nproc)}
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1 CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-20G}
flags="-fsanitize=address,undefined -fsanitize=float-cast-overflow -fno-omit-frame-pointer"
# -O1 and line tables only: about half the compile and link time of -O2 -g,
# and reports still name file and line.
opt="-O1 -g1 -DNDEBUG"
started=$(date +%s)
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKX_BENCHMARKS=OFF \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="$opt" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$opt" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build build-asan -j "$jobs"
built=$(date +%s)

export QTWEBENGINE_DISABLE_SANDBOX=1 QT_QPA_PLATFORM=offscreen
# Memory errors and undefined behaviour; leaks are not looked for.
asan=halt_on_error=1:detect_leaks=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
# The browser engine frees one of its own objects with a sized delete of the
# wrong size (in WebContentsAdapter's destructor). This runtime cannot
# suppress that kind of report by name (its suppressions reach only reports
# made inside interceptors, and the engine's frames carry no names), so the
# browser's own test, the only one that meets the report, runs without the
# size check; every other test keeps it (the start-up and online-support
# tests, which also start the engine, pass with it).
engine='^WebBrowser\.'
status=0
ASAN_OPTIONS=$asan ctest --test-dir build-asan --output-on-failure -j "$jobs" --timeout 300 \
  -E "$engine" || status=1
ASAN_OPTIONS=$asan:new_delete_type_mismatch=0 ctest --test-dir build-asan --output-on-failure -j "$jobs" \
  --timeout 300 -R "$engine" || status=1
finished=$(date +%s)
echo "sanitized tests: build $((built - started)) s, tests $((finished - built)) s"
exit $status
