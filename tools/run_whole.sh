#!/usr/bin/env bash
# Usage: tools/run_whole.sh SEED PROGRAM [gtest arguments...]
# Runs every test of one test program in one process, in the shuffled order SEED gives, so that a
# test that leaves process-wide state behind for another fails. The output goes to
# PROGRAM.whole.log beside the program and is shown when the run fails;
# `PROGRAM --gtest_shuffle --gtest_random_seed=SEED` replays the same order.
set -uo pipefail
seed=$1 program=$2
shift 2
log="$program.whole.log"
# Bounded as CTest bounds a suite, so that a test that hangs fails the run instead of holding it.
if timeout --kill-after=30 "${KX_WHOLE_TIMEOUT:-1800}" "$program" --gtest_shuffle --gtest_random_seed="$seed" "$@" >"$log" 2>&1; then
  echo "whole run passed: $(basename "$program")"
  exit 0
fi
echo "whole run FAILED: $program --gtest_shuffle --gtest_random_seed=$seed $*"
grep -E '^\[  FAILED  \]|ERROR: (Address|Undefined)|runtime error' "$log" | sort -u
tail -n 60 "$log"
exit 1
