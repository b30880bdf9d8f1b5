#!/usr/bin/env bash
# Runs the end-to-end tests with the executable under valgrind memcheck: any
# invalid read or write, use of uninitialised memory or leak makes the run
# exit with status 99, which fails the test. The files too large for
# valgrind's pace (the huge-file and memory-limit tests) are left out.
#   tests/valgrind.sh [build folder, default build-valgrind]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-valgrind}
command -v valgrind >/dev/null || { echo "valgrind is not installed" >&2; exit 1; }

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)"

# The tests run "$build/objcheck": put memcheck in front of it for this run
# and put the program back afterwards, so that later builds stay ordinary.
real="$build/objcheck.real"
mv "$build/objcheck" "$real"
trap 'mv "$real" "$build/objcheck"' EXIT
cat >"$build/objcheck" <<WRAPPER
#!/bin/sh
exec valgrind --quiet --error-exitcode=99 --leak-check=full \
  --errors-for-leak-kinds=definite,indirect "$PWD/$real" "\$@"
WRAPPER
chmod +x "$build/objcheck"

ctest --test-dir "$build" --output-on-failure -j"$(nproc)" \
  -R '^(objcheck|differential)\.|^hostileFiles\.(Fifo|CharacterDevice|Unreadable)'
