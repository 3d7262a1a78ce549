# The scenarios run.sh drives, in order (sourced after steps.sh). Each returns
# non-zero with $why set when the program does not do what a user expects.

frame=

# The program's visible top-level windows, one id a line.
windows() { xdotool search --all --onlyvisible --pid "$program" --name '.' 2>/dev/null | sort; }
# wait_new_window BEFORE [SECONDS]: prints a visible window that is not in the
# list BEFORE, once there is one.
wait_new_window() {
  local until=$((SECONDS + ${2:-15})) id
  while :; do
    id=$(comm -13 <(echo "$1") <(windows) | head -n 1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    [ "$SECONDS" -lt "$until" ] && alive || return 1
    sleep 0.1
  done
}

# The frame's menu bar from the keyboard: Alt alone enters it on the first
# item, Left wraps to the last ones, Down opens the item's menu. The frame
# may not have seen its activation yet when the window manager reports it,
# and then takes Alt for a key of the window before: Alt again until the
# first item is lit.
frame_menu() {
  xdotool windowactivate --sync "$frame" && wait_active "$frame" || return 1
  shot "$frame" menu_bar_before
  local i
  for ((i = 0; i < 3; i++)); do
    key alt
    poll 5 menu_bar_differs menu_bar_before && break
  done
  for ((i = 0; i < $1; i++)); do key Left; done
  key Down
}
# The bar's menus, counted from its right end.
MENU_TOOLS=3
# click_at X Y: a click with the mouse at a point of the frame (the frame is
# maximised on a screen of fixed size, so its bar and menus lie at fixed places).
click_at() { xdotool mousemove --window "$frame" "$1" "$2" click 1; }
# The order wizard from the bar's "交易" menu, by mouse.
open_order_wizard() {
  xdotool windowactivate --sync "$frame" 2>/dev/null
  click_at 253 12
  sleep 0.5
  click_at 301 80
  wait_window '^下单精灵$'
}
# Its "关闭" button.
close_order_wizard() { xdotool mousemove --window "$1" 520 285 click 1; }

log_in() {
  local login messages
  login=$(wait_window '^连接至服务器$' 60) || fail "no login dialog" || return 1
  xdotool windowactivate --sync "$login" 2>/dev/null
  key Return
  frame=$(wait_window '^Kestrix' 60) || fail "no main window after the login" || return 1
  wait_gone '^连接至服务器$' 30 || fail "the login dialog stays" || return 1
  # The test server has system messages for the user: their window comes up.
  messages=$(wait_window '^系统消息$' 30) || fail "no system messages after the login" || return 1
  # The pop-up of the test server's notice may take the focus from it as it
  # comes: Esc goes to the window once it is active, until it is gone.
  local until=$((SECONDS + 30))
  while [ -n "$(window '^系统消息$')" ]; do
    [ "$SECONDS" -lt "$until" ] || fail "Esc leaves the system messages up" || return 1
    xdotool windowactivate "$messages" 2>/dev/null
    wait_active "$messages" 2 && key Escape
    wait_gone '^系统消息$' 2
  done
  xdotool windowactivate --sync "$frame"
  wait_active "$frame" 20 || fail "the main window is not active" || return 1
  # The view a failed scenario's recovery goes back to: the quote list the
  # login shows, known by the frame's bars (the charts' menus and tool bars
  # differ from the list's), and the windows shown with it.
  pointer_aside
  shot "$frame" home
  home_shown=$(shown)
}

# Closes every menu and window of the program that the login did not show:
# Esc, else the window manager's Alt+F4, the server's notice by its own
# button; no mouse button or modifier stays held. Fails when some stay up.
close_windows() {
  local i j id name menu_escapes=0
  xdotool mouseup 1 2>/dev/null
  xdotool keyup shift ctrl alt 2>/dev/null
  for ((i = 0; i < 12; i++)); do
    new_shown "$home_shown" || break
    id=$(comm -13 <(echo "$home_shown") <(windows) | grep -vx "$frame" | tail -n 1)
    name=$([ -n "$id" ] && xdotool getwindowname "$id" 2>/dev/null)
    if [ "$name" = 系统通告 ]; then
      close_notice
    elif [ -n "$id" ]; then
      # Esc, again while the window stays (the first may only leave its menu
      # bar); Alt+F4 last, which leaves the keyboard dead in the frame.
      xdotool windowactivate --sync "$id" 2>/dev/null && wait_active "$id" 2 || continue
      for j in 1 2 3; do
        key Escape
        poll 3 no_window_id "$id" && continue 2
      done
      active_is "$id" && key alt+F4
      poll 3 no_window_id "$id"
    elif ((menu_escapes++ < 2)); then
      # A menu: the keyboard has it.
      key Escape
      poll 3 no_new_shown "$home_shown"
    else
      # Windows without a title that Esc leaves are no menus (the program
      # shows one a while after the login); a menu left holding the keyboard
      # shows in recover's check of the keyboard.
      home_shown=$(sort -u <(echo "$home_shown") <(shown))
    fi
  done
  ! new_shown "$home_shown" || fail "windows stay up: $(comm -13 <(echo "$home_shown") <(shown) | tr '\n' ' ')"
}

# After a scenario failed, puts the frame back as a fresh scenario needs it,
# and checks that it is: the windows closed (close_windows), the frame
# active, back on the quote list (Esc goes back from a chart to the view it
# was opened from) with its bars as the login left them, and the keyboard at
# home: a click on a row, then Down moves the row. Says what it could not
# mend in $why.
recover() {
  local i
  alive || fail "the program ended" || return 1
  close_windows || fail "recovery: $why" || return 1
  xdotool windowactivate --sync "$frame" 2>/dev/null && wait_active "$frame" || fail "recovery: the frame is not active" || return 1
  pointer_aside
  for ((i = 0; i < 8; i++)); do
    wait_region_like home "$frame" 0 0 1600 "$BARS_HEIGHT" 2 && break
    key Escape
  done
  wait_region_like home "$frame" 0 0 1600 "$BARS_HEIGHT" 2 || fail "recovery: not back on the quote list: $why in its bars" || return 1
  click_at 300 300
  pointer_aside
  shot "$frame" list_before
  key Down
  wait_lines_changed "$frame" list_before 6 || fail "recovery: Down did not move the list's row ($why)" || return 1
  alive || fail "the program ended"
}

# The alarm settings (a stay-on-top form of the frame's), a picker opened from
# them and the order wizard opened from the frame while they are up: each
# dialog is transient for the window it belongs to and lies above the windows
# it was opened over.
dialog_over_dialog() {
  frame_menu $MENU_TOOLS
  key Up Up Up Up Up Return
  local alarms picker wizard before
  # Alarms are off at first: the question whether to switch them on comes first.
  alarms=$(wait_window '^(预警设置|确认)$') || fail "neither the alarm settings nor the question came up" || return 1
  if [ "$(xdotool getwindowname "$alarms")" = "确认" ]; then
    key y
    alarms=$(wait_window '^预警设置$') || fail "no alarm settings after the question" || return 1
  fi
  [ "$(transient_for "$alarms")" = "$frame" ] || fail "the alarm settings are not transient for the frame" || return 1
  wait_active "$alarms" || fail "the alarm settings are not active" || return 1
  before=$(windows)
  key alt+c a
  picker=$(wait_new_window "$before") || fail "no instrument picker from the alarm settings" || return 1
  [ "$(transient_for "$picker")" = "$alarms" ] || fail "the picker is not transient for the alarm settings" || return 1
  above "$picker" "$alarms" || fail "the picker lies under the alarm settings" || return 1
  # The window manager's Alt+F4 closes it.
  key alt+F4
  poll 10 no_window_id "$picker" || fail "Alt+F4 leaves the picker up" || return 1
  wizard=$(open_order_wizard) || fail "no order wizard" || return 1
  above "$wizard" "$alarms" || fail "the order wizard lies under the alarm settings" || return 1
  [ "$(transient_for "$wizard")" = "$frame" ] || fail "the order wizard is not transient for the frame" || return 1
  close_order_wizard "$wizard"
  wait_gone '^下单精灵$' || fail "the order wizard stays up" || return 1
  xdotool windowactivate --sync "$alarms" && wait_active "$alarms" && key alt+F4
  wait_gone '^预警设置$' || fail "Alt+F4 leaves the alarm settings up"
}
no_window_id() { ! windows | grep -qx "$1"; }

# Alt+Tab to another program and back to the order wizard: typed digits go to
# the wizard's field, not to the frame behind it; closed, it gives the focus
# to the frame, not to the other program.
wizard_after_alt_tab() {
  local wizard other before
  wizard=$(open_order_wizard) || fail "no order wizard" || return 1
  wait_active "$wizard" || fail "the order wizard is not active" || return 1
  # Into its lots field.
  xdotool mousemove --window "$wizard" 440 55 click 1
  key BackSpace
  xmessage -name other -title other "another program" &
  pids+=($!)
  other=$(wait_other) || fail "the other program did not come up" || return 1
  xdotool windowactivate --sync "$other"
  wait_active "$other" || fail "the other program did not take the focus" || return 1
  key alt+Tab
  wait_active "$wizard" || fail "Alt+Tab did not come back to the order wizard" || return 1
  shot "$wizard" wizard_before
  before=$(windows)
  type_text 7
  wait_pixels_changed "$wizard" wizard_before 20 || fail "the typed digit did not reach the order wizard" || return 1
  [ "$(windows)" = "$before" ] || fail "typing opened a window" || return 1
  active_is "$wizard" || fail "the order wizard lost the focus to typing" || return 1
  close_order_wizard "$wizard"
  wait_gone '^下单精灵$' || fail "the order wizard stays up" || return 1
  wait_active "$frame" || fail "closed, the order wizard gave the focus to $(active_name)" || return 1
}
# keep WINDOW NAME: with KX_E2E_SHOT_DIR set, the window's picture is kept
# there as NAME.png for a person to look at.
keep() {
  [ -n "${KX_E2E_SHOT_DIR:-}" ] || return 0
  xwd -silent -id "$1" > "$work/$2.xwd" && compare png "$work/$2.xwd" "$KX_E2E_SHOT_DIR/$2.png" >/dev/null
}
# type_into WINDOW X Y TEXT: the text typed over whatever the edit at (X, Y) holds.
type_into() {
  xdotool mousemove --window "$1" "$2" "$3" click 1
  key ctrl+a
  type_text "$4"
}

# The order wizard reads a trigger price as typed: "l00" is refused with a
# box and arms nothing; "68,500" arms the order (at 68500, as its row in the
# trigger list shows), which is then deleted again.
wizard_prices_as_typed() {
  local wizard picker box before
  wizard=$(open_order_wizard) || fail "no order wizard" || return 1
  wait_active "$wizard" || fail "the order wizard is not active" || return 1
  # The picker's first instrument, then one lot.
  xdotool mousemove --window "$wizard" 204 54 click 1
  picker=$(wait_window '^选择商品$') || fail "no instrument picker from the wizard" || return 1
  wait_active "$picker" && key Return
  wait_gone '^选择商品$' || fail "the picker stays up" || return 1
  wait_active "$wizard" || fail "the order wizard is not active after the picker" || return 1
  type_into "$wizard" 425 54 1
  type_into "$wizard" 300 88 l00
  keep "$wizard" wizard_l00_typed
  xdotool mousemove --window "$wizard" 427 276 click 1
  box=$(wait_window '^提示$') || fail "\"l00\" was taken without a box" || return 1
  keep "$box" wizard_l00_refused
  wait_active "$box" && key Return
  wait_gone '^提示$' || fail "the box stays up" || return 1
  wait_active "$wizard" || fail "the order wizard is not active after the box" || return 1
  type_into "$wizard" 300 88 68,500
  keep "$wizard" wizard_68500_typed
  shot "$wizard" wizard_before_ok
  before=$(windows)
  xdotool mousemove --window "$wizard" 427 276 click 1
  # Armed, the wizard opens its trigger list below and says nothing.
  wait_pixels_changed "$wizard" wizard_before_ok 5000 10 || fail "\"68,500\" did not arm an order ($why)" || return 1
  [ -z "$(window '^提示$')" ] || fail "\"68,500\" was refused" || return 1
  keep "$wizard" wizard_68500_armed
  # 删除 and yes: the order goes again.
  xdotool mousemove --window "$wizard" 337 488 click 1
  box=$(wait_window '^提示$') || fail "no question before deleting the order" || return 1
  wait_active "$box" && key Return
  wait_gone '^提示$' || fail "the question stays up" || return 1
  close_order_wizard "$wizard"
  wait_gone '^下单精灵$' || fail "the order wizard stays up"
}

wait_other() {
  local until=$((SECONDS + 10)) id
  while :; do
    id=$(xdotool search --onlyvisible --name '^other$' 2>/dev/null | head -n 1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    [ "$SECONDS" -lt "$until" ] || return 1
    sleep 0.1
  done
}

# Esc from the quote list's column editor gives the focus back to the list:
# Down moves its row.
# Right after the login (its messages closed), the arrows move the list's row:
# the keyboard has a home before anything was clicked.
list_keys_after_login() {
  xdotool windowactivate --sync "$frame" && wait_active "$frame" || return 1
  shot "$frame" list_before
  key Down
  wait_lines_changed "$frame" list_before 6 || fail "Down did not move the row ($why)"
}

column_editor_focus() {
  xdotool windowactivate --sync "$frame" && wait_active "$frame" || return 1
  # A right click on a row of the list.
  local menus
  menus=$(shown)
  xdotool mousemove --window "$frame" 300 300 click 3
  wait_menu "$menus" || fail "no menu from a right click on the list" || return 1
  key e
  wait_window '^编辑栏目$' >/dev/null || fail "no column editor from the list's menu" || return 1
  key Escape
  wait_gone '^编辑栏目$' || fail "Esc leaves the column editor up" || return 1
  wait_active "$frame" || fail "the frame did not get the focus back" || return 1
  shot "$frame" list_before
  key Down
  wait_lines_changed "$frame" list_before 6 || fail "Down did not move the row ($why)"
}

# Shift+F10 opens the chart's menu, Esc closes it; F5 then switches the chart.
f5_after_shift_f10() {
  xdotool windowactivate --sync "$frame" && wait_active "$frame" || return 1
  shot "$frame" view_before
  key F5
  wait_lines_changed "$frame" view_before 100 || fail "F5 did not switch the view ($why)" || return 1
  local menus
  menus=$(shown)
  key shift+F10
  wait_menu "$menus" || fail "Shift+F10 opened no menu" || return 1
  key Escape
  wait_menu_gone "$menus" || fail "Esc leaves the chart's menu up" || return 1
  shot "$frame" chart_before
  key F5
  wait_lines_changed "$frame" chart_before 100 || fail "F5 after Shift+F10 and Esc did not switch the chart ($why)"
}

# Over the K-line chart's indicator manager, F10, F5 and typed digits must
# neither end the program nor reach the chart behind the dialog: F5 would
# switch it to the intraday chart (other menus and tool bar), F10 would light
# up the frame's menu bar, digits would open the keyboard wizard. The chart
# is compared once it has loaded, and only in its bars, which the live feed
# leaves alone.
keys_behind_indicator_manager() {
  xdotool windowactivate --sync "$frame" && wait_active "$frame" || return 1
  local manager before i
  # 6 and Enter: the daily K-line chart of the active instrument.
  pointer_aside
  shot "$frame" view_before
  type_text 6
  key Return
  wait_lines_changed "$frame" view_before 100 || fail "6 and Enter showed no K-line chart ($why)" || return 1
  wait_settled "$frame" kline || fail "the K-line chart does not settle ($why)" || return 1
  before=$(windows)
  key ctrl+f
  manager=$(wait_window '^指标管理$') || fail "Ctrl+F opened no indicator manager" || return 1
  wait_active "$manager" || fail "the indicator manager is not active" || return 1
  wait_settled "$manager" manager_up 10 || fail "the indicator manager does not settle ($why)" || return 1
  key F10 F5
  type_text 600
  # F10 entered the dialog's own menu bar: the first Esc leaves the bar, the
  # next closes the dialog. Each Esc goes once the one before has shown its
  # effect, so that none reaches the chart; the dialog gone, every key typed
  # over it has been handled.
  for ((i = 0; i < 3; i++)); do
    no_window '^指标管理$' && break
    shot "$manager" manager_before 2>/dev/null
    key Escape
    poll 10 manager_gone_or_changed "$manager"
  done
  no_window '^指标管理$' || fail "Esc leaves the indicator manager up" || return 1
  alive || fail "the program ended" || return 1
  [ "$(windows)" = "$before" ] || fail "the keys opened a window" || return 1
  wait_active "$frame" || fail "the frame is not active after the indicator manager" || return 1
  wait_region_like kline "$frame" 0 0 1600 "$BARS_HEIGHT" || fail "the chart behind the dialog changed: $why in its bars"
}
manager_gone_or_changed() {
  no_window_id "$1" && return 0
  shot "$1" manager_now && [ "$(pixels_changed manager_before manager_now)" -gt 0 ]
}

# Random keys, by hand only (KX_E2E_ONLY=random_keys): KX_E2E_KEYS keys (500)
# drawn with KX_E2E_SEED (printed) from the keys a user presses, Alt+F4 aside.
# Every 60 keys, Esc three times, the program's other windows closed and the
# frame in front again, where it must still answer keys (answers). Fails when
# the program ends or hangs; the keys sent are in the work folder's keys.txt.
random_keys() {
  local pool=(F1 F2 F3 F4 F5 F6 F7 F8 F9 F10 F11 F12 Escape Escape Escape Return Return Up Down Left Right
    Prior Next Home End Tab shift+Tab space BackSpace Delete Insert 0 1 2 3 4 5 6 7 8 9 a c u z period minus
    plus ctrl+f ctrl+p ctrl+a ctrl+e ctrl+s ctrl+z ctrl+c ctrl+Tab alt alt+c alt+v alt+s alt+t shift+F10 Menu
    KP_Add KP_Subtract KP_Enter KP_Multiply KP_Divide ctrl+Up ctrl+Down ctrl+Left ctrl+Right shift+Up shift+Down)
  local count=${KX_E2E_KEYS:-500} seed=${KX_E2E_SEED:-$((SECONDS + $$))} i k
  echo "e2e: random_keys: $count keys, KX_E2E_SEED=$seed"
  RANDOM=$seed
  for ((i = 0; i < count; i++)); do
    k=${pool[RANDOM % ${#pool[@]}]}
    echo "$i $k" >> "$work/keys.txt"
    xdotool key --delay 40 "$k" 2>/dev/null
    if ((i % 60 == 59 || i == count - 1)); then
      xdotool key --delay 60 Escape Escape Escape 2>/dev/null
      still_answers || fail "after key $i ($k): $why" || return 1
    fi
    ((i % 10 == 9)) && { alive || fail "the program ended after key $i ($k)" || return 1; }
  done
  alive || fail "the program ended"
}

# Random mouse actions, by hand only (KX_E2E_ONLY=random_mouse): KX_E2E_ACTIONS
# (400) clicks, right clicks, double clicks, drags and wheel turns at points
# of the frame below its menu bar, drawn with KX_E2E_SEED (printed). Every 40
# actions, Esc, and the checks of random_keys. The actions are in the work
# folder's mouse.txt, one a line: the number, the action, the points.
random_mouse() {
  local count=${KX_E2E_ACTIONS:-400} seed=${KX_E2E_SEED:-$((SECONDS + $$))} i x y x2 y2 action
  local WIDTH HEIGHT
  eval "$(xdotool getwindowgeometry --shell "$frame" | grep -E '^(WIDTH|HEIGHT)=')"
  echo "e2e: random_mouse: $count actions, KX_E2E_SEED=$seed"
  RANDOM=$seed
  for ((i = 0; i < count; i++)); do
    action=$((RANDOM % 6))
    x=$((RANDOM % WIDTH))
    y=$((MENU_BAR_HEIGHT + RANDOM % (HEIGHT - MENU_BAR_HEIGHT)))
    x2=$((RANDOM % WIDTH))
    y2=$((MENU_BAR_HEIGHT + RANDOM % (HEIGHT - MENU_BAR_HEIGHT)))
    case $action in
      0 | 1) action=click; xdotool mousemove --window "$frame" $x $y click 1 ;;
      2) action=right; xdotool mousemove --window "$frame" $x $y click 3 ;;
      3) action=double; xdotool mousemove --window "$frame" $x $y click --repeat 2 --delay 80 1 ;;
      4)
        action=drag
        xdotool mousemove --window "$frame" $x $y mousedown 1 mousemove --window "$frame" $(((x + x2) / 2)) $(((y + y2) / 2)) \
          mousemove --window "$frame" $x2 $y2 mouseup 1
        ;;
      5) action=wheel; xdotool mousemove --window "$frame" $x $y click $((x2 % 2 ? 4 : 5)) ;;
    esac 2>/dev/null
    echo "$i $action $x $y $x2 $y2" >> "$work/mouse.txt"
    if ((i % 40 == 39 || i == count - 1)); then
      key Escape
      still_answers || fail "after action $i ($action): $why" || return 1
    fi
    ((i % 10 == 9)) && { alive || fail "the program ended after action $i ($action)" || return 1; }
  done
  alive || fail "the program ended"
}

