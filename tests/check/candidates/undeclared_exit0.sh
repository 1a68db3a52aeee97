#!/bin/sh
# A broken compiler for the checker's tests: minipas, except that it exits 0
# instead of 1 when it reports an undeclared name.
# Usage: undeclared_exit0.sh MINIPAS SOURCE OUTPUT
minipas=$1
shift
errors=$(mktemp) || exit 99
"$minipas" "$@" 2> "$errors"
status=$?
cat "$errors" >&2
if grep -q '^Error:Undeclared variable' "$errors"; then
    status=0
fi
rm -f "$errors"
exit $status
