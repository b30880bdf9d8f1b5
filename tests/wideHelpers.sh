#!/bin/sh
# wideHelpers.sh OBJDUMP OBJECT...: fails when an object of the program
# calls one of GCC's support functions for 64-bit words, which a 32-bit
# program takes for a count of a word's bits, a division or a shift by a
# count not known when compiling (std::countr_zero of a std::uint64_t,
# say): a call, with its pushes and pops, in place of an instruction or two,
# and on a per-line path a cost that a 32-bit build should never pay
# unseen. The masks and counts of src/model/maskWord.h never need one.
# Run by CTest in every 32-bit build with GNU binutils.
set -u
objdump=$1
shift
helpers='__(ctz|clz|popcount|ffs|parity)di2|__u?(div|mod)di3|__(ashl|ashr|lshr)di3|__muldi3|__u?divmoddi4'
status=0
for object in "$@"; do
  listing=$("$objdump" -dr "$object") || { echo "$objdump cannot read $object" >&2; exit 1; }
  # Calls and their relocations; a 32-bit Windows object names each with
  # one more leading underscore.
  calls=$(printf '%s\n' "$listing" | grep -oE "_?($helpers)\b" | sed 's/^_\(__\)/\1/' | sort | uniq -c |
    awk '{ printf "%s%s (%d)", (NR > 1 ? ", " : ""), $2, $1 }')
  if [ -n "$calls" ]; then
    echo "${object##*/} calls $calls: a 64-bit count, shift or division done by a library call" \
      "in a 32-bit program; take it in a maskWord or in halves (src/model/maskWord.h)" >&2
    status=1
  fi
done
[ "$status" -eq 0 ] && echo "no call to a 64-bit helper in $# objects"
exit "$status"
