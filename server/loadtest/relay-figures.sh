#!/usr/bin/env bash
# The relay figures side by side in one run: the bare ENet relay, then the room service
# with N workers, each under the same load. Prints one loadtest JSON line per run.
#   server/loadtest/relay-figures.sh SERVER_CORES LOAD_CORES WORKERS ROOMS...
# e.g. server/loadtest/relay-figures.sh 7 8-14 1 800 1000 1200
# WORKERS 0 runs the bare relay only, BARE=0 the room service only. Give the server and the load generator different
# cores: on loopback every datagram costs its sender the receiver's side too.
set -euo pipefail
bin="${BIN:-$(cd "$(dirname "$0")/../.." && pwd)/build/server}"
server_cores=$1 load_cores=$2 workers=$3
shift 3
load_threads=$(taskset -c "$load_cores" nproc)
seconds=${SECONDS_MEASURED:-12}
port=${PORT:-7790}
data=$(mktemp -d)  # the server's leaderboard, away from a real one
trap 'rm -rf "$data"' EXIT

run() {  # run KIND ROOMS
  local kind=$1 rooms=$2 pid
  if [ "$kind" = bare ]; then
    taskset -c "$server_cores" "$bin/discduel-bare-relay" --listen "127.0.0.1:$port" >/dev/null 2>&1 &
  else
    taskset -c "$server_cores" "$bin/discduel-server" --listen "127.0.0.1:$port" --region eu \
      --workers "$workers" --data-dir "$data" >/dev/null 2>&1 &
  fi
  pid=$!
  sleep 0.5
  taskset -c "$load_cores" "$bin/discduel-loadtest" --server "127.0.0.1:$port" --rooms "$rooms" \
    --seconds "$seconds" --threads "$load_threads" --server-pid "$pid" $([ "$kind" = bare ] && echo --bare) \
    2>/dev/null || true
  kill "$pid"
  wait "$pid" 2>/dev/null || true
}

for rooms in "$@"; do
  # One bare relay holds at most 4,095 clients; BARE=0 leaves it out.
  if [ "${BARE:-1}" = 1 ] && [ "$rooms" -le 2047 ]; then run bare "$rooms"; fi
  if [ "$workers" -gt 0 ]; then run server "$rooms"; fi
done
