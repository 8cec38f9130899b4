#!/usr/bin/env bash
# Runs every example of the README (an indented line "$ COMMAND", followed by the lines it
# prints up to the next example or blank line) in order, on the terminal host built in the
# build tree, in a settings folder of its own, and compares what it prints.
# Usage: readme_examples.sh README NUMBERINPUT
set -u
readme=$1
numberinput=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/numberinput-readme.XXXXXX")
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
unset NUMBERINPUT_RESOURCES NUMBERINPUT_LOG LANGUAGE
mkdir -p "$HOME"

# What the README calls ./scripts/run is the host it builds and starts.
run() { "$numberinput" "$@"; }
export -f run
export numberinput

examples=0
failures=0
command=
expected=
check() {
  [ -n "$command" ] || return 0
  examples=$((examples + 1))
  local actual
  actual=$(set -o pipefail; eval "${command//.\/scripts\/run/run}" 2>&1)
  local status=$?
  if [ "$status" -ne 0 ] || [ "$actual" != "$expected" ]; then
    failures=$((failures + 1))
    printf 'README example failed (status %s): $ %s\n--- the README shows\n%s\n--- it prints\n%s\n' \
      "$status" "$command" "$expected" "$actual"
  fi
  command=
  expected=
}

while IFS= read -r line; do
  if [[ $line =~ ^\ {4}\$\ (.*)$ ]]; then
    check
    command=${BASH_REMATCH[1]}
  elif [ -n "$command" ] && [[ $line =~ ^\ {4}(.*)$ ]]; then
    expected+=${expected:+$'\n'}${BASH_REMATCH[1]}
  else
    check
  fi
done <"$readme"
check

echo "$examples README examples, $failures failed"
[ "$examples" -gt 0 ] && [ "$failures" -eq 0 ]
