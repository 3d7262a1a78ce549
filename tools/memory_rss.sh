#!/usr/bin/env bash
# Usage: tools/memory_rss.sh [BUILD_DIR]
# The program's resident memory against the size of its frame, as the README
# reports it: the installed program (BUILD_DIR, default build) on an X server
# of its own (Xvfb, a 3840 x 2160 screen, no window manager) against the test
# server, logged in on the default page; the frame is sized to 1024 x 720,
# 1600 x 1000 and 3840 x 2160 with xdotool, and 15 s after each the resident
# set is printed (with its anonymous and shared parts), and the bytes it grew
# by per pixel the frame gained over 1024 x 720.
set -uo pipefail
cd "$(dirname "$0")/.."
top=$PWD
build=${1:-build}
work=$(mktemp -d "${TMPDIR:-/tmp}/kestrix-rss.XXXXXX")
pids=()
finish() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null && wait "${pids[i]}" 2>/dev/null; done
  rm -rf "$work"
}
trap finish EXIT
source tools/e2e/lib.sh
Xvfb -displayfd 3 -screen 0 3840x2160x24 -nolisten tcp 3> "$work/display" 2> "$work/xvfb.log" &
pids+=($!)
poll 20 test -s "$work/display" || { echo "the X server did not start" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$work/display")"
root=$work/root
serve_tree "$top" "$build" "$root" "$work" > /dev/null || exit 1
mkdir -p "$work/data" "$work/runtime" && chmod 700 "$work/runtime"
(cd "$root/bin" && XDG_DATA_HOME=$work/data XDG_RUNTIME_DIR=$work/runtime QT_QPA_PLATFORM=xcb \
   QTWEBENGINE_DISABLE_SANDBOX=1 exec ./kestrix) > "$work/kestrix.log" 2>&1 &
program=$!
pids+=($program)
window() { xdotool search --all --onlyvisible --pid "$program" --name "$1" 2>/dev/null | head -n 1; }
login=''
poll 60 eval 'login=$(window "^连接至服务器$"); [ -n "$login" ]' || { echo "no login dialog" >&2; exit 1; }
xdotool key --window "$login" Return
frame=''
poll 60 eval 'frame=$(window "^Kestrix"); [ -n "$frame" ]' || { echo "no main window after the login" >&2; exit 1; }
# The system messages the test server has for the user come up; Esc closes them.
messages=''
poll 30 eval 'messages=$(window "^系统消息$"); [ -n "$messages" ]'
for _ in 1 2 3 4 5; do
  [ -z "$(window '^系统消息$')" ] && break
  xdotool windowfocus "$messages" 2>/dev/null
  xdotool key --window "$messages" Escape
  sleep 1
done
base=''
for size in "1024 720" "1600 1000" "3840 2160"; do
  read -r width height <<< "$size"
  xdotool windowsize "$frame" "$width" "$height"
  xdotool windowmove "$frame" 0 0
  sleep 15
  rss=$(awk '/^VmRSS/ {print $2}' "/proc/$program/status")
  parts=$(grep -E '^Rss(Anon|Shmem)' "/proc/$program/status" | tr -s ' \t' ' ' | tr '\n' ' ')
  beyond=''
  if [ -z "$base" ]; then
    base="$rss $((width * height))"
  else
    read -r base_rss base_pixels <<< "$base"
    beyond=$(awk -v r="$rss" -v b="$base_rss" -v p=$((width * height)) -v q="$base_pixels" \
      'BEGIN { printf ", %.1f bytes a pixel beyond 1024 x 720", (r - b) * 1024 / (p - q) }')
  fi
  echo "${width} x ${height}: RSS $((rss / 1024)) MB ($parts)$beyond"
done
