#!/usr/bin/env bash
# Usage: tools/install_tree.sh BUILD_DIR ROOT
# Lays out the installation tree ROOT from the build in BUILD_DIR: the program,
# its web engine, the stand-in trading client, the indicator store, the default
# configuration and skin. A tree's own configuration and skin files are kept.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1
root=$2

# Copies a file over another through a temporary name and a rename, so that a
# running program (a stand-in client that outlived the last session, say)
# never stops the copy with "Text file busy".
install_file() {
  cp "$1" "$2.new.$$" && mv -f "$2.new.$$" "$2"
}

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
install_file "$build/standins/kx_trade_client" "$root/client/kx_trade_client"
install_file "$build/standins/WENHUA.so" "$root/client/WENHUA.so"
if ! grep -q '^Exe0=.' "$root/cfg/TRADING.INI" 2>/dev/null; then
  printf '[CONSIGN]\r\nCompany=3\r\nName0=%s\r\nExe0=..\\client\\kx_trade_client\r\n' \
    "$(printf '模拟交易' | iconv -f UTF-8 -t GBK)" > "$root/cfg/TRADING.INI"
fi
install_file "$build/kestrix" "$root/bin/kestrix"
# The web engine, which the program loads when it first shows a web page.
install_file "$build/libkxweb.so" "$root/bin/libkxweb.so"
# The system indicators and their help page, as the build made them.
cp "$build/cfg/ZtIndexS.dat" "$build/cfg/formula_help.htm" "$root/cfg/"
# The version the program reports at login; the test server offers the same.
cp install/bin/version.txt "$root/bin/version.txt"
# The disclaimer and the local online-support page.
cp install/bin/notice.txt install/bin/support.html "$root/bin/"
# The default skin, where the tree has none: a changed skin stays.
mkdir -p "$root/bin/skin/default"
for f in install/bin/skin/default/*; do
  [ -e "$root/bin/skin/default/$(basename "$f")" ] || cp "$f" "$root/bin/skin/default/"
done
