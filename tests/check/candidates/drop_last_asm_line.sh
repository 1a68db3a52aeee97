#!/bin/sh
# A broken compiler for the checker's tests: minipas, except that after an
# error the last line of the assembly is missing.
# Usage: drop_last_asm_line.sh MINIPAS SOURCE OUTPUT
minipas=$1
shift
"$minipas" "$@"
status=$?
if [ "$status" -ne 0 ]; then
    sed -i '$d' "$2"
fi
exit $status
