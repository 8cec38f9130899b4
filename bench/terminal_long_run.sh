#!/usr/bin/env bash
# A long scripted run of numberinput on the generated code tables, keys streamed on standard
# input with associations on: time per key and peak memory of 1,000,000 keys beside those of a
# 15,000-key run. A key must cost the same however much text was committed before it.
#   bench/terminal_long_run.sh [BUILD_DIR] [LONG_KEYS] [SHORT_KEYS]
#   (defaults: build, 1000000, 15000)
set -euo pipefail
BUILD="${1:-build}"
LONG="${2:-1000000}"
SHORT="${3:-15000}"
BIN="$BUILD/frontends/terminal/numberinput"
TABLES="$BUILD/resources"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
[ -x /usr/bin/time ] || { echo "needs GNU time (/usr/bin/time, package time)" >&2; exit 1; }

run() {  # numberinput with the bench's settings and tables
  "$BIN" --defaults "$WORK/defaults" --resources "$TABLES" "$@"
}
run --set autoComplete=1

# Characters, a six-digit code, word mode with paging, "," picks, associations after each
# commit, Backspace and Return.
PATTERN='2512 251251.= 1 35,2 4143<BS> 12<Return>'
per_pattern=$(printf '%s' "$PATTERN" | run --trace | grep -c '"consumed"')

# A file of about N keys, whole patterns.
script() {
  local keys="$1" file="$2" reps
  reps=$(((keys + per_pattern - 1) / per_pattern))
  yes "$PATTERN" | head -n "$reps" | tr -d '\n' > "$file"
  echo $((reps * per_pattern))
}

# Wall time in nanoseconds and peak resident memory in kB of one run on the file.
measure() {
  local file="$1" start end
  start=$(date +%s%N)
  /usr/bin/time -f '%M' -o "$WORK/rss" "$BIN" --defaults "$WORK/defaults" \
    --resources "$TABLES" < "$file" > /dev/null
  end=$(date +%s%N)
  echo "$((end - start)) $(cat "$WORK/rss")"
}

best() {  # the fastest of n runs: "ns kB"
  local file="$1" n="$2" fastest="" line
  for _ in $(seq "$n"); do
    line=$(measure "$file")
    if [ -z "$fastest" ] || [ "${line%% *}" -lt "${fastest%% *}" ]; then fastest="$line"; fi
  done
  echo "$fastest"
}

: > "$WORK/empty"
startup=$(best "$WORK/empty" 3)
short_keys=$(script "$SHORT" "$WORK/short")
long_keys=$(script "$LONG" "$WORK/long")
short=$(best "$WORK/short" 3)
long=$(best "$WORK/long" 1)

awk -v s="$startup" -v sk="$short_keys" -v sr="$short" -v lk="$long_keys" -v lr="$long" 'BEGIN {
  split(s, st, " "); split(sr, a, " "); split(lr, b, " ")
  shortkey = (a[1] - st[1]) / sk; longkey = (b[1] - st[1]) / lk
  printf "start-up            %8.1f ms   peak %6.1f MB\n", st[1] / 1e6, st[2] / 1024
  printf "%8d keys       %8.1f ms   peak %6.1f MB   %6.2f us/key\n", sk, a[1] / 1e6, a[2] / 1024, shortkey / 1e3
  printf "%8d keys       %8.1f ms   peak %6.1f MB   %6.2f us/key\n", lk, b[1] / 1e6, b[2] / 1024, longkey / 1e3
  printf "per-key cost, long run / short run: %.2f\n", longkey / shortkey }'
