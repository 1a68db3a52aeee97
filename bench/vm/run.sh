#!/usr/bin/env bash
# Builds minipas and minipas-vm in release mode, compiles loop.pas and runs it
# a few times, printing the machine's speed in instructions per second; then
# runs fits.pas from source checked and unchecked in pairs, printing the CPU
# time of each and their ratio.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$here/../.."
build="$root/build-bench"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target minipas minipas-vm >/dev/null
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$build/minipas" "$here/loop.pas" "$work/loop.asm" >/dev/null
vm="$build/minipas-vm"
runs="${1:-3}"
for ((i = 1; i <= runs; i++)); do
    # --stats reports on standard error; the program's one output line is dropped.
    "$vm" --stats "$work/loop.asm" 2>&1 >/dev/null | sed 's/^minipas-vm: /run '"$i"': /'
done

# The CPU seconds --stats reports.
cpu() { sed -n 's/.*s (\([0-9.]*\) s CPU).*/\1/p'; }
for ((i = 1; i <= runs; i++)); do
    unchecked=$("$vm" --stats --unchecked "$here/fits.pas" 2>&1 >/dev/null | cpu)
    checked=$("$vm" --stats "$here/fits.pas" 2>&1 >/dev/null | cpu)
    awk -v i="$i" -v c="$checked" -v u="$unchecked" \
        'BEGIN { printf "pair %d: checked %.3f s CPU, unchecked %.3f s CPU, ratio %.2f\n", i, c, u, c / u }'
done
