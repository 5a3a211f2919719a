# 64-bit ARM Linux with Debian's cross compiler (g++-aarch64-linux-gnu); the
# programs run under qemu-user (qemu-aarch64) with the target's libraries.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CROSS_TRIPLET aarch64-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /usr/aarch64-linux-gnu)
