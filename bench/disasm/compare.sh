#!/bin/sh
# Times a whole 64 KB disassembly by the debugger (disasm_whole) against
# binutils' Z80 disassembler on the same bytes, runs side by side, and
# prints the ratio.  Usage: compare.sh DISASM_WHOLE [RUNS]
set -eu
whole=$1
runs=${2:-5}
objdump=${Z80_OBJDUMP:-z80-unknown-coff-objdump}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A deterministic 64 KB program: pseudo-random bytes reach every table.
LC_ALL=C awk 'BEGIN { x = 12345; for (i = 0; i < 65536; i++) {
  x = (x * 1103515245 + 12345) % 2147483648; printf "%c", int(x / 65536) % 256 } }' \
  >"$work/prog.bin"
objcopy -I binary -O ihex "$work/prog.bin" "$work/prog.hex"

now() { date +%s.%N; }
add() { awk -v a="$1" -v b="$2" -v c="$3" 'BEGIN { printf "%.6f", a + c - b }'; }

ours=0
theirs=0
i=0
while [ "$i" -lt "$runs" ]; do
  t0=$(now)
  "$whole" "$work/prog.hex" "$work/out.cap"
  t1=$(now)
  "$objdump" -D -b binary -m z80 "$work/prog.bin" >"$work/out.txt"
  t2=$(now)
  ours=$(add "$ours" "$t0" "$t1")
  theirs=$(add "$theirs" "$t1" "$t2")
  i=$((i + 1))
done

lines=$(grep -c . "$work/out.cap" || true)
awk -v o="$ours" -v t="$theirs" -v n="$runs" -v l="$lines" 'BEGIN {
  printf "debugger: %.3f s per run (%d capture lines)\n", o / n, l
  printf "objdump:  %.3f s per run\n", t / n
  printf "ratio debugger/objdump: %.2f (target: at most 1.00)\n", o / t }'
