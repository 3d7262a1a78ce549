#!/bin/sh
# Builds the fuzz targets with clang into build-fuzz/ and runs each one for a
# bounded time. Exits non-zero when a target reports a crash, a sanitizer
# finding or a hang.
#
# Usage: fuzz/run.sh [seconds per target]     (default 30)
set -eu
seconds=${1:-30}
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-fuzz

CC=clang CXX=clang++ cmake -S "$root/fuzz" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
if ! cmake --build "$build" -j 4 >"$build/build.log" 2>&1; then
  tail -n 40 "$build/build.log" >&2
  exit 1
fi

status=0
for target in "$build"/*_fuzz; do
  name=$(basename "$target")
  corpus=$build/corpus/$name
  seeds=$root/fuzz/corpus/$name
  log=$build/$name.log
  mkdir -p "$corpus"
  [ -d "$seeds" ] || seeds=
  # The smallest page file the reader takes is past libFuzzer's default length.
  limit=
  [ "$name" = page_file_fuzz ] && limit=-max_len=65536
  if "$target" -max_total_time="$seconds" -timeout=10 -artifact_prefix="$build/$name-" $limit \
       "$corpus" $seeds >"$log" 2>&1 &&
     ! grep -q -e "ERROR: " -e "runtime error:" "$log"; then
    echo "$name: ok ($(grep -o 'Done [0-9]* runs' "$log" || echo 'no run count'))"
  else
    echo "$name: FAILED, see $log" >&2
    tail -n 30 "$log" >&2
    status=1
  fi
done
exit $status
