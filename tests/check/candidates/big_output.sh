#!/bin/sh
# A broken compiler for the checker's tests: it writes one line of 32 MiB
# ("yyy...", no newline) to standard output and nothing else.  Usage: big_output.sh MINIPAS SOURCE OUTPUT
head -c 33554432 /dev/zero | tr '\0' 'y'
