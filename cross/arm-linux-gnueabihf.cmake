# 32-bit ARM Linux with hardware floating point (g++-arm-linux-gnueabihf,
# libc6-dev-armhf-cross), run under qemu-arm. long double is a plain double
# there and the compiler has no 128-bit integers: the core computes with the
# software type and its portable wide arithmetic.
#
#   bash tools/cross_core.sh arm-linux-gnueabihf   (GoogleTest for the target, then the preset
#   cross-arm-linux-gnueabihf: the core's suite under qemu and its corpus compared)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(TARVELIN_CROSS_TRIPLE arm-linux-gnueabihf)
set(TARVELIN_CROSS_QEMU qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
