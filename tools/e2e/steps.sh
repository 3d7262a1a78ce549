# The steps the scenarios are written in (sourced by run.sh, which sets
# $program, $work and DISPLAY). A step that fails says why in $why.

why=

alive() { kill -0 "$program" 2>/dev/null; }

# Keys as a user types them, one after another.
key() { xdotool key --delay 120 "$@"; }
type_text() { xdotool type --delay 120 "$1"; }

# The program's visible top-level window whose title matches the pattern, or
# nothing.
window() { xdotool search --all --onlyvisible --pid "$program" --name "$1" 2>/dev/null | head -n 1; }
# wait_window PATTERN [SECONDS]: prints the window once it is up.
wait_window() {
  local id=''
  local until=$((SECONDS + ${2:-15}))
  while :; do
    id=$(window "$1")
    [ -n "$id" ] && { echo "$id"; return 0; }
    [ "$SECONDS" -lt "$until" ] || return 1
    alive || return 1
    sleep 0.1
  done
}
no_window() { [ -z "$(window "$1")" ]; }
# Every shown window of the program, menus too (a menu has no title), one id a line.
shown() { xdotool search --all --onlyvisible --pid "$program" --name '' 2>/dev/null | sort; }
# wait_menu BEFORE: a window that is not in the list BEFORE (of shown), the menu
# just opened, is up. wait_menu_gone BEFORE: none is up but those in BEFORE.
new_shown() { [ -n "$(comm -13 <(echo "$1") <(shown))" ]; }
no_new_shown() { ! new_shown "$1"; }
wait_menu() { poll 10 new_shown "$1"; }
wait_menu_gone() { poll 10 no_new_shown "$1"; }

# wait_gone PATTERN [SECONDS]
wait_gone() { poll "${2:-15}" no_window "$1"; }

active() { xdotool getactivewindow 2>/dev/null; }
active_is() { [ "$(active)" = "$1" ]; }
# wait_active WINDOW [SECONDS]
wait_active() { poll "${2:-10}" active_is "$1"; }
active_name() { xdotool getactivewindow getwindowname 2>/dev/null; }

# The window a window is transient for (WM_TRANSIENT_FOR), as a decimal id.
transient_for() {
  local hex
  hex=$(xprop -id "$1" WM_TRANSIENT_FOR 2>/dev/null | sed -n 's/.*window id # \(0x[0-9a-fA-F]*\).*/\1/p')
  [ -n "$hex" ] && echo $((hex))
}
# Whether window A lies above window B in the window manager's stacking.
above() {
  local list a=-1 b=-1 i=0 id
  list=$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*#//; s/,/ /g')
  for id in $list; do
    [ $((id)) -eq "$1" ] && a=$i
    [ $((id)) -eq "$2" ] && b=$i
    i=$((i + 1))
  done
  [ "$a" -ge 0 ] && [ "$b" -ge 0 ] && [ "$a" -gt "$b" ]
}

# shot WINDOW NAME: the window's picture, as $work/NAME.xwd.
shot() { xwd -silent -id "$1" > "$work/$2.xwd"; }
# compare COMMAND ARGUMENTS...: the answer of shot.py, which run.sh keeps
# running as a co-process (SHOT) to answer one command a line.
compare() {
  local reply
  echo "$*" >&"${SHOT[1]}" && read -r -t 60 reply <&"${SHOT[0]}" && echo "$reply"
}
# How many pixel rows of two pictures changed across much of their width; how many pixels changed.
lines_changed() { compare lines "$work/$1.xwd" "$work/$2.xwd"; }
pixels_changed() { compare changed "$work/$1.xwd" "$work/$2.xwd"; }
# wait_changed MEASURE UNIT WINDOW BEFORE AT_LEAST [SECONDS]: the window's
# picture comes to differ from BEFORE by at least that many of MEASURE's units.
wait_changed() {
  local until=$((SECONDS + ${6:-10})) n
  while :; do
    shot "$3" after
    n=$("$1" "$4" after)
    [ "${n:-0}" -ge "$5" ] && return 0
    [ "$SECONDS" -lt "$until" ] || { why="only $n $2 changed"; return 1; }
    sleep 0.2
  done
}
# wait_lines_changed WINDOW BEFORE AT_LEAST [SECONDS]: at least that many rows.
wait_lines_changed() { wait_changed lines_changed rows "$@"; }

# Pictures kept for a failure: the whole screen, and each of the program's
# windows on its own (xwd's picture of the whole screen shows some of the
# program's windows black on Xvfb, though the screen holds their pixels).
picture() {
  local id
  xwd -silent -root > "$work/$1.screen.xwd" 2>/dev/null &&
    compare png "$work/$1.screen.xwd" "$work/$1.png" >/dev/null && rm -f "$work/$1.screen.xwd"
  for id in $(windows); do
    xwd -silent -id "$id" > "$work/$1.$id.xwd" 2>/dev/null &&
      compare png "$work/$1.$id.xwd" "$work/$1.$id.png" >/dev/null && rm -f "$work/$1.$id.xwd"
  done
}

# fail MESSAGE: says why and fails.
fail() { why=$1; return 1; }

# wait_pixels_changed WINDOW BEFORE AT_LEAST [SECONDS]: at least that many pixels.
wait_pixels_changed() { wait_changed pixels_changed pixels "$@"; }

# wait_settled WINDOW NAME [SECONDS]: pictures of the window taken half a
# second apart until they have agreed for two seconds (fewer than 5 rows
# changed across a fifth of their width: a price that ticks in a cell is no
# change, a chart that fills in is), at most SECONDS (20) long; the last
# picture is NAME. A view that has just come up may still be loading (a
# K-line chart shows its newest bar before its history arrives).
wait_settled() {
  local until=$((SECONDS + ${3:-20})) quiet_since=$SECONDS n
  shot "$1" "$2"
  while :; do
    sleep 0.5
    shot "$1" settle_next
    n=$(lines_changed "$2" settle_next)
    mv "$work/settle_next.xwd" "$work/$2.xwd"
    [ "${n:-99}" -lt 5 ] || quiet_since=$SECONDS
    [ $((SECONDS - quiet_since)) -ge 2 ] && return 0
    [ "$SECONDS" -lt "$until" ] || { why="the view keeps changing ($n rows in half a second)"; return 1; }
  done
}

# wait_region_like BEFORE WINDOW X Y WIDTH HEIGHT [SECONDS]: the window's
# picture comes to agree with BEFORE in that rectangle (a window that went
# away from over it repaints), at most SECONDS (5) long.
wait_region_like() {
  local until=$((SECONDS + ${7:-5})) n
  while :; do
    shot "$2" region_now
    n=$(region_changed "$1" region_now "$3" "$4" "$5" "$6")
    [ "${n:-1}" -eq 0 ] && return 0
    [ "$SECONDS" -lt "$until" ] || { why="$n pixels differ"; return 1; }
    sleep 0.2
  done
}

# region_changed BEFORE AFTER X Y WIDTH HEIGHT: how many pixels of that
# rectangle differ between two pictures of one window.
region_changed() { compare region "$work/$1.xwd" "$work/$2.xwd" "$3" "$4" "$5" "$6"; }

# The pointer where it makes nothing light up: the screen's bottom right corner, over the frame's status bar.
pointer_aside() { xdotool mousemove 1599 999; }
