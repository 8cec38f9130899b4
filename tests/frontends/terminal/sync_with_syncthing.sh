#!/usr/bin/env bash
# Two machines as two Syncthing instances on the loopback address, each with its own home and
# numberinput data folder, sharing the sync folder: a word added with --add-word under the
# first is typed with --keys under the second within 30 s. Both instances are started here and
# stopped by their PIDs; without syncthing the test is skipped (status 77).
# Usage: sync_with_syncthing.sh NUMBERINPUT RESOURCE_DIR
set -u
numberinput=$1
resources=$2
if ! command -v syncthing > /dev/null; then
  echo "SKIPPED: syncthing is not installed (Debian: apt-get install syncthing)"
  exit 77
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/numberinput-syncthing.XXXXXX")
pids=()
stop() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2> /dev/null; done
  for pid in "${pids[@]}"; do
    # Bounded: a Syncthing that does not end on TERM within 10 s is killed.
    for _ in $(seq 100); do kill -0 "$pid" 2> /dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2> /dev/null
    wait "$pid" 2> /dev/null
  done
  rm -rf "$work"
}
trap stop EXIT
unset NUMBERINPUT_LOG LANGUAGE XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME
fail() {
  echo "FAILED: $*"
  for side in a b; do
    echo "--- syncthing $side"; tail -20 "$work/$side/syncthing.log"
    echo "--- $side's folder"; ls -la "$work/$side/Sync/numberinput" 2> /dev/null
  done
  exit 1
}

free_port() {
  python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

declare -A id port gui
for side in a b; do
  mkdir -p "$work/$side/home" "$work/$side/Sync/.stfolder"
  HOME="$work/$side/home" syncthing generate --home="$work/$side/st" > /dev/null 2>&1 ||
    fail "syncthing generate"
  id[$side]=$(HOME="$work/$side/home" syncthing serve --home="$work/$side/st" --device-id)
  port[$side]=$(free_port)
  gui[$side]=$(free_port)
done
for side in a b; do
  other=$([ "$side" = a ] && echo b || echo a)
  cat > "$work/$side/st/config.xml" << EOF
<configuration version="36">
  <folder id="numberinput-e2e" label="e2e" path="$work/$side/Sync" type="sendreceive"
          rescanIntervalS="60" fsWatcherEnabled="true" fsWatcherDelayS="1">
    <filesystemType>basic</filesystemType>
    <device id="${id[a]}"></device>
    <device id="${id[b]}"></device>
    <markerName>.stfolder</markerName>
  </folder>
  <device id="${id[$side]}" name="$side"><address>dynamic</address></device>
  <device id="${id[$other]}" name="$other"><address>tcp://127.0.0.1:${port[$other]}</address></device>
  <gui enabled="true" tls="false"><address>127.0.0.1:${gui[$side]}</address><apikey>e2e-$side</apikey></gui>
  <options>
    <listenAddress>tcp://127.0.0.1:${port[$side]}</listenAddress>
    <globalAnnounceEnabled>false</globalAnnounceEnabled>
    <localAnnounceEnabled>false</localAnnounceEnabled>
    <relaysEnabled>false</relaysEnabled>
    <natEnabled>false</natEnabled>
    <urAccepted>-1</urAccepted>
    <autoUpgradeIntervalH>0</autoUpgradeIntervalH>
    <startBrowser>false</startBrowser>
    <crashReportingEnabled>false</crashReportingEnabled>
  </options>
</configuration>
EOF
  HOME="$work/$side/home" STNODEFAULTFOLDER=1 syncthing serve --home="$work/$side/st" \
    --no-browser --no-restart --no-upgrade > "$work/$side/syncthing.log" 2>&1 &
  pids+=($!)
done

host() {
  local side=$1
  shift
  HOME="$work/$side/home" "$numberinput" --resources "$resources" "$@"
}
for side in a b; do host "$side" --set "syncFolder=$work/$side/Sync" || fail "--set syncFolder"; done

# The two instances see each other (their REST interface says so) before the clock starts.
connected() {
  python3 - "$1" "$2" "$3" << 'EOF'
import json, sys, urllib.request
port, key, other = sys.argv[1:]
request = urllib.request.Request(f"http://127.0.0.1:{port}/rest/system/connections",
                                 headers={"X-API-Key": key})
try:
    connections = json.load(urllib.request.urlopen(request, timeout=2))["connections"]
    sys.exit(0 if connections.get(other, {}).get("connected") else 1)
except Exception:
    sys.exit(1)
EOF
}
start=$(date +%s)
while [ $(($(date +%s) - start)) -lt 30 ]; do
  for pid in "${pids[@]}"; do kill -0 "$pid" 2> /dev/null || fail "a Syncthing instance ended"; done
  connected "${gui[b]}" e2e-b "${id[a]}" && break
  sleep 0.2
done
connected "${gui[b]}" e2e-b "${id[a]}" || fail "the two Syncthing instances did not connect in 30 s"

start=$(date +%s)
host a --add-word 赵贵翁 > /dev/null || fail "--add-word under the first"
typed=
while [ $(($(date +%s) - start)) -le 30 ]; do
  typed=$(host b --keys '122534. ')
  [ "$typed" = 赵贵翁 ] && break
  sleep 0.3
done
[ "$typed" = 赵贵翁 ] || fail "the second typed '$typed', not 赵贵翁, 30 s after the first added it"
echo "typed on the second after $(($(date +%s) - start)) s"

# And back: removed under the second, gone under the first.
host b --remove-word 赵贵翁 > /dev/null || fail "--remove-word under the second"
start=$(date +%s)
while [ $(($(date +%s) - start)) -le 30 ]; do
  typed=$(host a --keys '122534. ')
  [ "$typed" != 赵贵翁 ] && break
  sleep 0.3
done
[ "$typed" != 赵贵翁 ] || fail "the first still types 赵贵翁 30 s after the second removed it"
echo "gone on the first after $(($(date +%s) - start)) s"
