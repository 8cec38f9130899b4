#!/usr/bin/env bash
# What software centres and application menus read, as the build made it: the AppStream
# metadata passes appstreamcli's validation with no error or warning and carries English,
# zh_CN and zh_TW texts; the .desktop file passes desktop-file-validate, has its name in both
# scripts and matches the metadata's launchable.
# Usage: metainfo_test.sh RESOURCE_DIR
set -u
dir=$1
failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

metainfo=("$dir"/org.numberinput.NumberInput.{IBus,Fcitx5,Settings}.metainfo.xml)
for file in "${metainfo[@]}"; do
  [ -f "$file" ] || fail "$file was not built"
done
# --no-net: nothing is fetched; --explain would only add words. Infos and pedantic hints
# (the ids' capitals, which the .desktop id fixes) are not warnings.
out=$(appstreamcli validate --no-net "${metainfo[@]}" 2>&1)
status=$?
echo "$out"
[ "$status" -eq 0 ] || fail "appstreamcli validate exited with $status"
if grep -qE '^\s*[EW]: ' <<<"$out"; then fail "appstreamcli reports errors or warnings"; fi

expect() {  # FILE PATTERN WHAT
  grep -qE "$2" "$1" || fail "$(basename "$1"): no $3"
}
for file in "${metainfo[@]}"; do
  expect "$file" '<component type="(inputmethod|desktop-application)">' "component type"
  expect "$file" '<project_license>MIT' "licence"
  for language in zh_CN zh_TW; do
    expect "$file" "<name xml:lang=\"$language\">" "$language name"
    expect "$file" "<summary xml:lang=\"$language\">" "$language summary"
    expect "$file" "<p xml:lang=\"$language\">" "$language description"
  done
done
expect "$dir/org.numberinput.NumberInput.IBus.metainfo.xml" '<component type="inputmethod">' \
  "input-method type for the IBus engine"
expect "$dir/org.numberinput.NumberInput.Fcitx5.metainfo.xml" '<component type="inputmethod">' \
  "input-method type for the Fcitx5 addon"
expect "$dir/org.numberinput.NumberInput.IBus.metainfo.xml" '<name xml:lang="zh_TW">澄溪輸入法（IBus）</name>' \
  "traditional name"
expect "$dir/org.numberinput.NumberInput.Settings.metainfo.xml" \
  '<launchable type="desktop-id">org.numberinput.NumberInput.Settings.desktop</launchable>' \
  "launchable of the .desktop file"

desktop="$dir/org.numberinput.NumberInput.Settings.desktop"
if [ -f "$desktop" ]; then
  desktop-file-validate "$desktop" || fail "desktop-file-validate $desktop"
  expect "$desktop" '^Name\[zh_CN\]=澄溪输入法设置$' "zh_CN name"
  expect "$desktop" '^Name\[zh_TW\]=澄溪輸入法設定$' "zh_TW name"
  expect "$desktop" '^Name=NumberInput Settings$' "English name"
else
  fail "$desktop was not built"
fi

[ "$failures" -eq 0 ]
