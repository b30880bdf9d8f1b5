#!/bin/sh
# inTerminal.sh COMMAND [ARGUMENT...]: runs the command with a pseudo-terminal
# (util-linux script) as its standard input, and passes on its output and
# exit status. Under Wine a program started so has a console, which the
# console tests share with the program they run; what appears there is not
# kept, only what the command writes to its standard output and error.
# Nothing is read from this script's own input, so no key reaches that
# console but the ones the tests type.
command=
for argument in "$@"; do
  quoted=$(printf '%s' "$argument" | sed "s/'/'\\\\''/g")
  command="$command '$quoted'"
done
log=$(mktemp) || exit 1
trap 'rm -f "$log"' EXIT
script -qec "$command >'$log' 2>&1" /dev/null </dev/null >/dev/null
status=$?
cat "$log"
exit $status
