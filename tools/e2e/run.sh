#!/usr/bin/env bash
# Usage: tools/e2e/run.sh [BUILD_DIR]
# Drives the installed program as a user would, with real key events on an X
# server of its own (Xvfb) under a window manager (openbox): it lays out an
# installation tree from BUILD_DIR (default: build-asan when it holds the
# program, else build), starts the test server on free ports, logs in, and runs
# each scenario below against the running program. Every wait polls for its
# condition with a bound of seconds. Prints one line per scenario and fails
# when any fails; the work folder with the program's log and a picture of the
# screen at each failure is kept then and named. Broken text the program shows
# and forms shown with a control nobody can use fail the run (shown_text.txt). KX_E2E_DISPLAY fixes the X
# display number, KX_E2E_ONLY picks scenarios (random_keys and random_mouse,
# the random runs, only when named there), KX_E2E_KEEP keeps the program up at
# the end (see below), KX_E2E_SHOT_DIR keeps the pictures some scenarios take
# for a person to look at, KX_E2E_FLOOD sets how many posts the flooding
# program makes (other_programs_flood_and_deaf). Then the frame's random hand
# (techchart/kline/tests/frame_hand_test.cpp) runs on the same X server under
# the window manager with the xcb platform, seeded and bounded in time:
# KX_E2E_HAND_SEED (default: a new one each run, printed), KX_E2E_HAND_SECONDS
# (default 45), KX_E2E_HAND=0 leaves it out.
set -uo pipefail
cd "$(dirname "$0")/../.."
top=$PWD
here=$top/tools/e2e

build=${1:-}
if [ -z "$build" ]; then
  build=build
  [ -x build-asan/kestrix ] && build=build-asan
