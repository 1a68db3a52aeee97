#!/bin/sh
# A broken compiler for the checker's tests: it crashes before writing
# anything.  Usage: crash.sh MINIPAS SOURCE OUTPUT
kill -SEGV $$