# The program still answers: its other windows close (close_windows), the
# frame comes in front, and Alt lights an item of its menu bar (or puts out
# one that was lit), a second Alt undoes it, each seen within 20 seconds.
still_answers() {
  alive || fail "the program ended" || return 1
  close_windows || return 1
  xdotool windowactivate --sync "$frame" 2>/dev/null && wait_active "$frame" 10 || fail "the frame does not come in front" || return 1
  pointer_aside
  shot "$frame" answers_before
  key alt
  poll 20 menu_bar_differs answers_before || fail "the program does not answer: Alt showed nothing in 20 s" || return 1
  key alt
  wait_region_like answers_before "$frame" 0 0 1600 "$MENU_BAR_HEIGHT" 20 || fail "the program does not answer: a second Alt left $why on the menu bar"
}
menu_bar_differs() {
  shot "$frame" menu_bar_now
  [ "$(region_changed "$1" menu_bar_now 0 0 1600 "$MENU_BAR_HEIGHT")" -gt 0 ]
}

# chart_changed BEFORE AFTER: pixels changed below the frame's bars.
chart_changed() { region_changed "$1" "$2" 0 60 1600 900; }
# The frame's menu bar, and the strip of it and the tool bar, at its top.
MENU_BAR_HEIGHT=24
BARS_HEIGHT=50

