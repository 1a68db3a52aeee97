#!/bin/sh
# A compiler that follows the language's definition to the letter:
# minipas --as-defined.
# Usage: as_defined.sh MINIPAS SOURCE OUTPUT
minipas=$1
shift
exec "$minipas" --as-defined "$@"
