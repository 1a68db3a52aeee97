#!/bin/sh
# A broken compiler for the checker's tests: minipas, except that the last
# line of its standard output (the empty line after the last listing) is
# missing.  Usage: drop_last_listing_line.sh MINIPAS SOURCE OUTPUT
minipas=$1
shift
listing=$(mktemp) || exit 99
"$minipas" "$@" > "$listing"
status=$?
sed '$d' "$listing"
rm -f "$listing"
exit $status
