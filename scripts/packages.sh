# Sourced by the scripts: makes sure that the packages a script needs are there.
#
# On Debian and its relatives the missing ones are installed with apt-get, as root or through sudo, and nothing is
# touched when none is missing. Elsewhere the script names what it needs and stops.

# The Debian packages that building and testing need.
readonly BUILD_PACKAGES=(cmake ninja-build g++ libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev libfmt-dev)
# What the presets of other toolchains need; both use {fmt} header-only and nlohmann/json's headers. Preset clang-libcxx
# builds the tool and its tests with clang and libc++, and GoogleTest from its sources; preset aarch64 the tool alone with
# g++ cross-built for 64-bit Arm, to run under qemu.
readonly CLANG_LIBCXX_PACKAGES=(cmake ninja-build clang libc++-dev libc++abi-dev googletest nlohmann-json3-dev libfmt-dev)
readonly AARCH64_PACKAGES=(cmake ninja-build g++-aarch64-linux-gnu qemu-user nlohmann-json3-dev libfmt-dev)

missing_packages() {
    local package
    for package in "$@"; do
        dpkg-query -W -f='${Status}\n' "$package" 2>/dev/null | grep -q '^install ok installed$' || echo "$package"
    done
}

ensure_packages() {
    if ! command -v dpkg-query >/dev/null || ! command -v apt-get >/dev/null; then
        local tool
        for tool in cmake ninja c++; do
            command -v "$tool" >/dev/null || echo "Missing: $tool" >&2
        done
        echo "This script installs packages on Debian only. Elsewhere it needs: CMake 3.21 or later, Ninja, a C++20" \
             "compiler, GoogleTest with GoogleMock, Google Benchmark, nlohmann/json and {fmt}." >&2
        command -v cmake >/dev/null && command -v ninja >/dev/null && command -v c++ >/dev/null
        return
    fi
    local missing
    mapfile -t missing < <(missing_packages "$@")
    [ "${#missing[@]}" -eq 0 ] && return 0
    echo "Installing ${missing[*]}"
    local run_as_root=()
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null; then
            echo "Installing needs root: run as root, or install ${missing[*]} first." >&2
            return 1
        fi
        run_as_root=(sudo)
    fi
    "${run_as_root[@]}" apt-get update -qq >/dev/null &&
        "${run_as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
            "${missing[@]}" >/dev/null
}
