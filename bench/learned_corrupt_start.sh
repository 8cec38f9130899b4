#!/usr/bin/env bash
# HOSTS terminal hosts start together on a corrupt learned.db, learning on, each choosing the
# second entry of 251 (`--keys '251,2'`; which one that is depends on what the others learned
# first), TRIALS times over. After each trial: exactly one copy of the
# corrupt file is kept, byte for byte, and every host's choice is in learned.db (once the next
# start has folded in what a host left in its journal). Prints the figures; exits 1 on a loss.
#   bench/learned_corrupt_start.sh [BUILD_DIR] [TRIALS] [HOSTS]    (defaults: build, 300, 16)
# The tables come from BUILD_DIR/resources; NUMBERINPUT=path runs another binary on them.
set -euo pipefail
BUILD="${1:-build}"
TRIALS="${2:-300}"
HOSTS="${3:-16}"
BIN="${NUMBERINPUT:-$BUILD/frontends/terminal/numberinput}"  # another binary: NUMBERINPUT=...
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
base=("$BIN" --defaults "$WORK/defaults" --resources "$BUILD/resources")
"${base[@]}" --set learning=on
export XDG_CACHE_HOME="$WORK/cache"

count() {  # the choices made from 251, as another connection reads them
  python3 - "$1" << 'EOF'
import sqlite3, sys
db = sqlite3.connect("file:" + sys.argv[1] + "?mode=ro", uri=True)
print(db.execute("SELECT coalesce(sum(count), 0) FROM learned WHERE key = 's:c:251'").fetchone()[0])
EOF
}

kept=0 lost_originals=0 lost_choices=0 extra_copies=0 failed_runs=0
for trial in $(seq "$TRIALS"); do
  data="$WORK/data-$trial"
  mkdir -p "$data/numberinput"
  head -c 8192 /dev/urandom > "$data/numberinput/learned.db"
  printf 'original %d' "$trial" | dd of="$data/numberinput/learned.db" conv=notrunc 2> /dev/null
  cp "$data/numberinput/learned.db" "$WORK/original"
  pids=()
  for _ in $(seq "$HOSTS"); do
    XDG_DATA_HOME="$data" "${base[@]}" --keys '251,2' > /dev/null 2>> "$WORK/stderr" &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do wait "$pid" || failed_runs=$((failed_runs + 1)); done
  # The next start folds in what any host left in its journal.
  XDG_DATA_HOME="$data" "${base[@]}" --keys '' > /dev/null 2>> "$WORK/stderr"
  copies=()
  for copy in "$data/numberinput"/learned.db.corrupt-*; do
    [ -e "$copy" ] && [[ "$copy" != *-wal ]] && copies+=("$copy")
  done
  if [ "${#copies[@]}" -ne 1 ] || ! cmp -s "${copies[0]}" "$WORK/original"; then
    lost_originals=$((lost_originals + 1))
    echo "trial $trial: copies kept: ${#copies[@]}" >&2
  fi
  [ "${#copies[@]}" -gt 1 ] && extra_copies=$((extra_copies + 1))
  n=$(count "$data/numberinput/learned.db")
  kept=$((kept + n))
  if [ "$n" -ne "$HOSTS" ]; then
    lost_choices=$((lost_choices + 1))
    echo "trial $trial: $n of $HOSTS choices in the file" >&2
  fi
  rm -rf "$data"
done
printf 'trials: %d, hosts each: %d\n' "$TRIALS" "$HOSTS"
printf 'choices kept: %d of %d\n' "$kept" $((TRIALS * HOSTS))
printf 'trials whose original was not kept once as it was: %d (more than one copy: %d)\n' \
  "$lost_originals" "$extra_copies"
printf 'trials that lost a choice: %d; host runs that failed: %d\n' "$lost_choices" "$failed_runs"
printf 'warnings on standard error: %d lines\n' "$(wc -l < "$WORK/stderr")"
[ "$lost_originals" -eq 0 ] && [ "$lost_choices" -eq 0 ] && [ "$failed_runs" -eq 0 ]
