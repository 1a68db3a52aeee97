#!/usr/bin/env bash
# Builds minipas and minipas-vm in release mode, compiles loop.pas and runs it
# a few times, printing the machine's speed in instructions per second.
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
