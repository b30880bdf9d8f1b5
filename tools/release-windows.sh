#!/usr/bin/env bash
# Builds the objcheck.exe that users get, for 32-bit or for 64-bit Windows:
# statically linked (no MinGW DLLs to ship beside it), stripped, with the
# version of project() in its properties, asking in its header for the
# Windows that its imports need (Vista, 6.0), and the zip they download:
# objcheck-VERSION-win32.zip or objcheck-VERSION-win64.zip with
# objcheck.exe, README.txt, a short guide in Polish and English, and
# LICENSE.txt, both with Windows line ends. The zip holds the commit's time,
# its members sorted and without owners or extra attributes, so that two
# runs on one commit give the same bytes. Needs the MinGW-w64 cross compiler
# (Debian: g++-mingw-w64-i686-posix, g++-mingw-w64-x86-64-posix), CMake and
# zip; the tests are not built here, .ci/run runs them under Wine.
#   tools/release-windows.sh win32|win64 [OUTPUT_FOLDER [WORK_FOLDER]]
#     default build-release-WINDOWS, where the zip goes; the build is made in
#     WORK_FOLDER, by default OUTPUT_FOLDER-work
set -euo pipefail
cd "$(dirname "$0")/.."
# What the script makes without a mode of its own; the zip's members are
# given theirs besides.
umask 022
kind=${1:-}
case "$kind" in
  win32) triplet=i686-w64-mingw32 toolchain=cmake/mingw-w64-i686.cmake format=pei-i386 bits=32 ;;
  win64) triplet=x86_64-w64-mingw32 toolchain=cmake/mingw-w64-x86_64.cmake format=pei-x86-64 bits=64 ;;
  *) echo "usage: tools/release-windows.sh win32|win64 [OUTPUT_FOLDER [WORK_FOLDER]]" >&2; exit 2 ;;
esac
out=${2:-build-release-$kind}
out=${out%/}
work=${3:-$out-work}

# The commit's time, as tools/release.sh takes it; zip cannot hold a time
# before 1980.
epoch=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || true)}
epoch=${epoch:-0}
[ "$epoch" -ge 315532800 ] || epoch=315532800

fail() {
  echo "release-windows: $*" >&2
  exit 1
}

rm -rf "$work"
cmake -S . -B "$work" --toolchain "$toolchain" \
  -DCMAKE_BUILD_TYPE=Release -DOBJCHECK_BUILD_TESTS=OFF -DCMAKE_EXE_LINKER_FLAGS=-s
cmake --build "$work" --target objcheck -j"$(nproc)"
version=$(cat "$work/version.txt")
program=$work/objcheck.exe

# Only system DLLs may be named here: anything else would be missing on the
# user's machine.
header=$("$triplet-objdump" -p "$program")
dlls=$(awk '/DLL Name:/ {print $3}' <<<"$header")
for dll in $dlls; do
  case "${dll,,}" in
    kernel32.dll | msvcrt.dll | user32.dll | advapi32.dll) ;;
    *) fail "objcheck.exe needs $dll, which a bare Windows lacks" ;;
  esac
done
echo "$program ($(stat -c %s "$program") bytes; uses" $dlls")"

# The processor it is for, and the oldest Windows it asks for: older ones
# refuse it with a message of their own.
grep -q "file format $format\$" <<<"$header" || fail "$program is not $format"
for field in MajorOSystemVersion MajorSubsystemVersion; do
  grep -qE "^$field[[:space:]]+6\$" <<<"$header" || fail "$program: $field is not 6 (Vista)"
done

# What Explorer's Properties show, the one place a Windows user finds the
# version.
if ! "$triplet-windres" -i "$program" -O rc | grep -q "VALUE \"FileVersion\", \"$version\""; then
  echo "$program does not give version $version in its properties" >&2
  exit 1
fi

stage=$work/zip
rm -rf "$stage"
mkdir -p "$stage" "$out"

