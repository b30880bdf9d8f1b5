#!/usr/bin/env bash
# Builds the objcheck.exe that users get: 32-bit Windows, statically linked
# (no MinGW DLLs to ship beside it), stripped, and the zip they download:
# objcheck-win32.zip with objcheck.exe and README.txt, a short guide in
# Polish and English with Windows line ends. Needs the MinGW-w64 cross
# compiler (Debian: g++-mingw-w64-i686-posix) and CMake, which makes the
# zip; the tests are not built here, .ci/run runs them under Wine.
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

# The guide, plain ASCII like the program's own messages, CRLF for Notepad.
sed 's/$/\r/' >"$out/README.txt" <<'GUIDE'
objcheck - sprawdza modele Wavefront OBJ
========================================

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
plik: w wierszu polecen (cmd) wpisz

  objcheck model.obj > raport.txt

Program konczy wtedy prace bez czekania na klawisz.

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
model, send them to a file; in a command prompt (cmd) type

  objcheck model.obj > raport.txt

The program then ends without waiting for a key.
GUIDE
if LC_ALL=C grep -q '[^ -~'$'\r'']' "$out/README.txt"; then
  echo "README.txt is not plain ASCII" >&2
  exit 1
fi

rm -f "$out/objcheck-win32.zip"
(cd "$out" && cmake -E tar cf objcheck-win32.zip --format=zip objcheck.exe README.txt)
echo "$out/objcheck-win32.zip ($(stat -c %s "$out/objcheck-win32.zip") bytes:" \
  $(cd "$out" && cmake -E tar tf objcheck-win32.zip)")"
