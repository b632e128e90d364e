#!/usr/bin/env bash
# Three room-service nodes and one Redis on this machine, filled by three load tests
# whose guests each go through the next node's lobby, so that every pair meets across
# nodes. With --kill-node N, node N is killed with SIGKILL halfway through the measured
# span and the directory is read back with redis-cli until that node's rooms are gone.
#
#   scripts/three-nodes.sh [--rooms-per-node R] [--workers W] [--loads 1-3] [--load-threads T] [--seconds S] [--rate HZ]
#                          [--kill-node N] [--redis-outage S] [--searches N --search-rate R] [--build DIR]
#
# PERF_SECONDS=S records a whole-machine profile (perf record -a -g) S seconds long.
# With --redis-outage S, Redis is killed with SIGKILL halfway through, a search is tried
# through node 1 while it is away, and after S seconds (never, for 0) it is started
# again, empty, and the directory is read until every room is back.
# Prints each node's last node-stats line, each load test's JSON line, and with
# --kill-node how long the dead node's rooms stayed listed. Everything it starts is
# stopped by its process id on exit.
set -u
outage=-1 loads=3 rooms=1667 workers=2 loadThreads=2 seconds=20 rate=20 kill=0 searches=0 searchRate=1000 build=build
redisPort=6390 basePort=7700
while [ $# -gt 0 ]; do
  case "$1" in
    --rooms-per-node) rooms=$2; shift 2 ;;
    --workers) workers=$2; shift 2 ;;
    --load-threads) loadThreads=$2; shift 2 ;;
    --loads) loads=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --rate) rate=$2; shift 2 ;;
    --kill-node) kill=$2; shift 2 ;;
    --redis-outage) outage=$2; shift 2 ;;
    --searches) searches=$2; shift 2 ;;
    --search-rate) searchRate=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    --redis-port) redisPort=$2; shift 2 ;;
    --base-port) basePort=$2; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done

out=$(mktemp -d /tmp/three-nodes.XXXXXX)
pids=()
cleanup() {  # Redis last, so that no node logs it going
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[$i]}" 2>/dev/null; done
  wait 2>/dev/null
}
trap cleanup EXIT

redis-server --port "$redisPort" --bind 127.0.0.1 --save '' --appendonly no --loglevel warning >"$out/redis.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do redis-cli -p "$redisPort" ping >/dev/null 2>&1 && break; sleep 0.1; done

declare -A nodePid
for n in 1 2 3; do
  "$build/server/discduel-server" --listen 127.0.0.1:$((basePort + n)) --region eu --workers "$workers" \
    --redis 127.0.0.1:"$redisPort" --node-id node$n --public 127.0.0.1:$((basePort + n)) --stats 2 \
    --data-dir "$out/data$n" >"$out/node$n.log" 2>&1 &
  nodePid[$n]=$!
  pids+=($!)
done
sleep 1

next() { echo $(( $1 % 3 + 1 )); }
lt=()
for n in $(seq "$loads"); do
  if [ "$searches" -gt 0 ]; then
    "$build/server/discduel-loadtest" --server 127.0.0.1:$((basePort + n)) --searches "$searches" \
      --search-rate "$searchRate" >"$out/load$n.json" 2>"$out/load$n.err" &
  else
    "$build/server/discduel-loadtest" --server 127.0.0.1:$((basePort + n)) \
      --guests-via 127.0.0.1:$((basePort + $(next $n))) --rooms "$rooms" --rate "$rate" --seconds "$seconds" \
      --threads "$loadThreads" --server-pid "${nodePid[$n]}" >"$out/load$n.json" 2>"$out/load$n.err" &
  fi
  lt+=($!)
  pids+=($!)
done

listed() {  # rooms the directory lists for node $1, and names it offers searchers
  redis-cli -p "$redisPort" eval "local n, o = 0, 0
    for _, k in ipairs(redis.call('KEYS', 'dd:room:*')) do
      if redis.call('HGET', k, 'node') == ARGV[1] then n = n + 1 end
    end
    for _, k in ipairs(redis.call('KEYS', 'dd:open:*')) do o = o + redis.call('ZCARD', k) end
    return {n, o}" 0 "node$1" | tr '\n' ' '
}

