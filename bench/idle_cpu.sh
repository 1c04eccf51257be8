#!/usr/bin/env bash
# How much of one core a program uses in a window while it waits for input, under Xvfb:
# its CPU time over 10 s of waiting, read once start-up is over and before its script
# quits it (the editor waits at its editing screen).
#   bench/idle_cpu.sh [BUILD_DIR [demo|animator]]   (default build/test demo)
# With KORVANT_BENCH_ROWS set, also appends the figure to that file as a row of the
# benchmarks' table (see times_reporter.h).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
name=${2:-demo}
program=${1:-$top/build/test}/bin/$name
case $name in
  demo) quit='key q' ;;
  animator) quit='key f\nwait 300\nkey x\nwait 500\nkey y' ;;  # File, Exit, then Yes
  *) echo "idle_cpu.sh: no way to quit '$name'" >&2; exit 2 ;;
esac
settle_s=2 idle_s=10

work=$(mktemp -d)
trap 'kill "${xvfb:-}" "${pid:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
# Xvfb picks a free display and names it once it takes clients.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
for _ in {1..100}; do
  [[ -s $work/display ]] && break
  sleep 0.1
done
[[ -s $work/display ]] || { echo "idle_cpu.sh: Xvfb did not start" >&2; exit 1; }

# Seconds since the epoch, then the user + system seconds of all the program's threads.
sample() {
  local stat
  stat=$(cat "/proc/$pid/stat") || { echo "idle_cpu.sh: $name ended early" >&2; exit 1; }
  echo "$(date +%s.%N) ${stat##*) }"
}

printf "wait %s\n$quit\n" $(((settle_s + idle_s + 1) * 1000)) >"$work/script.txt"
DISPLAY=:$(head -1 "$work/display") "$program" --scale 1 --script "$work/script.txt" \
  >"$work/out.txt" 2>&1 &
pid=$!
sleep $settle_s
first=$(sample)
sleep $idle_s
last=$(sample)
for _ in {1..100}; do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
status=0
kill -0 "$pid" 2>/dev/null && { echo "idle_cpu.sh: $name did not quit" >&2; exit 1; }
wait "$pid" || status=$?
if ((status != 0)); then
  echo "idle_cpu.sh: $name exited with status $status:" >&2
  tail -5 "$work/out.txt" >&2
  exit 1
fi

# A sample is the time stamp, then /proc/PID/stat from the state on: user and system
# clock ticks are its 13th and 14th fields.
awk -v name="$name" -v hz="$(getconf CLK_TCK)" -v first="$first" -v last="$last" \
  -v rows="${KORVANT_BENCH_ROWS:-}" 'BEGIN {
  split(first, a, " ")
  split(last, b, " ")
  wall = b[1] - a[1]
  cpu = (b[13] + b[14] - a[13] - a[14]) / hz
  share = cpu / wall
  verdict = share < 0.01 ? "ok" : "OVER"
  printf "%s idle in the window: %.2f%% of one core ", name, share * 100
  printf "(%.2f s of CPU over %.1f s of waiting; limit 1%%)\n", cpu, wall
  if (rows != "") {
    printf "idle_cpu.sh\t%s CPU, idle\t%.0f\t%.0f s of waiting\t%.0f\t%.6g\t0.01\t%s\n",
      name, cpu * 1e9, wall, wall * 1e9, share, verdict >>rows
  }
  exit verdict == "ok" ? 0 : 1
}'
