#!/bin/sh
# Plays the default bot (side 0) against the naive player (side 1) headless, one match
# per seed, and counts the rounds each side took. Extra arguments go to every match
# (for example --layout 3 or --checkers 4).
#
#   scripts/bot-vs-naive.sh [SEEDS] [discduel options...]
set -eu
seeds=${1:-100}
[ $# -gt 0 ] && shift
root=$(cd "$(dirname "$0")/.." && pwd)
game=${DISCDUEL:-$root/build/src/app/discduel}
[ -x "$game" ] || { echo "bot-vs-naive: build the game first (./test), or set DISCDUEL" >&2; exit 2; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# Four matches at a time: the machine is shared.
seq 1 "$seeds" | xargs -P 4 -I{} sh -c '
  game=$0 out=$1; shift
  "$game" --headless --play bot-vs-bot --speed max --opponent naive --seed {} "$@" >"$out/{}.jsonl" 2>/dev/null ||
    echo "seed {}: no result" >&2' "$game" "$out" "$@"
cat "$out"/*.jsonl | awk -v seeds="$seeds" '
  /"event":"round_end"/ {
    rounds++
    if ($0 ~ /"winner":0,/) bot++
    else if ($0 ~ /"winner":1,/) naive++
    else draws++
  }
  /"event":"match_end"/ { if ($0 ~ /"winner":0,/) matches++ }
  END {
    if (rounds == 0) { print "no rounds played"; exit 1 }
    printf "%d seeds, %d rounds: bot %d (%.1f%%), naive %d, drawn %d; bot took %d of the matches\n",
           seeds, rounds, bot, 100 * bot / rounds, naive, draws, matches
  }'
