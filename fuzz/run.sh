#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for a bounded time from
# the seed corpus. Any crash, leak, timeout or disagreement fails the run;
# the input that caused it is left in the build folder's artifacts/.
#   fuzz/run.sh [seconds per target, default 20] [build folder, default build-fuzz]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
build=${2:-build-fuzz}

CC=clang-14 CXX=clang++-14 cmake -S fuzz -B "$build" >/dev/null
cmake --build "$build" -j"$(nproc)"

mkdir -p "$build/artifacts"
for target in checkModel document readFloat vertexLine byteScans; do
  # byteScans exists only where the compiler has SSE2.
  [ -x "$build/${target}_fuzz" ] || continue
  case $target in
    readFloat) seeds=fuzz/corpus/float ;;
    vertexLine) seeds=fuzz/corpus/vertex ;;
    *) seeds=fuzz/corpus/model ;;
  esac
  # New inputs go to a scratch corpus; the committed seeds stay untouched.
  work="$build/corpus/$target"
  mkdir -p "$work"
  echo "== $target: ${seconds}s"
  log="$build/$target.log"
  status=0
  "$build/${target}_fuzz" "$work" "$seeds" -dict=fuzz/obj.dict \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
    -print_final_stats=1 -artifact_prefix="$build/artifacts/$target-" >"$log" 2>&1 ||
    status=$?
  grep -E '^#[0-9]+.*DONE|number_of_executed_units' "$log" || true
  if [ "$status" -ne 0 ]; then
    tail -n 60 "$log" >&2
    echo "$target: finding (status $status), input kept in $build/artifacts/" >&2
    exit 1
  fi
done
