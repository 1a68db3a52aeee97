#!/bin/sh
# A compiler for the checker's tests that never finishes.  Usage: hang.sh
# [PID_DIR] SOURCE OUTPUT; with PID_DIR, it first notes its process id in
# PID_DIR/SOURCE.pid.
if [ $# -eq 3 ]; then
    echo $$ > "$1/$2.pid"
fi
exec sleep 600
