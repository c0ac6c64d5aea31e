#!/usr/bin/env bash
# Configures and builds one target: scripts/build.sh [x86_64|i686] [BUILD_DIR] [extra cmake args...]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
arch=${1:-x86_64}
build=${2:-$top/build/$arch}
shift $(( $# > 2 ? 2 : $# ))

case "$arch" in
    # The whole suite runs on the 64-bit build.
    x86_64) unit_tests=ON ;;
    # The shipping build runs its end-to-end set under emulation (slow): no unit tests there.
    i686) unit_tests=OFF ;;
    *) echo "unknown target '$arch' (x86_64 or i686)" >&2; exit 2 ;;
esac

options=(-DJVT_BUILD_UNIT_TESTS=$unit_tests "$@")
# A dependency cache elsewhere than the default (scripts/setup-deps.sh reads the same variable).
if [ -n "${JVT_DEPS_DIR:-}" ]; then
    options=(-DJVT_DEPS_DIR="$JVT_DEPS_DIR" "${options[@]}")
fi

# Configured on every call, so that options given now take effect on an existing folder too
# (settings given earlier stay, as CMake keeps them in its cache).
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$top/cmake/toolchains/mingw-$arch.cmake" \
    -DJVT_RUN_TESTS=ON "${options[@]}"
cmake --build "$build" -j "$(nproc)"
