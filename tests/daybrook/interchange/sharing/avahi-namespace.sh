#!/usr/bin/env bash
# Runs inside "unshare --net --mount": a private network whose loopback
# carries multicast, a private system bus, avahi-daemon on it, and copies of
# the sharing (PEER) in one of two scenarios:
#   exchange: two copies must exchange a notice; one of them starts before
#             the daemon does.
#   twins:    two copies of one user in one process start before the daemon
#             (nothing listens then), are both published under distinct
#             names (listening on loopback alone, the one interface), are
#             withdrawn when the daemon stops (nothing listens) and are
#             published again when it is back.
# FOLDER is a private temporary folder. Exit 77 (with the reason) when the
# set-up cannot be made.
set -u
SCENARIO="$1"; PEER="$2"; FOLDER="$3"
skip() { echo "SKIP: $*"; exit 77; }
ip link set lo up 2>/dev/null && ip link set lo multicast on 2>/dev/null || skip "cannot give the loopback multicast"
mkdir -p /run/avahi-daemon && mount -t tmpfs tmpfs /run/avahi-daemon 2>/dev/null || skip "cannot mount a private /run/avahi-daemon"
cat > "$FOLDER/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN" "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=$FOLDER/system_bus_socket</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="org.freedesktop.Avahi"/>
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
  </policy>
</busconfig>
CONF
cat > "$FOLDER/avahi.conf" <<CONF
[server]
use-ipv4=yes
use-ipv6=no
allow-interfaces=lo
ratelimit-interval-usec=0
enable-dbus=yes
[wide-area]
enable-wide-area=no
[publish]
publish-hinfo=no
publish-workstation=no
CONF
dbus-daemon --config-file="$FOLDER/bus.conf" --nofork > "$FOLDER/bus.log" 2>&1 &
BUS=$!
for _ in $(seq 100); do [ -S "$FOLDER/system_bus_socket" ] && break; sleep 0.1; done
[ -S "$FOLDER/system_bus_socket" ] || { kill "$BUS"; wait "$BUS"; skip "dbus-daemon did not start"; }
export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$FOLDER/system_bus_socket"
start_avahi() {
  avahi-daemon -f "$FOLDER/avahi.conf" --no-drop-root --no-chroot --no-rlimits >> "$FOLDER/avahi.log" 2>&1 &
  AVAHI=$!
  for _ in $(seq 100); do [ "$(grep -c "Server startup complete" "$FOLDER/avahi.log")" -ge "$1" ] && break; sleep 0.1; done
  [ "$(grep -c "Server startup complete" "$FOLDER/avahi.log")" -ge "$1" ] || { cat "$FOLDER/avahi.log"; skip "avahi-daemon did not start"; }
}
# The listening TCP sockets: "none", or their local addresses.
listeners() { L=$(ss -Hltn | awk '{print $4}' | sort | tr '\n' ' '); echo "${L:-none}"; }
wait_for() { for _ in $(seq 200); do grep -q "$1" "$2" && return 0; sleep 0.1; done; return 1; }

if [ "$SCENARIO" = twins ]; then
  touch "$FOLDER/avahi.log"
  "$PEER" "Ann Example" twins > "$FOLDER/twins.log" 2>&1 & TWINS=$!
  cleanup() { kill "$TWINS" "${AVAHI:-}" "$BUS" 2>/dev/null; wait "$TWINS" "${AVAHI:-}" "$BUS" 2>/dev/null; }
  trap cleanup EXIT
  wait_for "daemon is not running" "$FOLDER/twins.log"
  echo "before the daemon, listening: $(listeners)"
  start_avahi 1
  wait_for "^published:" "$FOLDER/twins.log"
  echo "published, listening: $(listeners)"
  kill "$AVAHI"; wait "$AVAHI" 2>/dev/null
  wait_for "^withdrawn" "$FOLDER/twins.log"
  echo "withdrawn, listening: $(listeners)"
  start_avahi 2
  wait "$TWINS"; RESULT=$?
  cat "$FOLDER/twins.log"
  echo "twins=$RESULT"
  exit "$RESULT"
fi

# Bob starts before the daemon: his service waits for it (he says so once).
"$PEER" "Bob Example" listen 2>"$FOLDER/bob.log" & BOB=$!
for _ in $(seq 100); do grep -q "daemon is not running" "$FOLDER/bob.log" && break; sleep 0.1; done
cleanup() { kill "$BOB" "${AVAHI:-}" "$BUS" 2>/dev/null; wait "$BOB" "${AVAHI:-}" "$BUS" 2>/dev/null; }
trap cleanup EXIT
touch "$FOLDER/avahi.log"
start_avahi 1
"$PEER" "Ann Example" send & ANN=$!
wait "$BOB"; BOBRESULT=$?
wait "$ANN"; ANNRESULT=$?
cat "$FOLDER/bob.log"
echo "bob=$BOBRESULT ann=$ANNRESULT"
[ "$BOBRESULT" = 0 ] && [ "$ANNRESULT" = 0 ]
