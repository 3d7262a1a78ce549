#!/usr/bin/env bash
# Builds the fuzz targets with clang into build-fuzz/ and runs each one for a
# bounded time. Exits non-zero when a target reports a crash, a sanitizer
# finding or a hang.
#
# Usage: fuzz/run.sh [seconds per target]
# Without seconds, the targets share 120 seconds of every core (KX_JOBS or all
# of them), each running between 15 and 60 seconds: about two minutes of wall
# clock on any machine while there are no more targets than that allows.
# Before that, each target with a list in fuzz/reach/ runs over its seeds
# alone and must reach every name listed with a count above 0 (reach.h).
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

# Runs the target over its checked-in seeds once, noting what it reaches;
# prints each name of fuzz/reach/<name> it did not reach with a count above 0.
unreached() {
  target=$1
  name=$(basename "$target")
  expected=$root/fuzz/reach/$name
  [ -f "$expected" ] || return 0
  log=$build/$name.reach.log
  KX_FUZZ_REACH=1 "$target" "$root/fuzz/corpus/$name"/* >"$log" 2>&1 || echo "(the run over the seeds failed)"
  while read -r reader; do
    [ -n "$reader" ] || continue
    grep -q "^reached $reader [1-9]" "$log" || echo "$reader"
  done <"$expected"
}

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
  # past libFuzzer's default length, the cache, market and user files are up
  # to tens of kilobytes, a reply part up to 65,535 bytes (two whole parts
  # after the two request choices), the relay's line and answer a few
  # hundred. Where the limit is far past the seeds, inputs may grow to it at
  # once (-len_control=0): libFuzzer otherwise grows them from the longest
  # seed by a few bytes at a time, which a run this short never takes far.
  case $name in
    page_file_fuzz | cache_files_fuzz | user_files_fuzz | market_files_fuzz | rich_text_fuzz)
      limit="-max_len=65536 -len_control=0" ;;
    reply_dispatch_fuzz) limit="-max_len=131086 -len_control=0" ;;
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

status=0
for target in "$build"/*_fuzz; do
  missing=$(unreached "$target")
  if [ -n "$missing" ]; then
    echo "$(basename "$target"): its seeds did not reach:" $missing "(see $build/$(basename "$target").reach.log)" >&2
    status=1
  fi
done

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
