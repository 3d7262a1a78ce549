#!/usr/bin/env bash
# Times the test command as CI runs it on a small machine: a clean clone of the
# current commit, an empty compiler cache, the run pinned to the cores given
# (default: the last two). Prints the wall clock of the whole run and test.sh's
# own split (build, tests, fuzz). The machine should be otherwise idle.
#
# Usage: tools/ci_time.sh [cores]      e.g. tools/ci_time.sh 6,7
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
last=$(($(nproc) - 1))
cores=${1:-$((last - 1)),$last}

work=$(mktemp -d "${TMPDIR:-/tmp}/kestrix-ci-time.XXXXXX")
git clone -q "$root" "$work/clone"
mkdir "$work/ccache"
echo "timing $(git -C "$work/clone" log --oneline -1) on cores $cores in $work"
started=$(date +%s)
status=0
(cd "$work/clone" && CCACHE_DIR="$work/ccache" taskset -c "$cores" bash .ci/run) >"$work/run.log" 2>&1 || status=$?
finished=$(date +%s)
tail -n 3 "$work/run.log"
echo "exit $status, $(((finished - started) / 60)) min $(((finished - started) % 60)) s in all; log: $work/run.log"
exit $status
