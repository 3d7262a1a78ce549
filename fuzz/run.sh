#!/usr/bin/env bash
# Builds the fuzz targets with clang into build-fuzz/ and runs each one for a
# bounded time. Exits non-zero when a target reports a crash, a sanitizer
# finding or a hang.
#
# Usage: fuzz/run.sh [seconds per target]
# Without seconds, the targets share 120 seconds of every core (KX_JOBS or all
# of them), each running between 15 and 60 seconds: about two minutes of wall
# clock on any machine while there are no more targets than that allows.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-fuzz

jobs=${KX_JOBS:-$(nproc)}
CC=clang CXX=clang++ cmake -S "$root/fuzz" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
if ! cmake --build "$build" -j "$jobs" >"$build/build.log" 2>&1; then
  tail -n 40 "$build/build.log" >&2
  exit 1
fi

if [ -n "${1:-}" ]; then
  seconds=$1
else
  targets=$(ls "$build"/*_fuzz | wc -l)
  seconds=$((120 * jobs / targets))
  [ "$seconds" -ge 15 ] || seconds=15
  [ "$seconds" -le 60 ] || seconds=60
fi

# Runs one target for its time; leaves "ok ..." or "FAILED" in <name>.result.
run_target() {
  target=$1
  name=$(basename "$target")
  corpus=$build/corpus/$name
  seeds=$root/fuzz/corpus/$name
  log=$build/$name.log
  mkdir -p "$corpus"
  [ -d "$seeds" ] || seeds=
  # Lengths that fit a real input: the smallest page file the reader takes is
  # past libFuzzer's default length, the cache and user files are up to tens
  # of kilobytes, a reply part up to 65,535 bytes (two whole parts after the
  # two request choices), the relay's line and answer a few hundred.
  case $name in
    page_file_fuzz | cache_files_fuzz | user_files_fuzz | rich_text_fuzz) limit=-max_len=65536 ;;
    reply_dispatch_fuzz) limit=-max_len=131086 ;;
    account_relay_fuzz) limit=-max_len=1024 ;;
    *) limit= ;;
  esac
  if "$target" -max_total_time="$seconds" -timeout=10 -artifact_prefix="$build/$name-" $limit \
       "$corpus" $seeds >"$log" 2>&1 &&
     ! grep -q -e "ERROR: " -e "runtime error:" "$log"; then
    echo "ok ($(grep -o 'Done [0-9]* runs' "$log" || echo 'no run count'))" >"$build/$name.result"
  else
    echo FAILED >"$build/$name.result"
  fi
}

# Each target runs on one core: as many at once as there are cores, the next
# starting as soon as one ends.
running=0
for target in "$build"/*_fuzz; do
  rm -f "$build/$(basename "$target").result"
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  run_target "$target" &
  running=$((running + 1))
done
wait

status=0
for target in "$build"/*_fuzz; do
  name=$(basename "$target")
  result=$(cat "$build/$name.result" 2>/dev/null || echo FAILED)
  if [ "$result" = FAILED ]; then
    echo "$name: FAILED, see $build/$name.log" >&2
    tail -n 30 "$build/$name.log" >&2
    status=1
  else
    echo "$name: $result"
  fi
done
exit $status
