#!/usr/bin/env bash
# Instructions the fcitx5 daemon spends a key (a press and its release over D-Bus) on the typing
# workload, with numberinput, an input method that does nothing and keyboard-us, all in one
# private daemon under callgrind (the daemon alone: not the bus, not the client); then where
# numberinput's go.
#   bench/fcitx5_daemon_instructions.sh [BUILD_DIR] [KEYS] [OUT_DIR]    (defaults: build, 1000)
# With OUT_DIR, the callgrind dumps stay there, one per input method in the order printed
# (callgrind.out.1 is numberinput's): `callgrind_annotate --inclusive=yes OUT_DIR/callgrind.out.1`
# shows where its instructions go. NUMBERINPUT_BENCH_LOG=1 counts them with the addon's
# diagnostic log on (NUMBERINPUT_LOG, as the end-to-end tests run it).
set -euo pipefail
BUILD="${1:-build}"
KEYS="${2:-1000}"
OUT="${3:-}"
case "$KEYS" in '' | *[!0-9]* | 0) echo "KEYS must be a positive number: $KEYS" >&2; exit 2 ;; esac
command -v valgrind > /dev/null || { echo "valgrind is not installed (apt-get install valgrind)" >&2; exit 1; }
if [ -n "$OUT" ]; then
  mkdir -p "$OUT"
  rm -f "$OUT"/callgrind.out*
else
  OUT="$(mktemp -d)"
  trap 'rm -rf "$OUT"' EXIT
fi
OUT="$(cd "$OUT" && pwd)"
"$BUILD/bench/fcitx5_daemon_workload" "$OUT" "$KEYS"

printf 'the fcitx5 daemon under callgrind, %s keys each (a press and its release), log %s\n' \
  "$KEYS" "$([ "${NUMBERINPUT_BENCH_LOG:-}" = 1 ] && echo on || echo off)"
printf '%-16s %14s %12s %10s\n' "input method" "instructions" "a key" "/keyboard-us"
dump=0
while read -r name keys; do
  dump=$((dump + 1))
  total=$(awk '/^(summary|totals):/ { print $2; exit }' "$OUT/callgrind.out.$dump")
  echo "$name $keys $total"
done < "$OUT/subjects" | awk '
  { name[NR] = $1; perkey[NR] = $3 / $2; total[NR] = $3; if ($1 == "keyboard-us") base = $3 / $2 }
  END { for (i = 1; i <= NR; ++i)
          printf "%-16s %14.0f %12.0f %9.2fx\n", name[i], total[i], perkey[i], perkey[i] / base }'

# Where numberinput's go, a key (inclusive): its engine call, and the panel work fcitx5 does for
# it. A function no longer called prints nothing.
printf '\nnumberinput, inclusive a key:\n'
callgrind_annotate --auto=no --inclusive=yes --threshold=100 "$OUT/callgrind.out.1" 2> /dev/null |
  awk -v keys="$KEYS" '
    BEGIN {
      n = split("NumberInputEngine::keyEvent(|the addon'"'"'s keyEvent;" \
                "CandidatePages::pageCount(|  every page built (page count);" \
                "PageCandidateList::PageCandidateList(|  the Fcitx5 list made;" \
                "fcitx::InputPanel::setCandidateList(|  the list handed over (the previous one freed);" \
                "fcitx::InputContext::updatePreedit(|  the preedit sent (UpdateFormattedPreedit);" \
                "fcitx::InputContext::updateUserInterface(|  the panel marked for update;" \
                "numberinput::logLine(|  diagnostics written;" \
                "fcitx::UserInterfaceManager::flush(|fcitx5 sending the panel (UpdateClientSideUI)", rows, ";")
      for (i = 1; i <= n; ++i) { split(rows[i], parts, "|"); name[i] = parts[1]; label[i] = parts[2] }
    }
    {
      for (i = 1; i <= n; ++i) {
        if (!(i in cost) && index($0, name[i]) > 0) {
          value = $1; gsub(",", "", value); cost[i] = value
        }
      }
    }
    END {
      for (i = 1; i <= n; ++i)
        if (i in cost) printf "  %-50s %9.0f\n", label[i], cost[i] / keys
    }'
