#!/usr/bin/env bash
# Configures and builds one target: scripts/build.sh [x86_64|i686] [BUILD_DIR] [extra cmake args...]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
arch=${1:-x86_64}
build=${2:-$top/build/$arch}
shift $(( $# > 2 ? 2 : $# ))

case "$arch" in
    x86_64) run_tests=ON ;;
    # This kernel cannot run 32-bit programs: the i686 build only has to compile and link.
    i686) run_tests=OFF ;;
    *) echo "unknown target '$arch' (x86_64 or i686)" >&2; exit 2 ;;
esac

if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$top" -B "$build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$top/cmake/toolchains/mingw-$arch.cmake" \
        -DJVT_RUN_TESTS=$run_tests "$@"
fi
cmake --build "$build" -j "$(nproc)"