# The test server pushes a notice each time the real-time link opens (at the
# login, and again whenever the link is opened anew), and says so in its log;
# the program's pop-up for it takes the focus as it comes. The notices pushed
# and not yet closed are waited for and closed, so that the keys reach the
# frame; with none due it returns at once. One window closed covers every
# notice pushed before it was closed.
notices_closed=0
notices_pushed() { grep -c '^message notice [0-9]* pushed$' "$work/server.log"; }
close_notice() {
  local notice width pushed
  pushed=$(notices_pushed)
  [ "$pushed" -gt "$notices_closed" ] || [ -n "$(window '^系统通告$')" ] || return 0
  # Certain to come: the bound is for a program that never shows it.
  notice=$(wait_window '^系统通告$' 60) || fail "no pop-up for the test server's notice" || return 1
  # Its own close button, at the right end of its title strip.
  width=$(xdotool getwindowgeometry --shell "$notice" | sed -n 's/^WIDTH=//p')
  xdotool mousemove --window "$notice" $((width - 12)) 10 click 1
  wait_gone '^系统通告$' 5 || fail "the notice's close button leaves it up" || return 1
  notices_closed=$pushed
  xdotool windowactivate --sync "$frame" 2>/dev/null && wait_active "$frame"
}

# The web window's page is up: its picture has more than a few colours (an
# empty window is one colour, the page has text and pictures).
page_shown() {
  shot "$1" page_now
  python3 - "$here" "$work/page_now.xwd" <<'PY'
import sys
sys.path.insert(0, sys.argv[1])
import shot
width, height, rows = shot.read(sys.argv[2])
sys.exit(0 if len({p for row in rows for p in row}) > 16 else 1)
PY
}

