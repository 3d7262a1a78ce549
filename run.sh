#!/usr/bin/env bash
# Sets up what the build needs, builds the program and the test server, lays
# out the installation tree (build/root, or $KESTRIX_ROOT), starts the test
# server on loopback on free ports, points the tree's server list and test
# account at it, runs the program, and stops the server when the program ends.
set -euo pipefail
cd "$(dirname "$0")"

tools/install_packages.sh
# The build's own output goes to build/run.log; a failure shows its end.
buildlog=build/run.log
mkdir -p build
if ! { cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo &&
       cmake --build build -j "$(nproc)" --target kestrix kestrix-testserver system_store \
         kx_trade_client kx_trade_library; } > "$buildlog" 2>&1; then
  tail -n 40 "$buildlog" >&2
  echo "The build failed; its whole output is in $buildlog." >&2
  exit 1
fi

# Copies a file over another through a temporary name and a rename, so that a
# running program (a stand-in client that outlived the last session, say)
# never stops the copy with "Text file busy".
install_file() {
  cp "$1" "$2.new.$$" && mv -f "$2.new.$$" "$2"
}

root=${KESTRIX_ROOT:-build/root}
mkdir -p "$root/bin" "$root/cfg" "$root/data"
# Defaults only where the tree has none: the user's changes stay.
for f in install/cfg/*; do
  if [ -f "$f" ] && [ ! -e "$root/cfg/$(basename "$f")" ]; then cp "$f" "$root/cfg/"; fi
done
# The order wizard's help texts and disclaimer.
mkdir -p "$root/cfg/txt"
for f in install/cfg/txt/*; do
  [ -e "$root/cfg/txt/$(basename "$f")" ] || cp "$f" "$root/cfg/txt/"
done
# The stand-in trading client and its library. A tree whose TRADING.INI names
# no client gets it in slot 0, on the command-line route (Company 3).
mkdir -p "$root/client"
install_file build/standins/kx_trade_client "$root/client/kx_trade_client"
install_file build/standins/WENHUA.so "$root/client/WENHUA.so"
if ! grep -q '^Exe0=.' "$root/cfg/TRADING.INI" 2>/dev/null; then
  printf '[CONSIGN]\r\nCompany=3\r\nName0=%s\r\nExe0=..\\client\\kx_trade_client\r\n' \
    "$(printf '模拟交易' | iconv -f UTF-8 -t GBK)" > "$root/cfg/TRADING.INI"
fi
install_file build/kestrix "$root/bin/kestrix"
# The web engine, which the program loads when it first shows a web page.
install_file build/libkxweb.so "$root/bin/libkxweb.so"
# The system indicators and their help page, as the build made them.
cp build/cfg/ZtIndexS.dat build/cfg/formula_help.htm "$root/cfg/"
# The version the program reports at login; the test server offers the same.
cp install/bin/version.txt "$root/bin/version.txt"
# The disclaimer and the local online-support page.
cp install/bin/notice.txt install/bin/support.html "$root/bin/"
# The default skin, where the tree has none: a changed skin stays.
mkdir -p "$root/bin/skin/default"
for f in install/bin/skin/default/*; do
  [ -e "$root/bin/skin/default/$(basename "$f")" ] || cp "$f" "$root/bin/skin/default/"
done

log=$(mktemp)
build/tools/testserver/kestrix-testserver 0 0 > "$log" &
server=$!
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; rm -f "$log"' EXIT
for _ in $(seq 200); do
  grep -q "listening on" "$log" && break
  kill -0 "$server" 2>/dev/null || { echo "the test server did not start" >&2; exit 1; }
  sleep 0.05
done
line=$(grep "listening on" "$log") || { echo "the test server did not report its ports" >&2; exit 1; }
data_port=$(sed -E 's/.*listening on 127\.0\.0\.1:([0-9]+),.*/\1/' <<< "$line")
realtime_port=$(sed -E 's/.*real-time on 127\.0\.0\.1:([0-9]+).*/\1/' <<< "$line")

# The server list names the test server on the ports it took. The account
# goes into the program folder's SERVER.INI under the version the program
# stamps on the user's file ("1"): a user's file that has none yet takes the
# account at the first login dialog, and a saved account is never moved over.
LC_ALL=C sed -E -e "s/^(svrport0|Port|Port1)=.*/\1=$data_port/" -e "s/^Port2=.*/Port2=$realtime_port/" \
  install/bin/server.ini > "$root/bin/server.ini"
printf 'Version=1\r\nUserName=trader\r\nPassword=secret\r\nSavePass=1\r\n' >> "$root/bin/server.ini"

echo "Test server on 127.0.0.1, data port $data_port, real-time port $realtime_port; account trader / secret."
echo "Should it stop while the program runs: build/tools/testserver/kestrix-testserver $data_port $realtime_port"
# The window system's and the sound system's warnings go to a log beside the
# program; it is shown when the program fails.
proglog="$root/kestrix.log"
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  export XDG_RUNTIME_DIR="${TMPDIR:-/tmp}/kestrix-runtime-$(id -u)"
  mkdir -p -m 0700 "$XDG_RUNTIME_DIR"
fi
status=0
(cd "$root/bin" && ./kestrix) 2> "$proglog" || status=$?
if [ "$status" -ne 0 ]; then
  tail -n 20 "$proglog" >&2
  echo "The program ended with status $status; its messages are in $proglog." >&2
fi
exit "$status"
