#!/usr/bin/env bash
# Usage: tools/point_tree_at_server.sh ROOT DATA_PORT REALTIME_PORT
# Writes the tree's server list for a test server on loopback at these ports,
# with the test account (trader / secret). The account goes into the program
# folder's SERVER.INI under the version the program stamps on the user's file
# ("1"): a user's file that has none yet takes the account at the first login
# dialog, and a saved account is never moved over.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$1
data_port=$2
realtime_port=$3
LC_ALL=C sed -E -e "s/^(svrport0|Port|Port1)=.*/\1=$data_port/" -e "s/^Port2=.*/Port2=$realtime_port/" \
  install/bin/server.ini > "$root/bin/server.ini"
printf 'Version=1\r\nUserName=trader\r\nPassword=secret\r\nSavePass=1\r\n' >> "$root/bin/server.ini"