# Once the online support's web window was opened (帮助 → 在线支持 from the
# keyboard), a menu opened and closed leaves the frame's bars as they were
# before the web window came: none of its items stay painted over the tool
# bar. From the keyboard, the first Esc closes the drop-down and leaves its
# item lit on the bar, the second leaves the bar; each is sent once the one
# before has shown its effect, so that none reaches the chart. The web window
# stays up (it lies clear of the bars and of the menus), minimised at the end.
bars_after_web_window() {
  local i menus support
  close_notice
  xdotool windowactivate --sync "$frame" 2>/dev/null && wait_active "$frame" || fail "the frame is not active" || return 1
  pointer_aside
  shot "$frame" bars_before
  menus=$(shown)
  frame_menu 1
  # Typed only once the menu is up: a key before it would go to the menu bar.
  wait_menu "$menus" || fail "the help menu did not open" || return 1
  key q
  support=$(wait_window '在线技术支持' 30) || fail "no online support window from 帮助" || return 1
  poll 30 page_shown "$support" || fail "the online support window shows no page" || return 1
  # The page done loading (the window asks for the focus as it loads, and
  # the frame takes an activation that comes right after such a request for
  # its echo).
  wait_settled "$support" page 15 || fail "the online support page does not settle ($why)" || return 1
  xdotool windowactivate --sync "$frame" 2>/dev/null && wait_active "$frame" || fail "the frame does not come back in front" || return 1
  for i in 0 1; do
    menus=$(shown)
    frame_menu "$i"
    wait_menu "$menus" || fail "menu $i did not open" || return 1
    picture "bars_menu_open_$i"
    key Escape
    wait_menu_gone "$menus" || fail "Esc leaves menu $i open" || return 1
    poll 5 menu_bar_differs bars_before || { picture "bars_after_menu_$i"; fail "the first Esc on menu $i left the menu bar too"; return 1; }
    key Escape
    wait_region_like bars_before "$frame" 0 0 1600 "$BARS_HEIGHT" ||
      { picture "bars_after_menu_$i"; fail "$why in the bars after menu $i closed"; return 1; }
  done
  xdotool windowminimize "$support" 2>/dev/null
  wait_gone '在线技术支持' || fail "the online support window was not minimised"
}

