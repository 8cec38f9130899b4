#!/usr/bin/env bash
# The terminal host in an interactive session on a display (run it under
# tests/frontends/gtk/run_under_xvfb.sh): F2 and Return open the settings window, which must appear on
# the display, made by the GTK window module that the host loads for it.
#   settings_window_on_display.sh MODULE_PATTERN PROGRAM [OPTIONS...]
# MODULE_PATTERN: a grep -E pattern the path of the loaded module must match.
set -u
module_pattern=$1
shift
work=$(mktemp -d "${TMPDIR:-/tmp}/numberinput-window.XXXXXX")
trap 'rm -rf "$work"' EXIT
shown=no
# The keys go in through a pseudo-terminal (script), at a pace the session can follow; Ctrl-D
# ends it once the window was seen or the time ran out.
{
  sleep 1
  printf '\033OQ'
  sleep 0.3
  printf '\r'
  for _ in $(seq 1 50); do
    if xwininfo -root -tree 2>/dev/null | grep -q '"澄溪输入法设置"'; then
      shown=yes
      break
    fi
    sleep 0.1
  done
  echo "$shown" >"$work/shown"
  printf '\004'
} | script -qec "$(printf '%q ' "$@") --log $work/log" /dev/null >"$work/screen" 2>&1
status=$?
failed=0
[ "$status" -eq 0 ] || { echo "the session ended with status $status" >&2; failed=1; }
[ "$(cat "$work/shown" 2>/dev/null)" = yes ] || { echo "no settings window on the display" >&2; failed=1; }
grep -Eq "^loaded the window module $module_pattern\$" "$work/log" ||
  { echo "the module matching $module_pattern was not loaded" >&2; failed=1; }
grep -q '^windowDidLoad$' "$work/log" || { echo "the window did not load" >&2; failed=1; }
if [ "$failed" -ne 0 ]; then
  echo "--- log:" >&2
  cat "$work/log" >&2
  echo "--- screen:" >&2
  cat -v "$work/screen" | tail -20 >&2
fi
exit "$failed"
