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

root=${KESTRIX_ROOT:-build/root}
tools/install_tree.sh build "$root"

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

# The server list names the test server on the ports it took, with the test account.
tools/point_tree_at_server.sh "$root" "$data_port" "$realtime_port"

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