# Alt+F12 (the drawing tools) over a K-line chart, then Left: the chart's
# cursor moves; the menu bar is not left in keyboard mode.
alt_f12_then_left_moves_the_chart() {
  close_notice
  xdotool windowactivate --sync "$frame" && wait_active "$frame" || return 1
  shot "$frame" view_before
  # 6 and Enter: the daily K-line chart (a scenario before may have left it up).
  type_text 6
  key Return
  wait_lines_changed "$frame" view_before 100 5
  wait_settled "$frame" kline || fail "the K-line chart does not settle ($why)" || return 1
  key alt+F12
  sleep 1
  picture alt_f12
  xdotool windowactivate --sync "$frame" 2>/dev/null && wait_active "$frame" || fail "the frame is not active after Alt+F12" || return 1
  shot "$frame" chart_before
  key Left
  wait_changed chart_changed pixels "$frame" chart_before 200 5
  local moved=$?
  picture alt_f12_left
  [ "$moved" -eq 0 ] || fail "Left after Alt+F12 did not move the chart's cursor ($why)" || return 1
  [ "$(region_changed chart_before after 0 0 1600 "$MENU_BAR_HEIGHT")" -eq 0 ] || fail "Left after Alt+F12 went to the menu bar" || return 1
  key Escape
}

