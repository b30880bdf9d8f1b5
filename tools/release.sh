#!/usr/bin/env bash
# Builds the downloads that users get, in one folder:
#   objcheck-linux-x86_64.tar.gz, objcheck-linux-aarch64.tar.gz
#     one folder each (named as the archive) with the program, statically
#     linked and stripped, so that it runs as it is on any Linux machine of
#     that processor family, its manual page objcheck.1 and README.md;
#   objcheck-win32.zip
#     as tools/release-win32.sh makes it.
# Each Linux program is looked at before it is packed: it must need no
# dynamic loader and must report the sample cube byte for byte as README.md
# shows it (the aarch64 one run under qemu-user). The archives hold the
# commit's time and no owner or build time, so that two builds of one commit
# give archives that differ only where the programs do. Needs CMake, g++,
# the cross compilers g++-aarch64-linux-gnu and g++-mingw-w64-i686-posix,
# and qemu-user (Debian's package names); it installs nothing, .ci/run
# does. The tests are not built here.
#   tools/release.sh [OUTPUT_FOLDER]   (default: build-release; a relative
#                                       one is taken from the repository root)
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build-release}
start=$SECONDS

fail() {
  echo "release: $*" >&2
  exit 1
}

# Every missing tool at once, by the package that brings it.
missing=()
need() {
  command -v "$1" >/dev/null 2>&1 || missing+=("$2")
}
need cmake cmake
need g++ g++
need readelf binutils
need aarch64-linux-gnu-g++ g++-aarch64-linux-gnu
need qemu-aarch64 qemu-user
need i686-w64-mingw32-g++-posix g++-mingw-w64-i686-posix
need i686-w64-mingw32-objdump binutils-mingw-w64-i686
if [ ${#missing[@]} -gt 0 ]; then
  fail "missing tools; install them with: apt-get install -y ${missing[*]}"
fi
[ -f doc/objcheck.1 ] || fail "doc/objcheck.1 is missing"

# What samples/cube.obj gives, as README.md shows it. The prompt is written
# without a wait: the output is a file here, the input /dev/null.
expected=$(mktemp)
actual=$(mktemp)
trap 'rm -f "$expected" "$actual"' EXIT
cat >"$expected" <<'CUBE'
Wielokat #1 jest zdefiniowany poprawnie. Sklada sie z 4 wierzcholkow.
Wielokat #2 jest zdefiniowany poprawnie. Sklada sie z 4 wierzcholkow.
Wielokat #3 jest zdefiniowany poprawnie. Sklada sie z 4 wierzcholkow.
Wielokat #4 jest zdefiniowany poprawnie. Sklada sie z 4 wierzcholkow.
Wielokat #5 jest zdefiniowany poprawnie. Sklada sie z 4 wierzcholkow.
Wielokat #6 jest zdefiniowany poprawnie. Sklada sie z 4 wierzcholkow.
Wielokat #7 jest niepoprawny! Wierzcholek o indeksie 9 nie zostal wczesniej poprawnie zdefiniowany!

Nacisnij dowolny klawisz, aby kontynuowac . . .
CUBE

# The commit's time for every member of the archives (0 outside git).
epoch=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || true)}
epoch=${epoch:-0}

mkdir -p "$out"
rm -f "$out"/objcheck-linux-*.tar.gz "$out/objcheck-win32.zip"

# linuxRelease ARCH MACHINE RUNNER [CMAKE_ARGUMENTS...]: builds, checks and
# packs objcheck-linux-ARCH.tar.gz. MACHINE is what readelf names the
# processor; RUNNER runs the program on this machine (empty: natively).
linuxRelease() {
  local arch=$1 machine=$2 runner=$3
  shift 3
  local name=objcheck-linux-$arch
  local build=$out/linux-$arch
  local program=$build/objcheck

  # From scratch: a cache left from before could hold a build that is not
  # the one users get (the static link found impossible once, other scans).
  rm -rf "$build"
  cmake -S . -B "$build" "$@" \
    -DCMAKE_BUILD_TYPE=Release -DOBJCHECK_BUILD_TESTS=OFF -DCMAKE_EXE_LINKER_FLAGS=-s
  cmake --build "$build" --target objcheck -j"$(nproc)"

  # The build falls back to a dynamically linked program when it cannot
  # link a static one: that one would not start on a machine with another
  # C library, so it is no release.
  local header segments dynamic sections
  header=$(readelf -hW "$program")
  segments=$(readelf -lW "$program")
  dynamic=$(readelf -dW "$program")
  sections=$(readelf -SW "$program")
  grep -q "Machine: *$machine\$" <<<"$header" ||
    fail "$program is not for $machine: $(grep Machine: <<<"$header")"
  if grep -q INTERP <<<"$segments" || grep -q NEEDED <<<"$dynamic"; then
    fail "$program is not statically linked (it names a dynamic loader or shared libraries)"
  fi
  if grep -q '\.symtab' <<<"$sections"; then
    fail "$program is not stripped"
  fi

  # The program as it will run on the user's machine, on the sample cube.
  local status=0
  $runner "$program" samples/cube.obj </dev/null >"$actual" || status=$?
  [ "$status" -eq 0 ] || fail "$program samples/cube.obj ended with status $status"
  if ! cmp -s "$expected" "$actual"; then
    echo "release: $program reports the sample cube otherwise than expected:" >&2
    diff -u --label expected --label "$program" "$expected" "$actual" >&2 || true
    exit 1
  fi
  echo "$program: static, stripped, $machine, reports the sample cube as expected"

  local stage=$build/stage
  rm -rf "$stage"
  install -d -m 0755 "$stage/$name"
  install -m 0755 "$program" "$stage/$name/objcheck"
  install -m 0644 doc/objcheck.1 "$stage/$name/objcheck.1"
  install -m 0644 README.md "$stage/$name/README.md"
  tar --sort=name --format=gnu --owner=0 --group=0 --numeric-owner --mtime="@$epoch" \
    -C "$stage" -cf - "$name" | gzip -n -9 >"$out/$name.tar.gz"
}

linuxRelease x86_64 "Advanced Micro Devices X86-64" "" -DCMAKE_CXX_COMPILER=g++
linuxRelease aarch64 AArch64 qemu-aarch64 --toolchain cmake/aarch64-linux-gnu.cmake

rm -rf "$out/win32"
tools/release-win32.sh "$out/win32"
cp "$out/win32/objcheck-win32.zip" "$out/objcheck-win32.zip"

echo
echo "Release in $out ($((SECONDS - start)) s):"
for archive in objcheck-linux-x86_64.tar.gz objcheck-linux-aarch64.tar.gz; do
  echo "$archive ($(stat -c %s "$out/$archive") bytes):"
  tar -tzvf "$out/$archive" | sed 's/^/  /'
done
echo "objcheck-win32.zip ($(stat -c %s "$out/objcheck-win32.zip") bytes):"
(cd "$out" && cmake -E tar tf objcheck-win32.zip) | sed 's/^/  /'
