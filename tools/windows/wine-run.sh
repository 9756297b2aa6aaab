#!/bin/sh
# ctest's way to start a test program of the Windows build: under Wine, with
# the program's output going to a file first. Wine's server and services can
# keep a program's output handles open after it ends, and ctest would wait
# for them; the file is shown once the program is done.
log=$(mktemp)
wine "$@" >"$log" 2>&1 </dev/null
status=$?
cat "$log"
rm -f "$log"
exit $status
