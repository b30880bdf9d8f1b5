# Cross build for 64-bit ARM Linux with Debian's g++-aarch64-linux-gnu,
# its tests run under Debian's qemu-user:
#   cmake -S . -B build-aarch64 --toolchain cmake/aarch64-linux-gnu.cmake
set(objcheck_triplet aarch64-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/linuxCross.cmake)