# A second program finds the program's windows as any program would
# (EnumWindows, then down the children) and posts, then sends, each of them a
# seeded share (KX_E2E_SWEEP_SHARE per thousand, 2) of the numbers from
# WM_USER to 0x7FFF with values and addresses of its own: the program is alive
# and still answers (still_answers). What the other program did is in the work
# folder's sweep.txt.
other_program_messages() {
  local peer="$build/platform/kx_desktop_peer" seed=${KX_E2E_SEED:-94}
  [ -x "$peer" ] || fail "$peer is missing; build it" || return 1
  echo "e2e: other_program_messages: KX_E2E_SEED=$seed"
  # The program's desktop lies under its runtime folder: the other program looks there.
  XDG_RUNTIME_DIR=$work/runtime QT_QPA_PLATFORM=offscreen \
    timeout 600 "$peer" --sweep "$program" "$seed" "${KX_E2E_SWEEP_SHARE:-2}" > "$work/sweep.txt" 2>&1 ||
    fail "the other program did not get through ($(tail -n 1 "$work/sweep.txt"))" || return 1
  alive || fail "the program ended" || return 1
  still_answers
}

# Another program floods the frame with the settings reload it may post
# (KX_E2E_FLOOD posts, 50,000, as fast as it can: about 200 times what one
# program may have waiting) while a third program of the desktop holds its
# slot and never answers: the flooding program's search through every
# program's windows (which reads the frame's title as any program does)
# passes the deaf one within the desktop's bound of 5 s, and the program
# answers Alt afterwards.
other_programs_flood_and_deaf() {
  local peer="$build/platform/kx_desktop_peer" searched
  [ -x "$peer" ] || fail "$peer is missing; build it" || return 1
  XDG_RUNTIME_DIR=$work/runtime "$peer" --deaf 600 > "$work/deaf.txt" 2>&1 &
  local deaf=$!
  pids+=($deaf)
  poll 20 grep -q 'deaf in slot' "$work/deaf.txt" || fail "the deaf program did not take a slot" || return 1
  # WM_QUOTE_UPDATE (WM_USER + 1002) with the settings reload's wParam, 4099.
  XDG_RUNTIME_DIR=$work/runtime QT_QPA_PLATFORM=offscreen \
    timeout 120 "$peer" --flood "$program" Kestrix $((0x400 + 1002)) 4099 "${KX_E2E_FLOOD:-50000}" > "$work/flood.txt" 2>&1 ||
    fail "the flooding program did not get through ($(tail -n 1 "$work/flood.txt"))" || { kill "$deaf"; return 1; }
  echo "e2e: other_programs_flood_and_deaf: $(tr '\n' ';' < "$work/flood.txt")"
  searched=$(sed -n 's/^searched every program.s windows in \([0-9]*\) ms$/\1/p' "$work/flood.txt")
  [ "${searched:-99999}" -le 7000 ] || fail "the window search took ${searched:-?} ms past the deaf program" || { kill "$deaf"; return 1; }
  alive || fail "the program ended" || { kill "$deaf"; return 1; }
  still_answers
  local answered=$?
  kill "$deaf" 2>/dev/null
  return $answered
}

scenarios=(list_keys_after_login dialog_over_dialog wizard_after_alt_tab wizard_prices_as_typed column_editor_focus keys_behind_indicator_manager f5_after_shift_f10 other_program_messages other_programs_flood_and_deaf)

