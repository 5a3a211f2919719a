# 64-bit RISC-V Linux with Debian's cross compiler (g++-riscv64-linux-gnu),
# long double IEEE binary128. The programs run under qemu-user (qemu-riscv64)
# with the target's libraries.
set(CMAKE_SYSTEM_PROCESSOR riscv64)
set(CROSS_TRIPLET riscv64-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-riscv64 -L /usr/riscv64-linux-gnu)
