#!/usr/bin/env bash
# Sets up what the build needs, builds everything once with AddressSanitizer and
# UndefinedBehaviorSanitizer into build-asan/ (the program, every test, the benchmarks and the
# fuzz seed writer), runs every test there and the end-to-end scenarios of tools/e2e/, then
# builds the fuzz targets and runs each for a bounded time. A sanitizer report in the program's
# code stops the test that made it, and the test fails. ./run.sh keeps its own optimised build in build/.
#
# KX_JOBS sets the build and test parallelism (default: every core); FUZZ_SECONDS fixes the
# time of each fuzz target (default: fuzz/run.sh's share of a fixed wall-clock budget).
set -euo pipefail
cd "$(dirname "$0")"

tools/install_packages.sh

jobs=${KX_JOBS:-$(nproc)}
# Compiler cache keyed on paths relative to the checkout, so that every clone on this machine
# shares it; the precompiled headers are hashed by content. Its depend mode takes a file's headers
# from the compiler's own dependency list instead of running the preprocessor first: on an empty
# cache a compile then costs little more than it does uncached (about a third less than in the
# default mode on this machine).
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1 CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-20G} CCACHE_DEPEND=1
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
# The files of one test program must not define one class twice.
python3 tools/test_name_clashes.py
# GCC: its execution character set turns the sources' Chinese literals into GBK, which clang
# cannot. float-cast-overflow is added, which GCC's undefined set leaves out.
flags="-fsanitize=address,undefined -fsanitize=float-cast-overflow -fno-omit-frame-pointer"
# -O1 and line tables only: about half the compile and link time of -O2 -g, and reports still
# name file and line. LLVM's linker links the sanitized test programs several times faster.
opt="-O1 -g1 -DNDEBUG"
started=$(date +%s)
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="$opt" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$opt" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined -fuse-ld=lld" \
  -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined -fuse-ld=lld" >/dev/null
# Files compiled as one unit must not define one file-local function name twice.
python3 tools/unit_names.py build-asan
cmake --build build-asan -j "$jobs"
built=$(date +%s)

export QTWEBENGINE_DISABLE_SANDBOX=1 QT_QPA_PLATFORM=offscreen
# Memory errors and undefined behaviour; leaks are not looked for.
asan=halt_on_error=1:detect_leaks=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
# CTest runs each test suite in one process (cmake/gtest_suites.cmake). Most tests spend their
# time waiting on a socket or the event loop, so twice as many run as there are cores.
tests=$((jobs * 2))
# The browser engine frees one of its own objects with a sized delete of the wrong size (in
# WebContentsAdapter's destructor). This runtime cannot suppress that kind of report by name
# (its suppressions reach only reports made inside interceptors, and the engine's frames carry
# no names), so the tests that close a page, in suites named WebBrowser*, run without the size
# check; every other test keeps it (the start-up and online-support tests, which also start the
# engine but keep their pages, pass with it). TradingHandshake's frame closes its page too.
engine='^(WebBrowser|TradingHandshake)'
status=0
ASAN_OPTIONS=$asan ctest --test-dir build-asan --output-on-failure -j "$tests" -E "$engine" ||
  status=1
ASAN_OPTIONS=$asan:new_delete_type_mismatch=0 ctest --test-dir build-asan --output-on-failure \
  -j "$tests" -R "$engine" || status=1
# Each test program once more, all its tests in one process in a shuffled order: a test that
# leaves process-wide state behind fails here. The seed is printed so that a failing order can be
# replayed (tools/run_whole.sh); KX_TEST_SEED fixes it. The browser's tests stay out: they need the
# relaxed check above and have their own processes there.
seed=${KX_TEST_SEED:-$((RANDOM % 99999 + 1))}
echo "whole runs: --gtest_shuffle --gtest_random_seed=$seed"
whole="test_platform test_foundation test_marketdata test_feed test_shell test_views test_charts test_formula
  test_techchart test_trading test_controls test_tools_testserver test_tools_indexstore"
# A program named here that the build does not hold fails the run instead of being left out.
programs=()
for p in $whole; do
  found=$(find build-asan -maxdepth 3 -type f -executable -name "$p" -print -quit)
  if [ -n "$found" ]; then programs+=("$found"); else echo "whole run: $p was not built"; status=1; fi
done
printf '%s\0' "${programs[@]}" |
  ASAN_OPTIONS=$asan xargs -0 -P "$jobs" -I{} tools/run_whole.sh "$seed" {} \
    "--gtest_filter=-WebBrowser*:TradingHandshake*" || status=1
# The installed program driven with real key events under a window manager (about a minute), then
# the frame's random hand on the same X server with the xcb platform (about a minute and a half).
bash tools/e2e/run.sh build-asan || status=1
tested=$(date +%s)

# The code that reads bytes from outside (decoders, frame cutter, formula compiler, reply and
# real-time record handlers, the file readers), under libFuzzer with sanitizers.
if [ -n "${FUZZ_SECONDS:-}" ]; then bash fuzz/run.sh "$FUZZ_SECONDS"; else bash fuzz/run.sh; fi || status=1
finished=$(date +%s)
echo "build $((built - started)) s, tests $((tested - built)) s, fuzz $((finished - tested)) s"
exit $status