fi
for f in "$build/kestrix" "$build/tools/testserver/kestrix-testserver"; do
  [ -x "$f" ] || { echo "e2e: $f is missing; build first" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/kestrix-e2e.XXXXXX")
pids=()
failed=()
finish() {
  local pid
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    pid=${pids[i]}
    kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  done
  if [ ${#failed[@]} -eq 0 ]; then rm -rf "$work"; else echo "e2e: the program's log, the server's and the pictures are in $work" >&2; fi
}
trap finish EXIT

source "$here/lib.sh"

# The X server picks a free display and tells its number; KX_E2E_DISPLAY fixes the number.
if [ -n "${KX_E2E_DISPLAY:-}" ]; then
  Xvfb ":$KX_E2E_DISPLAY" -screen 0 1600x1000x24 -nolisten tcp 2> "$work/xvfb.log" &
  pids+=($!)
  echo "$KX_E2E_DISPLAY" > "$work/display"
  poll 20 xdpyinfo -display ":$KX_E2E_DISPLAY" >/dev/null || { echo "e2e: the X server did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
else
  Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3> "$work/display" 2> "$work/xvfb.log" &
  pids+=($!)
fi
poll 20 test -s "$work/display" || { echo "e2e: the X server did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$work/display")"
openbox --sm-disable > "$work/openbox.log" 2>&1 &
pids+=($!)
wm_up() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }
poll 20 wm_up || { echo "e2e: the window manager did not start" >&2; exit 1; }

root=$work/root
serve_tree "$top" "$build" "$root" "$work" || { echo "e2e: no test server" >&2; exit 1; }

mkdir -p "$work/data" "$work/runtime" && chmod 700 "$work/runtime"
# The sanitizers' options as test.sh sets them for the web browser's tests:
# the web engine frees one of its own objects with a sized delete of the
# wrong size whenever a page goes (a window closed), which this runtime cannot
# suppress by name, so that one check is off. Any other report ends the
# program, and a report in its log fails the run (see the end).
# Each broken text the program shows and each form it shows with a control
# nobody can use is a line of this file (the test programs fail on the same
# reports); a line there fails the run (see run and the end).
shown=$work/shown_text.txt
: > "$shown"
# start_program LOG: a copy of the program on the tree, in the background.
start_program() {
  (
    cd "$root/bin" &&
      XDG_DATA_HOME=$work/data XDG_RUNTIME_DIR=$work/runtime QT_QPA_PLATFORM=xcb QTWEBENGINE_DISABLE_SANDBOX=1 \
        ASAN_OPTIONS=halt_on_error=1:detect_leaks=0:new_delete_type_mismatch=0 \
        UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 KX_REPORT_BROKEN_TEXT=$shown \
        exec ./kestrix
  ) > "$1" 2>&1 &
}
start_program "$work/kestrix.log"
program=$!
pids+=($program)

# The pictures' comparer, started once.
coproc SHOT { exec python3 "$here/shot.py" serve; }
pids+=($SHOT_PID)

source "$here/steps.sh"
source "$here/scenarios.sh"

# Each scenario starts from the frame with a chart or the quote list active, as
# the one before left it; after one that fails, the recovery puts the frame
# back as the login left it (a failed recovery is a failure of its own).
shown_seen=0
# take_reports: the lines the program added to $shown since the last call, in $reports.
take_reports() {
  local lines
  lines=$(wc -l < "$shown")
  reports=
  [ "$lines" -gt "$shown_seen" ] && reports=$(sed -n "$((shown_seen + 1)),${lines}p" "$shown")
  shown_seen=$lines
}
run() {
  local name=$1 started=$SECONDS passed=1 notices
  notices=$(notices_pushed)
  "$name" || passed=0
  take_reports
  if [ -n "$reports" ]; then
    passed=0
    why=${why:-broken text or an unusable form was shown}
  fi
  if [ $passed = 1 ]; then
    echo "e2e: pass  $name ($((SECONDS - started)) s)"
  else
    echo "e2e: FAIL  $name ($((SECONDS - started)) s): ${why:-}"
    # A notice that came meanwhile may have taken a key of the scenario's.
    [ "$(notices_pushed)" -gt "$notices" ] && echo "e2e:       the real-time link opened anew during it (a notice came)"
    [ -n "$reports" ] && sed 's/^/e2e:       /' <<< "$reports"
    failed+=("$name")
    picture "$name"
    why=
    if ! recover; then
      echo "e2e: FAIL  recovery after $name: ${why:-}"
      failed+=("recovery after $name")
      picture "recovery_after_$name"
    fi
  fi
  why=
}

if ! log_in; then
  echo "e2e: FAIL  log_in: ${why:-}"
  failed+=(log_in)
  picture log_in
  tail -n 30 "$work/kestrix.log" >&2
  exit 1
fi
take_reports
[ -n "$reports" ] && { echo "e2e: the log-in showed broken text or an unusable form:"; sed 's/^/e2e:       /' <<< "$reports"; }
# KX_E2E_ONLY names the scenarios to run (separated by blanks), to look at one alone.
[ -n "${KX_E2E_ONLY:-}" ] && read -r -a scenarios <<< "$KX_E2E_ONLY"
for scenario in "${scenarios[@]}"; do run "$scenario"; done
echo "e2e: the real-time link opened $(notices_pushed) times (once is the login's)"
# KX_E2E_KEEP=SECONDS leaves the program up that long at the end, to look at by hand.
if [ -n "${KX_E2E_KEEP:-}" ]; then
  echo "e2e: the program ($program) stays up on DISPLAY=$DISPLAY for $KX_E2E_KEEP s"
  sleep "$KX_E2E_KEEP"
fi
if ! alive; then tail -n 40 "$work/kestrix.log" >&2; fi
# A sanitizer's report fails the run by name, also one that came after the
# last scenario's checks.
if grep -qE '^(==[0-9]+==ERROR: |SUMMARY: (Address|UndefinedBehavior)Sanitizer)|runtime error: ' "$work/kestrix.log"; then
  echo "e2e: FAIL  sanitizer: the program's log holds a report:"
  grep -m 5 -E '^==[0-9]+==ERROR: |runtime error: |^SUMMARY: ' "$work/kestrix.log"
  failed+=(sanitizer)
fi
# Any report, of the log-in, of a scenario or of the end, fails the run.
if [ -s "$shown" ]; then
  echo "e2e: FAIL  shown text: the program reported broken text or an unusable form:"
  head -n 20 "$shown" | sed 's/^/e2e:       /'
  failed+=("shown text")
fi

# The frame's random hand under the window manager, with real X events: a
# move the X server reports after a warp, the focus the window manager takes
# and gives. The program is closed first, so that the hand's frame is the only
# one on the screen; the test program runs its own server and installation.
# Two runs of it: the long hand with its repaint, at-rest, truth and model
# checks, bounded in time; then the truth's own share (about 10 s).
frame_hand() {
  local program_file seed seconds started log
  program_file=$(find "$build" -maxdepth 3 -type f -executable -name test_techchart -print -quit)
  [ -n "$program_file" ] || { echo "e2e: FAIL  frame_hand: $build holds no test_techchart"; return 1; }
  program_file=$(readlink -f "$program_file")
  seed=${KX_E2E_HAND_SEED:-$((RANDOM % 99999 + 1))}
  seconds=${KX_E2E_HAND_SECONDS:-45}
  log=$work/frame_hand.log
  started=$SECONDS
  echo "e2e: frame hand under xcb: KX_HAND_SEED=$seed, the long hand within $seconds s, then the truth's share"
  # hand FILTER [VARIABLE=VALUE...]: the test program's tests of FILTER on this display.
  hand() {
    local filter=$1
    shift
    (cd "$work" && env QT_QPA_PLATFORM=xcb KX_HAND_SEED="$seed" ASAN_OPTIONS=halt_on_error=1:detect_leaks=0 \
      UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 "$@" \
      timeout --kill-after=20 $((seconds + 180)) "$program_file" --gtest_filter="$filter") >> "$log" 2>&1
  }
  if hand FrameHandTest.EveryViewShowsARepaintAndLeavesNoInputHeldAfterEveryStep KX_HAND_STEPS=1000000 \
      KX_HAND_SECONDS="$seconds" && hand 'FrameTruthHandTest.*'; then
    echo "e2e: pass  frame_hand ($((SECONDS - started)) s)"
    return 0
  fi
  echo "e2e: FAIL  frame_hand ($((SECONDS - started)) s), seed $seed; its log: $log"
  grep -E -A40 'seed [0-9]+, after step' "$log" | head -n 60 | sed 's/^/e2e:       /'
  grep -m 5 -E '^==[0-9]+==ERROR: |runtime error: |^SUMMARY: ' "$log" | sed 's/^/e2e:       /'
  return 1
}
if [ "${KX_E2E_HAND:-1}" != 0 ]; then
  kill "$program" 2>/dev/null && wait "$program" 2>/dev/null
  frame_hand || failed+=(frame_hand)
fi
[ ${#failed[@]} -eq 0 ] || { echo "e2e: failed: ${failed[*]}" >&2; exit 1; }
echo "e2e: every scenario passed"
