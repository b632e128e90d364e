#!/bin/sh
# Plays one money match between two headless games through their menus, against a room
# service of their own on a free port, the bot playing each person's side, and prints
# both sides' machine lines (without the screen and analytics lines), each after its
# game's name. Each game has a data folder of its own, fresh, so each starts with the
# new player's purse. Extra arguments go to both games (for example --clock ...).
#
#   scripts/mp-duo.sh [discduel options...]
#
# DISCDUEL and DISCDUEL_SERVER name other builds of the two programs; MP_DUO_KEEP names
# a folder that keeps both games' data, lines and logs and the service's log afterwards.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
game=${DISCDUEL:-$root/build/src/app/discduel}
server=${DISCDUEL_SERVER:-$root/build/server/discduel-server}
for program in "$game" "$server"; do
  [ -x "$program" ] || { echo "mp-duo: $program is missing: build first (./test)" >&2; exit 2; }
done
export DISCDUEL_ASSETS="${DISCDUEL_ASSETS:-$root/assets}"
work=${MP_DUO_KEEP:-$(mktemp -d)}
mkdir -p "$work"
pids=""
cleanup() {
  for pid in $pids; do kill -9 "$pid" 2>/dev/null || true; done
  [ -n "${MP_DUO_KEEP:-}" ] || rm -rf "$work"
}
trap cleanup EXIT INT TERM

"$server" --listen 127.0.0.1:0 --region eu --workers 0 >"$work/server.out" 2>"$work/server.err" &
pids="$!"
port=""
for _ in $(seq 50); do
  port=$(sed -n 's/.*"listening".*"port":\([0-9]*\).*/\1/p' "$work/server.out")
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || { echo "mp-duo: the room service did not start" >&2; cat "$work/server.err" >&2; exit 1; }

# The script outlasts any match; the games are stopped once both have their result.
script="press Multiplayer; press Money Match; press Play; wait 600"
games=""
seed=1
for name in first second; do
  "$game" --headless --speed real --seed "$seed" --data-dir "$work/$name" --server "127.0.0.1:$port" \
    --autopilot bot --ui "$script" "$@" >"$work/$name.jsonl" 2>"$work/$name.log" &
  games="$games $!"
  seed=2
done
pids="$pids$games"

# A match takes about a minute; a search that found nobody plays a bot instead.
ended() { grep -q -e '"event":"result"' -e '"event":"search_failed"' "$1"; }
for _ in $(seq 3000); do
  ended "$work/first.jsonl" && ended "$work/second.jsonl" && break
  sleep 0.1
done
# A normal quit, so each game saves as it goes.
for pid in $games; do kill -TERM "$pid" 2>/dev/null || true; done
for pid in $games; do wait "$pid" 2>/dev/null || true; done

status=0
for name in first second; do
  grep -v -e '"event":"screen"' -e '"event":"analytics"' "$work/$name.jsonl" | sed "s/^/$name /"
  ended "$work/$name.jsonl" || { echo "mp-duo: the $name game has no result" >&2; status=1; }
done
exit $status
