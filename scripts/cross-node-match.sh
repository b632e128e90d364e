#!/usr/bin/env bash
# Two headless games started against different nodes of one Redis directory meet and
# play a whole match: the host opens a private room through node 1, the guest joins it
# through node 2 (whose lobby sends it on to node 1's worker). Exits 0 when both games
# finished the match ("completed") and name the same winner; a match takes about 20 s,
# as the bots play it in real time.
#
#   scripts/cross-node-match.sh [--build DIR] [--level N] [--random]
#
# --random: both search as a money match does instead of host and join.
set -u
build=build level="" random=0 redisPort=6391 basePort=7720
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    --level) level=$2; shift 2 ;;
    --random) random=1; shift ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
export DISCDUEL_ASSETS=${DISCDUEL_ASSETS:-$(dirname "$0")/../assets}
out=$(mktemp -d /tmp/cross-node-match.XXXXXX)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
}
trap cleanup EXIT

redis-server --port "$redisPort" --bind 127.0.0.1 --save '' --appendonly no --loglevel warning >"$out/redis.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do redis-cli -p "$redisPort" ping >/dev/null 2>&1 && break; sleep 0.1; done
for n in 1 2; do
  "$build/server/discduel-server" --listen 127.0.0.1:$((basePort + n)) --region eu --workers 2 \
    --redis 127.0.0.1:"$redisPort" --node-id node$n --public 127.0.0.1:$((basePort + n)) \
    --data-dir "$out/server$n" >"$out/node$n.log" 2>&1 &
  pids+=($!)
done
for n in 1 2; do
  until grep -q '"workers"' "$out/node$n.log" 2>/dev/null; do sleep 0.1; done
done

game() {  # side, node, then the game's own options
  local side=$1 node=$2
  shift 2
  mkdir -p "$out/$side"
  HOME="$out/$side" XDG_DATA_HOME="$out/$side" timeout 120 "$build/src/app/discduel" --headless --play online \
    --server 127.0.0.1:$((basePort + node)) "$@" >"$out/$side.out" 2>"$out/$side.err"
  echo $? >"$out/$side.exit"
}

levelArgs=()
[ -n "$level" ] && levelArgs=(--level "$level")
if [ "$random" -eq 1 ]; then
  game a 1 --random &
  game b 2 --random &
else
  game a 1 --host "${levelArgs[@]}" &
  for _ in $(seq 100); do grep -q room_ready "$out/a.out" 2>/dev/null && break; sleep 0.1; done
  invitation=$(grep -m1 room_ready "$out/a.out" | sed 's/.*"invitation":"\([^"]*\)".*/\1/')
  [ -n "$invitation" ] || { echo "the host opened no room"; cat "$out/a.err"; exit 1; }
  game b 2 --join "$invitation" &
fi
while [ ! -f "$out/a.exit" ] || [ ! -f "$out/b.exit" ]; do sleep 0.2; done

status=0
for side in a b; do
  ready=$(grep -m1 match_ready "$out/$side.out")
  end=$(grep -m1 match_end "$out/$side.out")
  echo "game $side (node $([ $side = a ] && echo 1 || echo 2)), exit $(cat "$out/$side.exit"): $ready"
  echo "  $end"
  case "$end" in *'"state":"completed"'*) ;; *) status=1 ;; esac
done
winner() { grep -m1 match_end "$out/$1.out" | sed 's/.*"winner":\([0-9-]*\).*/\1/'; }
if [ "$status" -eq 0 ] && [ "$(winner a)" = "$(winner b)" ]; then
  echo "a whole match across nodes, winner $(winner a) on both"
else
  echo "the match did not complete alike on both games (logs in $out)"
  status=1
fi
exit $status
