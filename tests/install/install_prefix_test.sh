#!/usr/bin/env bash
# Installs the build tree with another prefix and staged under DESTDIR, and checks that every
# file lands under that prefix, the IBus component names the engine there, and the installed
# terminal host finds its tables there.
#   install_prefix_test.sh BUILD_DIR
set -euo pipefail
build_dir="$1"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
failed=0
check() { if eval "$2"; then echo "ok: $1"; else echo "FAILED: $1"; failed=1; fi; }

prefix="$scratch/prefix"
cmake --install "$build_dir" --prefix "$prefix" >"$scratch/install.log"
outside="$(grep -E '^-- (Installing|Up-to-date): ' "$scratch/install.log" |
  sed -E 's/^-- [A-Za-z-]+: //' | grep -v "^$prefix/" || true)"
check "--prefix: every file under the prefix" '[ -z "$outside" ]'
check "--prefix: component names the engine under the prefix" \
  'grep -q "<exec>$prefix/libexec/numberinput-ibus --ibus</exec>" "$prefix/share/ibus/component/numberinput.xml"'
check "--prefix: component names the settings program under the prefix as the setup" \
  'grep -q "<setup>$prefix/bin/numberinput-settings</setup>" "$prefix/share/ibus/component/numberinput.xml"'
typed="$(cd / && HOME="$scratch" XDG_CONFIG_HOME="$scratch/config" \
  "$prefix/bin/numberinput" --keys '2512 ' 2>"$scratch/host.err")"
check "--prefix: the installed host types 中 on the installed tables" \
  '[ "$typed" = "中" ] && ! grep -q missing "$scratch/host.err"'
# The whole text is read before taking its first line: `| head -n1` could end the host with
# SIGPIPE mid-write, which pipefail turns into a silent exit of this script.
help="$(LC_ALL=C.UTF-8 LANGUAGE=zh_TW "$prefix/bin/numberinput" --help 2>"$scratch/help.err" || true)"
help="${help%%$'\n'*}"
check "--prefix: the installed host reads its messages from the catalogues under the prefix" \
  '[ "$help" = "用法：numberinput [選項]" ] && [ -f "$prefix/share/locale/zh_HK/LC_MESSAGES/numberinput.mo" ]'

stage="$scratch/stage"
DESTDIR="$stage" cmake --install "$build_dir" --prefix /usr >"$scratch/stage.log"
check "DESTDIR: the component names the final path, not the staging root" \
  'grep -q "<exec>/usr/libexec/numberinput-ibus --ibus</exec>" "$stage/usr/share/ibus/component/numberinput.xml"'
check "DESTDIR: the setup is the final path too" \
  'grep -q "<setup>/usr/bin/numberinput-settings</setup>" "$stage/usr/share/ibus/component/numberinput.xml"'
check "DESTDIR: the tables staged under the data folder" \
  '[ -f "$stage/usr/share/numberinput/QorUsb.db" ] && [ -f "$stage/usr/share/numberinput/Qor_CHT.dat" ]'
outside="$(find "$stage" -type f ! -path "$stage/usr/*")"
check "DESTDIR: nothing outside the staged prefix" '[ -z "$outside" ]'
exit "$failed"
