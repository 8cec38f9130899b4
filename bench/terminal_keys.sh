#!/usr/bin/env bash
# Time per key of a scripted numberinput run on the generated code tables: codes typed and
# committed over and over, with and without the diagnostic log.
#   bench/terminal_keys.sh [BUILD_DIR] [KEYS]    (defaults: build, 20000)
set -euo pipefail
BUILD="${1:-build}"
KEYS="${2:-20000}"
BIN="$BUILD/frontends/terminal/numberinput"
TABLES="$BUILD/resources"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT

# Characters, a six-digit code, word mode with paging, "," picks, Backspace and Return.
PATTERN='2512 251251.= 1 35,2 4143<BS> 12<Return>'
script=""
while [ "${#script}" -lt "$KEYS" ]; do script+="$PATTERN"; done
printf '%s' "$script" > "$WORK/keys"
count=$("$BIN" --keys "$(cat "$WORK/keys")" --trace --defaults "$WORK/defaults" \
          --resources "$TABLES" | grep -c '"consumed"')

best() {  # the fastest of three runs, in nanoseconds
  local fastest=0 start end
  for _ in 1 2 3; do
    start=$(date +%s%N)
    "$BIN" --defaults "$WORK/defaults" --resources "$TABLES" "$@" > /dev/null
    end=$(date +%s%N)
    if [ "$fastest" -eq 0 ] || [ $((end - start)) -lt "$fastest" ]; then fastest=$((end - start)); fi
  done
  echo "$fastest"
}

startup=$(best --keys '')
for mode in "no log" "with --log"; do
  extra=()
  [ "$mode" = "with --log" ] && extra=(--log "$WORK/log")
  total=$(best "${extra[@]}" --keys "$(cat "$WORK/keys")")
  awk -v mode="$mode" -v n="$count" -v total="$total" -v startup="$startup" 'BEGIN {
    perkey = (total - startup) / n
    printf "%-11s %6d keys  %8.1f ms total  %6.1f ms start-up  %6.2f us/key  %8.0f keys/s\n",
      mode, n, total / 1e6, startup / 1e6, perkey / 1e3, 1e9 / perkey }'
done
