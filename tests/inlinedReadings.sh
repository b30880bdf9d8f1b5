#!/bin/sh
# inlinedReadings.sh NM OBJECT NAME...: fails when the line loop's object
# holds a function of its own, defined or called, for any of the readings
# NAME: the usual vertex line is read in the loop itself, where GCC keeps
# it only by the higher inlining limit that src/CMakeLists.txt gives
# lineLoop.cpp. A call there costs every vertex line its register saves
# and a few percent of the run. Run by CTest in every optimised GNU build.
set -u
nm=$1
object=$2
shift 2
symbols=$("$nm" -C "$object") || { echo "$nm cannot read $object" >&2; exit 1; }
status=0
for name in "$@"; do
  found=$(printf '%s\n' "$symbols" | grep -F "$name" | sed 's/^[0-9a-f ]*//')
  if [ -n "$found" ]; then
    echo "${object##*/} has $name out of line: $found" >&2
    status=1
  fi
done
[ "$status" -eq 0 ] && echo "the line loop reads $* inline"
exit "$status"
