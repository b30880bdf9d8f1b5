# The common part of the Windows cross builds (mingw-w64-i686.cmake,
# mingw-w64-x86_64.cmake): Debian's MinGW-w64 for `mingw_triplet`, with the
# posix thread model (the one Debian ships with std::thread support, and the
# one the project is tested with), and the Wine loader `objcheck_wine_loader`
# to run the tests, in a Wine folder of this build's own for the Windows
# `objcheck_wine_arch` (win32 or win64), quietly: they never touch the
# user's own Wine setup. The prefix is made on the first start (the
# "wine_prefix" test does that once, before the others).
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${mingw_triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_triplet}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${mingw_triplet})
# Programs run on the build machine; headers and libraries come from the target.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Debian's wine64 package puts its loader beside the 32-bit one, off PATH.
find_program(OBJCHECK_WINE ${objcheck_wine_loader} PATHS /usr/lib/wine NO_CACHE)
if(OBJCHECK_WINE)
  set(OBJCHECK_WINEPREFIX "${CMAKE_BINARY_DIR}/wine")
  set(CMAKE_CROSSCOMPILING_EMULATOR
      env "WINEPREFIX=${OBJCHECK_WINEPREFIX}" WINEARCH=${objcheck_wine_arch} WINEDEBUG=-all
      "${OBJCHECK_WINE}")
endif()
