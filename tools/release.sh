#!/usr/bin/env bash
# Builds the downloads that users get, named by the version of project() in
# CMakeLists.txt, into one folder that holds them and nothing else:
#   objcheck-VERSION-linux-x86_64.tar.gz, objcheck-VERSION-linux-aarch64.tar.gz
#     one folder each (named as the archive) with the program, statically
#     linked and stripped, so that it runs as it is on any Linux machine of
#     that processor family, its manual page objcheck.1, README.md, LICENSE
#     and CHANGELOG.md;
#   objcheck_VERSION_amd64.deb, objcheck_VERSION_arm64.deb
#     Debian packages of the same programs: /usr/bin/objcheck, the manual
#     page, and in /usr/share/doc/objcheck the copyright (from LICENSE),
#     README.md.gz and the changelog (from CHANGELOG.md); no dependencies;
#   objcheck-VERSION-win32.zip, objcheck-VERSION-win64.zip
#     as tools/release-windows.sh makes them;
#   SHA256SUMS
#     the checksums of the others, for sha256sum -c.
# Each Linux program is looked at before it is packed: it must need no
# dynamic loader and must report the sample cube byte for byte as README.md
# shows it (the aarch64 one run under qemu-user). Every file holds the
# commit's time, modes of its own and no owner or build time, so that two
# runs on one commit give the same bytes, every file, whatever the umask,
# time zone and locale they run under (.ci/run checks that). Needs CMake, g++,
# the cross compilers g++-aarch64-linux-gnu, g++-mingw-w64-i686-posix and
# g++-mingw-w64-x86-64-posix, qemu-user and zip (Debian's package names); it
# installs nothing, .ci/run does. The tests are not built here.
#   tools/release.sh [OUTPUT_FOLDER [WORK_FOLDER]]
#     OUTPUT_FOLDER: default build-release; WORK_FOLDER, where the builds
#     are made: default OUTPUT_FOLDER-work. Relative ones are taken from the
#     repository root.
set -euo pipefail
cd "$(dirname "$0")/.."
# What the scripts make without a mode of its own; every file that goes into
# an archive is given its mode besides.
umask 022
out=${1:-build-release}
out=${out%/}
work=${2:-$out-work}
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
need x86_64-w64-mingw32-g++-posix g++-mingw-w64-x86-64-posix
need x86_64-w64-mingw32-objdump binutils-mingw-w64-x86-64
need zip zip
need dpkg-deb dpkg
if [ ${#missing[@]} -gt 0 ]; then
  fail "missing tools; install them with: apt-get install -y ${missing[*]}"
fi
for file in doc/objcheck.1.in README.md LICENSE CHANGELOG.md; do
  [ -f "$file" ] || fail "$file is missing"
done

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
export SOURCE_DATE_EPOCH=$epoch

# The folder gets the files of this release and nothing else: those of an
# earlier run go, anything else stops the run rather than be shipped beside
# them or deleted.
mkdir -p "$out" "$work"
rm -f "$out"/objcheck-*.tar.gz "$out"/objcheck-*-win32.zip "$out"/objcheck-*-win64.zip \
  "$out"/objcheck_*.deb "$out/SHA256SUMS"
leftover=$(ls -A "$out")
if [ -n "$leftover" ]; then
  fail "$out holds files that are no release: $(echo $leftover); remove them or choose another folder"
fi

# The version, as CMake read it from project(); set by the first build.
version=

# The project as Debian names its maintainer: no person, and no mail host
# of its own, hence the reserved domain.
maintainer="objcheck authors <objcheck@objcheck.invalid>"

# debianCopyright: LICENSE in Debian's machine-readable copyright format.
debianCopyright() {
  cat <<COPYRIGHT
Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: objcheck

Files: *
Copyright: $(sed -n 's/^Copyright (c) //p' LICENSE)
License: Expat
COPYRIGHT
  sed -n '/^Permission/,$p' LICENSE | sed 's/^$/./; s/^/ /'
}

# debianChangelog: CHANGELOG.md as a Debian changelog, an entry for each
# "## VERSION (DATE)" heading, an item for each "- " line. An entry is
# dated at the start of its day, UTC; Debian wants each entry later than
# the one below it, so one released on the same day as the release before
# it is dated a second after that one.
debianChangelog() {
  awk -v who="$maintainer" '
    /^## / {
      count++
      version[count] = $2
      day = $3
      gsub(/[()]/, "", day)
      command = "date -u -d " day " +%s"
      command | getline stamp[count]
      close(command)
      next
    }
    count > 0 && /^- / { sub(/^- /, ""); text[count] = text[count] "  * " $0 "\n"; next }
    count > 0 && /^  [^ ]/ { sub(/^  /, ""); text[count] = text[count] "    " $0 "\n"; next }
    END {
      for (i = count - 1; i >= 1; i--) {
        if (stamp[i] <= stamp[i + 1]) stamp[i] = stamp[i + 1] + 1
      }
      for (i = 1; i <= count; i++) {
        if (i > 1) print ""
        command = "date -R -u -d @" stamp[i]
        command | getline when
        close(command)
        printf "objcheck (%s) unstable; urgency=medium\n\n%s\n -- %s  %s\n", version[i],
          text[i], who, when
      }
    }' CHANGELOG.md
}

# debianPackage DEBIAN_ARCH PROGRAM MANUAL_PAGE FOLDER: packs
# objcheck_VERSION_DEBIAN_ARCH.deb from the program and its manual page, in
# FOLDER/deb.
debianPackage() {
  local arch=$1 program=$2 page=$3 root=$4/deb
  local doc=$root/usr/share/doc/objcheck
  rm -rf "$root"
  install -d -m 0755 "$root/DEBIAN" "$root/usr/bin" "$root/usr/share/man/man1" "$doc" \
    "$root/usr/share/lintian/overrides"
  install -m 0755 "$program" "$root/usr/bin/objcheck"
  gzip -n -9 <"$page" >"$root/usr/share/man/man1/objcheck.1.gz"
  # Debian Policy 12.3: documentation over 4 kB is compressed.
  gzip -n -9 <README.md >"$doc/README.md.gz"
  debianCopyright >"$doc/copyright"
  debianChangelog | gzip -n -9 >"$doc/changelog.gz"
  # A static program that is still position-independent is, to ELF, a
  # shared object without dependencies, which lintian takes for a library
  # that forgot them.
  cat >"$root/usr/share/lintian/overrides/objcheck" <<'OVERRIDES'
# Static on purpose (README.md says why), and position-independent: no
# library, and nothing to depend on.
objcheck: shared-library-lacks-prerequisites [usr/bin/objcheck]
OVERRIDES
  (cd "$root" && find usr -type f | LC_ALL=C sort | xargs md5sum) >"$root/DEBIAN/md5sums"
  # In KiB, counted as dpkg-gencontrol does: a block for each file, rounded
  # up, and one for each folder.
  local size
  size=$(find "$root/usr" -printf '%s %y\n' |
    awk '{ total += ($2 == "d") ? 1 : int(($1 + 1023) / 1024) } END { print total }')
  cat >"$root/DEBIAN/control" <<CONTROL
Package: objcheck
Version: $version
Architecture: $arch
Maintainer: $maintainer
Installed-Size: $size
Section: utils
Priority: optional
Description: check the polygons of Wavefront OBJ models
 objcheck reads a Wavefront OBJ model once, line by line, and prints one
 line for each polygon (f record) saying whether every vertex the polygon
 names was correctly defined on an earlier line, and if not, which index
 is the first bad one. It reads large models at about the speed of the
 disk, and no input can crash it.
 .
 The reports are in plain ASCII Polish; the manual page translates them.
CONTROL
  # Every mode as Debian wants it, whatever the umask made of the files
  # written above: a manual page readable by root alone fails man for
  # every other user.
  find "$root" -type d -exec chmod 0755 {} +
  find "$root" -type f -exec chmod 0644 {} +
  chmod 0755 "$root/usr/bin/objcheck"
  find "$root" -exec touch -h -d "@$epoch" {} +
  # dpkg-deb takes the ar members' time from SOURCE_DATE_EPOCH, the tar
  # members' from the files, root as their owner from --root-owner-group.
  dpkg-deb --root-owner-group -Zxz --build "$root" "$out/objcheck_${version}_$arch.deb" >/dev/null
}

# linuxRelease ARCH DEBIAN_ARCH MACHINE RUNNER [CMAKE_ARGUMENTS...]: builds,
# checks and packs objcheck-VERSION-linux-ARCH.tar.gz and
# objcheck_VERSION_DEBIAN_ARCH.deb. MACHINE is what readelf names the
# processor; RUNNER runs the program on this machine (empty: natively).
linuxRelease() {
  local arch=$1 debianArch=$2 machine=$3 runner=$4
  shift 4
  local build=$work/linux-$arch
  local program=$build/objcheck

  # From scratch: a cache left from before could hold a build that is not
  # the one users get (the static link found impossible once, other scans).
  rm -rf "$build"
  cmake -S . -B "$build" "$@" \
    -DCMAKE_BUILD_TYPE=Release -DOBJCHECK_BUILD_TESTS=OFF -DCMAKE_EXE_LINKER_FLAGS=-s
  cmake --build "$build" --target objcheck -j"$(nproc)"
  # -s leaves the compilers' and libraries' names and versions in .comment,
  # which no one running the program needs.
  local strip
  strip=$(sed -n 's/^CMAKE_STRIP:FILEPATH=//p' "$build/CMakeCache.txt")
  "$strip" --remove-section=.comment "$program"
  local built
  built=$(cat "$build/version.txt")
  [ -z "$version" ] || [ "$built" = "$version" ] || fail "$build is version $built, not $version"
  version=$built
  # The Debian changelog is made from CHANGELOG.md: one whose first entry
  # names another version would give the package that version's history.
  local logged
  logged=$(sed -n 's/^## \([^ ]*\) .*/\1/p' CHANGELOG.md | head -n 1)
  [ "$logged" = "$version" ] || fail "CHANGELOG.md's first entry is ${logged:-missing}, not $version"
  local name=objcheck-$version-linux-$arch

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
  install -m 0644 "$build/objcheck.1" "$stage/$name/objcheck.1"
  install -m 0644 README.md LICENSE CHANGELOG.md "$stage/$name/"
  tar --sort=name --format=gnu --owner=0 --group=0 --numeric-owner --mtime="@$epoch" \
    -C "$stage" -cf - "$name" | gzip -n -9 >"$out/$name.tar.gz"

  debianPackage "$debianArch" "$program" "$build/objcheck.1" "$build"
}

linuxRelease x86_64 amd64 "Advanced Micro Devices X86-64" "" -DCMAKE_CXX_COMPILER=g++
linuxRelease aarch64 arm64 AArch64 qemu-aarch64 --toolchain cmake/aarch64-linux-gnu.cmake

for windows in win32 win64; do
  tools/release-windows.sh "$windows" "$out" "$work/$windows"
  [ -f "$out/objcheck-$version-$windows.zip" ] || fail "the $windows zip is not version $version"
done

# Written elsewhere first, so that the list holds only the release files.
(cd "$out" && LC_ALL=C ls | xargs sha256sum) >"$work/SHA256SUMS"
mv "$work/SHA256SUMS" "$out/SHA256SUMS"

echo
echo "Release $version in $out ($((SECONDS - start)) s):"
(cd "$out" && LC_ALL=C ls | while read -r file; do
  echo "$file $(stat -c %s "$file") bytes"
done)
cat "$out/SHA256SUMS"
