#!/usr/bin/env bash
# How much of one core the demo uses in a window while it waits for input: two runs
# under Xvfb that differ only in how long they wait, so start-up cancels out.
#   bench/idle_cpu.sh [BUILD_DIR]   (default build/test)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
demo=${1:-$top/build/test}/bin/demo
short_ms=2000 long_ms=12000

work=$(mktemp -d)
trap 'kill "${xvfb:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
display=:$((90 + RANDOM % 9))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
sleep 1

# Prints the user + system seconds one windowed run took.
cpu_seconds() {
  printf 'wait %s\nkey q\n' "$1" >"$work/script.txt"
  local TIMEFORMAT='%U %S'
  { time DISPLAY=$display "$demo" --scale 1 --script "$work/script.txt" >/dev/null 2>&1; } 2>"$work/time.txt"
  awk '{ print $1 + $2 }' "$work/time.txt"
}

short=$(cpu_seconds $short_ms)
long=$(cpu_seconds $long_ms)
awk -v s="$short" -v l="$long" -v ms=$((long_ms - short_ms)) 'BEGIN {
  share = (l - s) / (ms / 1000) * 100
  printf "idle in the window: %.2f%% of one core (%.2f s of CPU over %.0f s of waiting; limit 1%%)\n", share, l - s, ms / 1000
  exit share < 1 ? 0 : 1
}'
