# Shell functions of the scripts that drive the installed program (run.sh here,
# tools/memory_rss.sh). Sourced from the top of the source tree's scripts.

# poll SECONDS COMMAND...: runs COMMAND until it succeeds, at most SECONDS long.
poll() {
  local until=$((SECONDS + $1))
  shift
  while ! "$@" 2>/dev/null; do
    [ "$SECONDS" -lt "$until" ] || return 1
    sleep 0.1
  done
}

# serve_tree TOP BUILD ROOT WORK: lays out the installation tree ROOT from
# BUILD, starts the test server on free ports (its log WORK/server.log, its
# pid in server_pid and added to the caller's array pids) and points the tree's server list at
# it. Fails, saying so, when the server does not start.
serve_tree() {
  local top=$1 build=$2 root=$3 work=$4 line data_port realtime_port
  "$top/tools/install_tree.sh" "$build" "$root"
  "$build/tools/testserver/kestrix-testserver" 0 0 > "$work/server.log" 2>&1 &
  server_pid=$!
  pids+=($server_pid)
  poll 20 grep -q "listening on" "$work/server.log" || { echo "the test server did not start" >&2; return 1; }
  line=$(grep "listening on" "$work/server.log")
  data_port=$(sed -E 's/.*listening on 127\.0\.0\.1:([0-9]+),.*/\1/' <<< "$line")
  realtime_port=$(sed -E 's/.*real-time on 127\.0\.0\.1:([0-9]+).*/\1/' <<< "$line")
  "$top/tools/point_tree_at_server.sh" "$root" "$data_port" "$realtime_port"
}
