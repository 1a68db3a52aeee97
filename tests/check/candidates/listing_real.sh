#!/bin/sh
# A broken compiler for the checker's tests: minipas, except that when the
# program declares a variable of type real, the first "real" of the listing
# reads "reaL".  Usage: listing_real.sh MINIPAS SOURCE OUTPUT
minipas=$1
shift
listing=$(mktemp) || exit 99
"$minipas" "$@" > "$listing"
status=$?
if grep -Eq 'var[^;:]*:[[:space:]]*real[[:space:]]*;' "$1"; then
    sed '0,/real/s//reaL/' "$listing"
else
    cat "$listing"
fi
rm -f "$listing"
exit $status
