#!/bin/sh
# Times playing command files of N DEF lines through the debugger's main
# loop (play_commands) and takes the process's peak memory from
# /usr/bin/time.  The baseline in the same run is a file of as many lines
# of one name defined over and over: the same reading, parsing and echoing
# of every line with a table that never grows.  Memory per symbol is the
# peak beyond that baseline's, less the names' own characters.
# Usage: play_symbols.sh PLAY_COMMANDS [RUNS]
set -eu
play=$1
runs=${2:-7}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Names SYM_0000000.. (11 characters and a terminator each); addresses
# spread over the whole space, written as the converters write them.
# ORDER is address (as converters write them), random, or same (the
# baseline: every line defines SYM).
commands() {
  LC_ALL=C awk -v n="$1" -v order="$2" 'BEGIN { x = 12345
    for (i = 0; i < n; i++) {
      if (order == "random") { x = (x * 1103515245 + 12345) % 2147483648; a = int(x / 32768) % 65536 }
      else a = int(i * 65536 / n)
      if (order == "same") printf "DEF SYM 0%X\n", a
      else printf "DEF SYM_%07d 0%X\n", i, a } }' >"$work/$1-$2.cmd"
}

# RUNS rounds, each playing every file once, so that a machine busy with
# other work weighs on all of them alike; each file's fastest play counts:
# "cpu-seconds wall-seconds peak-kilobytes", the processor time and the
# wall-clock time of the play as play_commands reports them, and the
# process's peak memory.
specs="100000:address 200000:address 1000000:address 1000000:same 100000:random 200000:random"
for spec in $specs; do commands "${spec%:*}" "${spec#*:}"; done
i=0
while [ "$i" -lt "$runs" ]; do
  for spec in $specs; do
    /usr/bin/time -v -o "$work/time.txt" "$play" "$work/${spec%:*}-${spec#*:}.cmd" >"$work/play.txt"
    kb=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time.txt")
    echo "${spec%:*} ${spec#*:} $(cut -d' ' -f1,2 "$work/play.txt") $kb" >>"$work/runs.txt"
  done
  i=$((i + 1))
done
sort -k1,1n -k2,2 -k3,3n "$work/runs.txt" | awk '!seen[$1 " " $2]++' >"$work/results.txt"

awk 'function field(n, o, f) { return value[n " " o, f] }
  { value[$1 " " $2, "cpu"] = $3; value[$1 " " $2, "wall"] = $4; value[$1 " " $2, "kb"] = $5 }
  END {
    printf "1,000,000 DEF lines in address order: %.3f s (target at most 2 s; %.3f s of wall-clock time)\n",
      field(1000000, "address", "cpu"), field(1000000, "address", "wall")
    printf "baseline, 1,000,000 lines defining one name again and again: %.3f s\n", field(1000000, "same", "cpu")
    printf "200k over 100k, address order: %.2f (target at most 2.3; %.3f s, %.3f s)\n",
      field(200000, "address", "cpu") / field(100000, "address", "cpu"),
      field(100000, "address", "cpu"), field(200000, "address", "cpu")
    printf "200k over 100k, random order:  %.2f (%.3f s, %.3f s)\n",
      field(200000, "random", "cpu") / field(100000, "random", "cpu"),
      field(100000, "random", "cpu"), field(200000, "random", "cpu")
    extra = (field(1000000, "address", "kb") - field(1000000, "same", "kb")) * 1024 / 1000000 - 12
    printf "peak memory per symbol beyond its name: %.1f bytes (target at most 80; peak %d KB, baseline %d KB)\n",
      extra, field(1000000, "address", "kb"), field(1000000, "same", "kb") }' "$work/results.txt"
