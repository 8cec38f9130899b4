#!/usr/bin/env bash
# The terminal host reads its candidates aloud through a real speech-dispatcher: a private
# server (own socket, config, home and logs; the dummy output module on libao's null driver, so
# nothing is heard) receives each key's stroke and list in order, and the cancel that drops the
# older list when the next key comes. The server's own log is the witness.
#   speech_dispatcher_e2e.sh NUMBERINPUT_BINARY RESOURCE_DIR
set -euo pipefail
binary="$1"
resources="$2"
scratch="$(mktemp -d)"
server=""
cleanup() {
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null || true
    # Once its dummy module has been asked for its voices and has exited, speech-dispatcher can
    # hang in its own shutdown: give it five seconds, then end it.
    for _ in $(seq 1 50); do kill -0 "$server" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  fi
  rm -rf "$scratch"
}
trap cleanup EXIT
failed=0
check() { if eval "$2"; then echo "ok: $1"; else echo "FAILED: $1"; failed=1; fi; }

command -v speech-dispatcher >/dev/null || { echo "speech-dispatcher is not installed"; exit 1; }
mkdir -p "$scratch/conf" "$scratch/log" "$scratch/run" "$scratch/config/numberinput"
chmod 700 "$scratch/run"
cat >"$scratch/conf/speechd.conf" <<'CONF'
LogLevel 5
AudioOutputMethod "libao"
AddModule "dummy" "sd_dummy" ""
DefaultModule dummy
CONF
echo "default_driver=null" >"$scratch/.libao"
socket="$scratch/speechd.sock"
HOME="$scratch" XDG_RUNTIME_DIR="$scratch/run" speech-dispatcher -s -t 0 -C "$scratch/conf" \
  -S "$socket" -L "$scratch/log" -P "$scratch/pid" -m /usr/lib/speech-dispatcher-modules \
  >"$scratch/server.out" 2>&1 &
server=$!
# Ready when the socket is there (bounded only so that a broken server fails the test).
for _ in $(seq 1 300); do
  [ -S "$socket" ] && break
  kill -0 "$server" 2>/dev/null || break
  sleep 0.1
done
[ -S "$socket" ] || { echo "FAILED: the private speech-dispatcher did not start"; cat "$scratch/server.out"; exit 1; }

printf '[defaults]\nreadCandidates=1\n' >"$scratch/config/numberinput/defaults"
run() {
  HOME="$scratch" XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data" \
    XDG_RUNTIME_DIR="$scratch/run" SPEECHD_ADDRESS="unix_socket:$socket" \
    "$binary" --resources "$resources" --log "$scratch/host.log" --keys "$1"
}
typed="$(run '25')"
check "the keys commit nothing" '[ -z "$typed" ]'
check "the host spoke through speech-dispatcher" \
  'grep -q "speech: through speech-dispatcher" "$scratch/host.log"'

# What reached the server, in order: queued messages and cancels.
log="$scratch/log/speech-dispatcher.log"
events="$(sed -nE 's/.*Queueing message \|(.*)\| with priority.*/say \1/p; s/.*Cancel received.*/cancel/p' "$log")"
echo "$events"
first="$(echo "$events" | sed -n 1p)"
check "the first key says its stroke" '[ "$first" = "say 竖" ]'
# The first three candidates, numbered (which ones is the tables' business).
list='^say 1 [^，]+，2 [^，]+，3 [^，]+$'
check "then the list of 2, numbered" 'echo "$events" | sed -n 2p | grep -Eq "$list"'
check "the next key cancels it" '[ "$(echo "$events" | sed -n 3p)" = "cancel" ]'
check "and says its stroke" '[ "$(echo "$events" | sed -n 4p)" = "say 折" ]'
check "then the list of 25" 'echo "$events" | sed -n 5p | grep -Eq "$list"'
check "nothing else" '[ "$(echo "$events" | wc -l)" = 5 ]'
check "the language asked is Mandarin" 'grep -q "SET SELF LANGUAGE zh" "$log"'

# The Hong Kong edition asks for Cantonese only where the output module has a voice for it;
# the dummy module lists none, so it stays Mandarin.
printf '[defaults]\nreadCandidates=1\nswitchSimplified=香港繁體\n' >"$scratch/config/numberinput/defaults"
HOME="$scratch" XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data" \
  XDG_RUNTIME_DIR="$scratch/run" SPEECHD_ADDRESS="unix_socket:$socket" \
  "$binary" --resources "$resources" --log "$scratch/host-hk.log" --keys '2' >/dev/null
check "the Hong Kong edition finds no Cantonese voice in the dummy module" \
  'grep -q "speech: no Cantonese voice, Mandarin" "$scratch/host-hk.log"'
check "and asks for no Cantonese" '! grep -q "SET SELF LANGUAGE yue" "$log"'
exit $failed
