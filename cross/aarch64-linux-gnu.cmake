# 64-bit ARM Linux (g++-aarch64-linux-gnu, libc6-dev-arm64-cross), run under
# qemu-aarch64. long double is the 128-bit format there, so the core computes
# with its software extended type.
#
#   bash tools/cross_core.sh aarch64-linux-gnu   (GoogleTest for the target, then the preset
#   cross-aarch64-linux-gnu: the core's suite under qemu and its corpus compared)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(TARVELIN_CROSS_TRIPLE aarch64-linux-gnu)
set(TARVELIN_CROSS_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
