# Cross build for 32-bit x86 Linux with Debian's g++-i686-linux-gnu: the
# 32-bit code of the Windows program (SSE2 arithmetic, as every 32-bit x86
# build has it, and not position-independent, as that program's code is
# not), built, tested and measured where an x86-64 Linux kernel runs it
# directly. Every program is linked statically, so that none needs Debian's
# i386 libraries, and no emulator is named: the tests run the programs as
# they are.
#   cmake -S . -B build-i686 --toolchain cmake/i686-linux-gnu.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(CMAKE_C_COMPILER i686-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER i686-linux-gnu-g++)

set(CMAKE_FIND_ROOT_PATH /usr/i686-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_C_FLAGS_INIT -fno-pie)
set(CMAKE_CXX_FLAGS_INIT -fno-pie)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -no-pie")
