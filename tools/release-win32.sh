#!/usr/bin/env bash
# Builds the objcheck.exe that users get: 32-bit Windows, statically linked
# (no MinGW DLLs to ship beside it), stripped. Needs the MinGW-w64 cross
# compiler (Debian: g++-mingw-w64-i686-posix); the tests are not built here,
# .ci/run runs them under Wine.
#   tools/release-win32.sh [OUTPUT_FOLDER]   (default: build-release-win32)
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build-release-win32}

cmake -S . -B "$out" --toolchain cmake/mingw-w64-i686.cmake \
  -DCMAKE_BUILD_TYPE=Release -DOBJCHECK_BUILD_TESTS=OFF -DCMAKE_EXE_LINKER_FLAGS=-s
cmake --build "$out" --target objcheck -j"$(nproc)"

# Only system DLLs may be named here: anything else would be missing on the
# user's machine.
dlls=$(i686-w64-mingw32-objdump -p "$out/objcheck.exe" | awk '/DLL Name:/ {print $3}')
for dll in $dlls; do
  case "${dll,,}" in
    kernel32.dll | msvcrt.dll | user32.dll | advapi32.dll) ;;
    *) echo "objcheck.exe needs $dll, which a bare Windows lacks" >&2; exit 1 ;;
  esac
done
echo "$out/objcheck.exe ($(stat -c %s "$out/objcheck.exe") bytes; uses" $dlls")"
