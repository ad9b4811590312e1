# Cross-builds for 64-bit Arm Linux with Debian's g++-aarch64-linux-gnu; the tool then runs through qemu-user, and so
# does whatever CMake itself runs of the build. Preset aarch64 builds no tests (README.md, "Other toolchains").
# {fmt} must be header-only here (-DZOREZ_FMT_HEADER_ONLY=ON): the compiled one on the build machine is for the build
# machine, but its headers serve any target, and so do nlohmann/json's.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /usr/aarch64-linux-gnu)

set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# Debian keeps the description of {fmt} under the build machine's own library folder.
set(fmt_DIR "/usr/lib/${CMAKE_HOST_SYSTEM_PROCESSOR}-linux-gnu/cmake/fmt" CACHE PATH "Where {fmt} describes itself")