# segment_changed BEFORE AFTER X0 Y0 X1 Y1: of 100 points spread along the
# segment from (X0, Y0) to (X1, Y1) (the frame's coordinates, its ends left
# out), how many have a pixel within 3 of them that differs between the two
# pictures. near_changed BEFORE AFTER X Y: the changed pixel nearest to
# (X, Y) within 6, as "X Y", or nothing.
segment_changed() {
  python3 - "$here" "$work/$1.xwd" "$work/$2.xwd" "$3" "$4" "$5" "$6" <<'PY'
import sys
sys.path.insert(0, sys.argv[1])
import shot
a, b = shot.read(sys.argv[2]), shot.read(sys.argv[3])
width, height = min(a[0], b[0]), min(a[1], b[1])
x0, y0, x1, y1 = map(int, sys.argv[4:8])
hits = 0
for i in range(100):
    t = 0.05 + 0.9 * i / 99
    x, y = round(x0 + (x1 - x0) * t), round(y0 + (y1 - y0) * t)
    hits += any(0 <= x + dx < width and 0 <= y + dy < height and a[2][y + dy][x + dx] != b[2][y + dy][x + dx]
                for dy in range(-3, 4) for dx in range(-3, 4))
print(hits)
PY
}
near_changed() {
  python3 - "$here" near "$work/$1.xwd" "$work/$2.xwd" "$3" "$4" <<'PY'
import sys
sys.path.insert(0, sys.argv[1])
import shot
a, b = shot.read(sys.argv[3]), shot.read(sys.argv[4])
width, height = min(a[0], b[0]), min(a[1], b[1])
x, y = map(int, sys.argv[5:7])
near = sorted((dx * dx + dy * dy, x + dx, y + dy) for dy in range(-6, 7) for dx in range(-6, 7)
              if 0 <= x + dx < width and 0 <= y + dy < height and a[2][y + dy][x + dx] != b[2][y + dy][x + dx])
if near:
    print(near[0][1], near[0][2])
PY
}
# wait_segment BEFORE X0 Y0 X1 Y1 AT_LEAST SECONDS: the frame's picture comes
# to differ from BEFORE along the segment at AT_LEAST of its 100 points.
wait_segment() {
  local until=$((SECONDS + $7)) n
  while :; do
    shot "$frame" segment_now
    n=$(segment_changed "$1" segment_now "$2" "$3" "$4" "$5")
    [ "${n:-0}" -ge "$6" ] && return 0
    [ "$SECONDS" -lt "$until" ] || { why="$n of 100 points along it changed"; return 1; }
    sleep 0.2
  done
}

