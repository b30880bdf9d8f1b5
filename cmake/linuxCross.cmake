# The common part of the Linux cross builds (aarch64-linux-gnu.cmake,
# s390x-linux-gnu.cmake): Debian's cross compiler for `objcheck_triplet`,
# the target's headers and libraries, and qemu-user with the target's own C
# library and loader to run the tests, with no binfmt registration needed:
# every test that starts a program starts it through
# CMAKE_CROSSCOMPILING_EMULATOR.
set(CMAKE_SYSTEM_NAME Linux)
string(REGEX REPLACE "-.*" "" CMAKE_SYSTEM_PROCESSOR "${objcheck_triplet}")

set(CMAKE_C_COMPILER ${objcheck_triplet}-gcc)
set(CMAKE_CXX_COMPILER ${objcheck_triplet}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${objcheck_triplet})
# Programs run on the build machine; headers and libraries come from the target.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(OBJCHECK_QEMU qemu-${CMAKE_SYSTEM_PROCESSOR})
if(OBJCHECK_QEMU)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${OBJCHECK_QEMU}" -L /usr/${objcheck_triplet})
endif()
