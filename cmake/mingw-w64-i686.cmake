# Cross build for 32-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-i686-posix):
#   cmake -B build-win32 --toolchain cmake/mingw-w64-i686.cmake
# The tests then run under Wine, which CMAKE_CROSSCOMPILING_EMULATOR below
# starts them with.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(mingw_triplet i686-w64-mingw32)
# The posix thread model: the one Debian ships with std::thread support, and
# the one the project is tested with.
set(CMAKE_C_COMPILER ${mingw_triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_triplet}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${mingw_triplet})
# Programs run on the build machine; headers and libraries come from the target.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The tests run under Wine, in a Wine folder of this build's own, quietly:
# they never touch the user's own Wine setup. The prefix is made on the first
# start (the "wine_prefix" test does that once, before the others).
find_program(OBJCHECK_WINE wine)
if(OBJCHECK_WINE)
  set(OBJCHECK_WINEPREFIX "${CMAKE_BINARY_DIR}/wine")
  set(CMAKE_CROSSCOMPILING_EMULATOR
      env "WINEPREFIX=${OBJCHECK_WINEPREFIX}" WINEDEBUG=-all "${OBJCHECK_WINE}")
endif()
