# 64-bit ARM Linux (g++-aarch64-linux-gnu, libc6-dev-arm64-cross), run under
# qemu-aarch64. long double is the 128-bit format there, so the core computes
# with its software extended type.
#
#   cmake -S . -B build-aarch64 -G Ninja \
#     -DCMAKE_TOOLCHAIN_FILE=cross/aarch64-linux-gnu.cmake -DTARVELIN_WITH_UI=OFF
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(TARVELIN_CROSS_TRIPLE aarch64-linux-gnu)
set(TARVELIN_CROSS_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
