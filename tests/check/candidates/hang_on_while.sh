#!/bin/sh
# A broken compiler for the checker's tests: minipas, except that it never
# finishes on a program with a while.  Usage: hang_on_while.sh MINIPAS SOURCE OUTPUT
minipas=$1
shift
if grep -qw while "$1"; then
    sleep 600
fi
exec "$minipas" "$@"
