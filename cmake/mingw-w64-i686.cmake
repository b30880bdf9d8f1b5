# Cross build for 32-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-i686-posix):
#   cmake -S . -B build-win32 --toolchain cmake/mingw-w64-i686.cmake
# The tests then run under Wine, which CMAKE_CROSSCOMPILING_EMULATOR starts
# them with, in a 32-bit prefix: a 32-bit Windows, where this program is the
# one to take (on 64-bit Windows the 64-bit one is).
set(CMAKE_SYSTEM_PROCESSOR i686)
set(mingw_triplet i686-w64-mingw32)
set(objcheck_wine_loader wine)
set(objcheck_wine_arch win32)
include(${CMAKE_CURRENT_LIST_DIR}/mingwCross.cmake)
