# Cross build for 64-bit Windows with Debian's MinGW-w64
# (g++-mingw-w64-x86-64-posix):
#   cmake -S . -B build-win64 --toolchain cmake/mingw-w64-x86_64.cmake
# The tests then run under 64-bit Wine (Debian: wine64), in a 64-bit prefix.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(mingw_triplet x86_64-w64-mingw32)
set(objcheck_wine_loader wine64)
set(objcheck_wine_arch win64)
include(${CMAKE_CURRENT_LIST_DIR}/mingwCross.cmake)
