#!/usr/bin/env bash
# Start-up cost of the terminal host on a one-key scripted run (`numberinput --keys '1 '`):
# instructions of the whole process under callgrind, the shared libraries it loads, and the
# wall time (median and fastest of RUNS runs).
#   bench/terminal_startup.sh [BUILD_DIR|BINARY] [RUNS]    (defaults: build, 50)
# A binary may be given instead of a build folder, e.g. an installed /usr/bin/numberinput.
set -euo pipefail
TARGET="${1:-build}"
RUNS="${2:-50}"
if [ -d "$TARGET" ]; then
  BIN="$TARGET/frontends/terminal/numberinput"
  resources=(--resources "$TARGET/resources")
else
  BIN="$TARGET"
  resources=()
fi
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
run=("$BIN" --defaults "$WORK/defaults" "${resources[@]}" --keys '1 ')

out=$("${run[@]}")
echo "output: $out"

if command -v valgrind > /dev/null; then
  valgrind --tool=callgrind --callgrind-out-file="$WORK/callgrind.out" "${run[@]}" \
    > /dev/null 2> "$WORK/callgrind.log"
  refs=$(sed -n 's/.*I *refs: *//p' "$WORK/callgrind.log" | tr -d ,)
  printf 'instructions (callgrind I refs, whole process): %d\n' "$refs"
else
  echo "instructions: valgrind is not installed"
fi

# Every library the loader maps during the run (besides the program, the loader itself and the
# vDSO), and what the program itself asks for.
loaded=$(LD_DEBUG=files "${run[@]}" 2>&1 > /dev/null | grep -c 'generating link map' || true)
printf 'shared libraries loaded: %d\n' "$loaded"
printf 'ldd lines: %d (%s)\n' "$(ldd "$BIN" | grep -vc 'linux-vdso')" \
  "$(readelf -d "$BIN" | sed -n 's/.*Shared library: \[\(.*\)\]/\1/p' | tr '\n' ' ')"

times=()
for _ in $(seq "$RUNS"); do
  start=$(date +%s%N)
  "${run[@]}" > /dev/null
  end=$(date +%s%N)
  times+=($((end - start)))
done
printf '%s\n' "${times[@]}" | sort -n | awk -v n="$RUNS" '
  { t[NR] = $1 }
  END { printf "wall time of %d runs: median %.2f ms, fastest %.2f ms\n", n, t[int((n + 1) / 2)] / 1e6, t[1] / 1e6 }'