if [ -n "${PERF_SECONDS:-}" ]; then  # a profile of the whole machine a few seconds into the run
  sleep "${PERF_AFTER:-5}"
  perf record -a -g -o "$out/perf.data" -- sleep "$PERF_SECONDS" >/dev/null 2>&1
  echo "profile in $out/perf.data"
fi

if [ "$kill" -gt 0 ]; then
  if [ "$searches" -gt 0 ]; then
    sleep "$(echo "$searches / $searchRate / 2" | bc -l)"  # halfway through the arrivals
  else
    # The measured span starts once every load test has its rooms full.
    for n in $(seq "$loads"); do
      until grep -q 'measuring for' "$out/load$n.err" 2>/dev/null; do sleep 0.2; done
    done
    sleep "$(echo "$seconds / 2" | bc -l)"
  fi
  echo "node$kill lists (rooms, open to searchers) $(listed "$kill"); kill -9 ${nodePid[$kill]}"
  kill -9 "${nodePid[$kill]}"
  killedAt=$(date +%s.%N)
  while :; do
    read -r left offered <<<"$(listed "$kill")"
    now=$(date +%s.%N)
    echo "$(printf '%.1f' "$(echo "$now - $killedAt" | bc -l)") s after the kill: node$kill lists $left rooms, $offered open to searchers," \
      "dd:node:node$kill exists: $(redis-cli -p "$redisPort" exists dd:node:node$kill)"
    [ "$left" -eq 0 ] && break
    sleep 0.5
  done
fi

total() { redis-cli -p "$redisPort" eval "return #redis.call('KEYS', 'dd:room:*')" 0 2>/dev/null; }
if [ "$outage" -ge 0 ]; then
  for n in $(seq "$loads"); do
    until grep -q 'measuring for' "$out/load$n.err" 2>/dev/null; do sleep 0.2; done
  done
  sleep "$(echo "$seconds / 2" | bc -l)"
  echo "the directory lists $(total) rooms; kill -9 redis-server"
  kill -9 "${pids[0]}"
  sleep 1
  echo "a search through node 1 while Redis is away: $("$build/server/discduel-loadtest" \
    --server 127.0.0.1:$((basePort + 1)) --searches 2 --search-rate 10 2>&1 | tail -1)"
  if [ "$outage" -gt 0 ]; then
    sleep "$outage"
    redis-server --port "$redisPort" --bind 127.0.0.1 --save '' --appendonly no --loglevel warning \
      >>"$out/redis.log" 2>&1 &
    pids[0]=$!
    startedAt=$(date +%s.%N)
    for _ in $(seq 100); do
      back=$(total)
      echo "$(printf '%.1f' "$(echo "$(date +%s.%N) - $startedAt" | bc -l)") s after the restart:" \
        "$back rooms listed, $(redis-cli -p "$redisPort" eval "return #redis.call('KEYS', 'dd:node:*')" 0) nodes"
      [ "${back:-0}" -ge $((3 * rooms)) ] && break
      sleep 0.5
    done
  fi
fi

for p in "${lt[@]}"; do wait "$p"; done
if [ "$outage" -ge 0 ]; then
  for n in 1 2 3; do
    echo "node$n Redis lines: $(grep -c '"event":"redis","state":"down"' "$out/node$n.log") down," \
      "$(grep -c '"event":"redis","state":"up"' "$out/node$n.log") up (one of each per thread when it starts)"
  done
fi
cpuOf() { awk '{printf "%.1f", ($14 + $15) / 100}' /proc/"$1"/stat; }
echo "CPU seconds in all: redis-server $(cpuOf "${pids[0]}"), nodes $(for n in 1 2 3; do cpuOf "${nodePid[$n]}" 2>/dev/null || printf killed; printf " "; done)"
for n in 1 2 3; do
  # the middle one of the lines taken while the node held the most clients
  echo "node$n: $(grep node-stats "$out/node$n.log" | awk -F'"clients":' '{split($2, c, ","); print c[1] "\t" $0}' |
    sort -s -n -k1,1 | awk -F'\t' '{n[NR] = $1; l[NR] = $2} END {m = n[NR]; k = 0
      for (i = 1; i <= NR; i++) if (n[i] == m) f[++k] = l[i]; print f[int((k + 1) / 2)]}')"
done
for n in $(seq "$loads"); do
  echo "load$n: $(cat "$out/load$n.json")"
  grep -v '^rooms set up' "$out/load$n.err" | sed "s/^/load$n: /"
done
echo "logs in $out"