# On a live daily K-line a two-point line drawn with the mouse shows along its
# whole length at once. Pressed on, held through PgDn and PgUp (the chart
# reloads its lines), released, it is grabbed by the next drag and moves.
draw_line_on_kline() {
  xdotool windowactivate --sync "$frame" && wait_active "$frame" || return 1
  shot "$frame" view_before
  # 6 and Enter: the daily K-line chart of the active instrument.
  type_text 6
  key Return
  wait_lines_changed "$frame" view_before 100 5
  wait_settled "$frame" kline || fail "the K-line chart does not settle ($why)" || return 1
  # Alt+F12: the palette at the frame's left.
  key alt+F12
  # Bounded for a loaded machine, where the chart under it takes long to draw.
  poll 60 palette_shown || fail "Alt+F12 showed no drawing palette" || return 1
  # Its second button: the two-point line. (The click also takes the menu bar
  # out of the keyboard mode that Alt+F12 may leave it in.)
  click_at "$DRAW_TOOL_X" "$DRAW_TOOL_Y"
  sleep 1
  palette_shown || fail "the drawing palette went away" || return 1
  shot "$frame" line_before
  local x0=300 y0=260 x1=780 y1=440
  xdotool mousemove --window "$frame" $x0 $y0 mousedown 1 mousemove --window "$frame" $(((x0 + x1) / 2)) $(((y0 + y1) / 2)) \
    mousemove --window "$frame" $x1 $y1 mouseup 1
  # At once: the old chart showed no more than the newest bars' strip of it, however long one waited.
  wait_segment line_before $x0 $y0 $x1 $y1 90 5 || fail "the line drawn does not show at once ($why)" || return 1
  shot "$frame" line_drawn
  # Pressed on its middle, PgDn and PgUp with the button down, released.
  local grip
  grip=$(near_changed line_before line_drawn $(((x0 + x1) / 2)) $(((y0 + y1) / 2)))
  [ -n "$grip" ] || fail "no line pixel near the middle of the drag" || return 1
  local mx=${grip% *} my=${grip#* }
  xdotool mousemove --window "$frame" $mx $my
  sleep 0.5
  xdotool mousedown 1
  sleep 0.5
  key Next
  wait_lines_changed "$frame" line_drawn 100 10 || fail "PgDn did not show the next instrument ($why)" || return 1
  xdotool mouseup 1
  key Prior
  wait_segment line_before $x0 $y0 $x1 $y1 90 10 || fail "after PgUp the line is not back ($why)" || return 1
  # Hovered, then dragged down by its middle.
  local dy=90
  xdotool mousemove --window "$frame" $((mx + 1)) $my
  sleep 0.5
  xdotool mousemove --window "$frame" $mx $my mousedown 1 mousemove --window "$frame" $mx $((my + dy / 2)) \
    mousemove --window "$frame" $mx $((my + dy)) mouseup 1
  wait_segment line_before $x0 $((y0 + dy)) $x1 $((y1 + dy)) 90 5 || fail "the line did not move with the drag ($why)" || return 1
  shot "$frame" line_moved
  [ "$(segment_changed line_before line_moved $x0 $y0 $x1 $y1)" -lt 30 ] || fail "the line also stays where it was" || return 1
  # Deleted from its menu, the palette closed again.
  local menus
  menus=$(shown)
  xdotool mousemove --window "$frame" $mx $((my + dy)) click 3
  wait_menu "$menus" || fail "no menu from a right click on the line" || return 1
  key e
  local until=$((SECONDS + 5))
  while :; do
    shot "$frame" segment_now
    [ "$(segment_changed line_before segment_now $x0 $((y0 + dy)) $x1 $((y1 + dy)))" -lt 30 ] && break
    [ "$SECONDS" -lt "$until" ] || fail "the line menu did not delete the line" || return 1
    sleep 0.2
  done
  key alt+F12
}
# Where the palette's two-point line button lies in the frame.
DRAW_TOOL_X=13
DRAW_TOOL_Y=93
# The palette's light column at the frame's left edge, where the chart is dark.
palette_shown() {
  shot "$frame" palette_now
  python3 - "$here" "$work/palette_now.xwd" <<'PY'
import sys
sys.path.insert(0, sys.argv[1])
import shot
width, height, rows = shot.read(sys.argv[2])
pixel = rows[900][6]
sys.exit(0 if sum((pixel >> s) & 0xFF for s in (0, 8, 16)) > 3 * 160 else 1)
PY
}
scenarios+=(draw_line_on_kline)
scenarios+=(bars_after_web_window)
scenarios+=(alt_f12_then_left_moves_the_chart)

# The keyboard wizard closed with the window manager's Alt+F4 (whose Alt
# key-up the program never sees) comes up again for the next typed code, and
# that code acts on no view meanwhile.
wizard_after_alt_f4() {
  local wizard
  xdotool windowactivate --sync "$frame" && wait_active "$frame" || return 1
  # No contract rb2705: Enter leaves the wizard up.
  type_text rb2705
  key Return
  wizard=$(wait_window '^智能键盘$' 5) || fail "no wizard for rb2705" || return 1
  wait_active "$wizard" || fail "the wizard is not active" || return 1
  key alt+F4
  wait_gone '^智能键盘$' 5 || fail "Alt+F4 leaves the wizard up" || return 1
  wait_active "$frame" || fail "closed, the wizard gave the focus to $(active_name)" || return 1
  shot "$frame" alt_f4_before
  type_text cu2704
  wizard=$(wait_window '^智能键盘$' 5) || fail "typed cu2704 brought no wizard" || return 1
  key Escape
  wait_gone '^智能键盘$' 5 || fail "Esc leaves the wizard up" || return 1
  shot "$frame" alt_f4_after
  local rows
  rows=$(lines_changed alt_f4_before alt_f4_after)
  [ "${rows:-0}" -lt 100 ] || fail "the typed code changed the view ($rows rows)"
}
scenarios+=(wizard_after_alt_f4)

# A second copy started on the same installation (and so the same user
# folder) says so in a box and ends once it is answered; the running copy,
# minimised meanwhile, comes back under the box and, once the box is
# answered, goes on (it can be made the active window again).
ended() { ! kill -0 "$1" 2>/dev/null; }
frame_shown() { [ "$(window '^Kestrix')" = "$frame" ]; }
second_copy_says_so() {
  local second box until
  xdotool windowminimize --sync "$frame" 2>/dev/null
  start_program "$work/second.log"
  second=$!
  pids+=($second)
  until=$((SECONDS + 60))
  while :; do
    box=$(xdotool search --all --onlyvisible --pid "$second" --name '^提示$' 2>/dev/null | head -n 1)
    [ -n "$box" ] && break
    kill -0 "$second" 2>/dev/null || fail "the second copy ended without a word" || return 1
    [ "$SECONDS" -lt "$until" ] || fail "no box from the second copy" || return 1
    sleep 0.2
  done
  shot "$box" second_copy_box
  # The running copy is shown again, the box over it to be answered.
  poll 20 frame_shown || fail "the running copy did not come forward" || return 1
  above "$box" "$frame" || fail "the box is not over the running copy" || return 1
  xdotool windowactivate --sync "$box" 2>/dev/null
  key Return
  poll 20 ended "$second" || fail "the second copy stays after its box" || return 1
  ! grep -qE '^==[0-9]+==ERROR: |runtime error: ' "$work/second.log" || fail "the second copy: $(grep -m 1 -E 'ERROR|runtime error' "$work/second.log")" || return 1
  alive || fail "the running copy ended" || return 1
  xdotool windowactivate --sync "$frame" 2>/dev/null
  wait_active "$frame" || fail "the running copy is not active again" || return 1
}
scenarios+=(second_copy_says_so)

# The server goes away for good while the user works: once the automatic
# reconnections are spent, the question whether to reconnect comes up over the
# main window, active, and stays there while the heartbeat goes on ticking
# beneath it; "否" leaves the program up, disconnected. It runs last: the
# server stays away.
box_stays_over_frame() {
  local until=$((SECONDS + 4))
  while [ "$SECONDS" -lt "$until" ]; do
    above "$1" "$frame" || return 1
    sleep 0.2
  done
}
reconnect_question_over_frame() {
  local before box wizard
  wizard=$(open_order_wizard) || fail "no order wizard" || return 1
  wait_active "$wizard" || fail "the order wizard is not active" || return 1
  before=$(windows)
  kill "$server_pid" 2>/dev/null
  box=$(wait_new_window "$before" 120) || fail "no reconnect question after the server went" || return 1
  shot "$box" reconnect_question
  wait_active "$box" || fail "the reconnect question is not the active window ($(active_name))" || return 1
  box_stays_over_frame "$box" || fail "the reconnect question went beneath the main window" || return 1
  above "$box" "$wizard" || fail "the reconnect question lies beneath the order wizard" || return 1
  key Escape
  poll 10 no_window_id "$box" || fail "Esc leaves the reconnect question up" || return 1
  alive || fail "the program ended after the question" || return 1
  close_order_wizard "$wizard"
}
scenarios+=(reconnect_question_over_frame)