# The guide, plain ASCII like the program's own messages, CRLF for Notepad.
title="objcheck $version - sprawdza modele Wavefront OBJ"
sed 's/$/\r/' >"$stage/README.txt" <<GUIDE
$title
${title//?/=}

Przeciagnij plik modelu (.obj) na objcheck.exe. Dla kazdego wielokata
(rekordu "f") pojawi sie jeden wiersz:

  Wielokat #n jest zdefiniowany poprawnie. Sklada sie z k wierzcholkow.
    - wielokat numer n jest poprawny i ma k wierzcholkow;

  Wielokat #n jest niepoprawny! Wierzcholek o indeksie i nie zostal
  wczesniej poprawnie zdefiniowany!
    - wielokat numer n jest bledny: wierzcholek o indeksie i nie zostal
      poprawnie zdefiniowany we wczesniejszym wierszu pliku.

Na koncu okno czeka na nacisniecie klawisza.

Okno konsoli miesci tylko ostatnie wiersze. Raporty duzego modelu zachowa
plik. W wierszu polecen (cmd) przejdz najpierw do folderu z objcheck.exe,
na przyklad

  cd /d C:\Users\Jan\Downloads\objcheck-$version-$kind

(mozna tez wpisac "cd /d ", przeciagnac ten folder na okno i nacisnac
Enter), a potem wpisz

  objcheck C:\modele\dom.obj > raport.txt

ze sciezka modelu (sama nazwa wystarczy, gdy model lezy w tym folderze).
Program konczy wtedy prace bez czekania na klawisz, a raporty sa w pliku
raport.txt w tym folderze.

Program jest w dwoch wersjach: objcheck-$version-win64.zip dla 64-bitowego
Windows (prawie kazdego dzisiejszego komputera), objcheck-$version-win32.zip
dla kazdego innego. Ta paczka zawiera wersje $bits-bitowa. Typ systemu
pokazuje Ustawienia > System > Informacje. Obie dzialaja w Windows Vista
i nowszych.

English
-------

Drag a model file (.obj) onto objcheck.exe. It prints one line for each
polygon ("f" record) of the model:

  "Wielokat #n jest zdefiniowany poprawnie. Sklada sie z k wierzcholkow."
    - polygon n is correct and has k vertices;

  "Wielokat #n jest niepoprawny! Wierzcholek o indeksie i nie zostal
  wczesniej poprawnie zdefiniowany!"
    - polygon n is invalid: the vertex with index i was not correctly
      defined on an earlier line of the file.

At the end the window waits for a key.

A console window holds only the last lines. To keep the reports of a big
model, send them to a file. In a command prompt (cmd), first go to the
folder that holds objcheck.exe, for example

  cd /d C:\Users\Jan\Downloads\objcheck-$version-$kind

(or type "cd /d ", drag that folder onto the window and press Enter), then
type

  objcheck C:\models\house.obj > raport.txt

with the model's path (its name alone if it is in that folder). The
program then ends without waiting for a key, and the reports are in
raport.txt in that folder.

There are two versions: objcheck-$version-win64.zip for 64-bit Windows
(nearly every computer today), objcheck-$version-win32.zip for any other.
This one is the $bits-bit version. Settings > System > About shows the
system type. Both run on Windows Vista and later.
GUIDE
if LC_ALL=C grep -q '[^ -~'$'\r'']' "$stage/README.txt"; then
  echo "README.txt is not plain ASCII" >&2
  exit 1
fi
sed 's/$/\r/' LICENSE >"$stage/LICENSE.txt"
cp "$program" "$stage/objcheck.exe"

# Every member with the same time (in UTC: zip keeps local times) and mode,
# in a fixed order; -X leaves out the extra fields with owners and exact
# times.
zip=objcheck-$version-$kind.zip
chmod 0644 "$stage"/*
touch -d "@$epoch" "$stage"/*
rm -f "$out/$zip"
(cd "$stage" && TZ=UTC LC_ALL=C zip -X -9 -q "$zip" $(LC_ALL=C ls))
mv "$stage/$zip" "$out/$zip"
echo "$out/$zip ($(stat -c %s "$out/$zip") bytes:" $(cd "$out" && zipinfo -1 "$zip")")"
