#!/usr/bin/env bash
# Fetches and builds the dependencies that Debian does not ship for mingw: Boost 1.81 (both
# targets) and the 7-Zip sources. Everything is cached outside the work tree, keyed by the
# Debian source version, so a second run only checks the stamps.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/.." && pwd)
deps=${JVT_DEPS_DIR:-/var/cache/jvt-deps}
jobs=$(nproc)
mkdir -p "$deps"

source_version() { apt-cache showsrc "$1" | awk '/^Version:/ {print $2}' | sort -V | tail -n 1; }

# Unpacks "apt-get source PKG" once into $deps/src/PKG-VERSION and prints that folder.
fetch_source() {
    local pkg=$1 version dir
    version=$(source_version "$pkg")
    [ -n "$version" ] || { echo "no source package $pkg (is deb-src configured?)" >&2; exit 1; }
    dir="$deps/src/$pkg-$version"
    if [ ! -f "$dir/.unpacked" ]; then
        rm -rf "$dir" "$dir.tmp"
        mkdir -p "$dir.tmp"
        (cd "$dir.tmp" && chmod 777 . && apt-get source -qq --only-source "$pkg=$version" >/dev/null)
        local unpacked
        unpacked=$(find "$dir.tmp" -mindepth 1 -maxdepth 1 -type d | head -n 1)
        mv "$unpacked" "$dir"
        rm -rf "$dir.tmp"
        touch "$dir/.unpacked"
    fi
    echo "$dir"
}

# The compiled Boost libraries the project links (cmake/Boost.cmake); the rest of Boost is
# headers. Building only these (and what they need) leaves out Serialization, Coroutine and
# the rest that Boost's CMake would build with them.
boost_libraries=(log filesystem iostreams thread chrono date_time atomic)
# Changing how Boost is built changes this, and with it the cache folder.
boost_recipe=r2

build_boost() {
    local arch=$1 src=$2 version=$3
    local prefix="$deps/boost-$version-$boost_recipe/$arch"
    [ -f "$prefix/.built" ] && return 0
    local build="$deps/build/boost-$version-$arch"
    rm -rf "$build" "$prefix"
    mkdir -p "$(dirname "$build")"
    echo "building Boost $version for $arch ..."
    # Size over speed: no Boost code is on the launcher's hot path (the extraction is 7-Zip's).
    cmake -S "$src" -B "$build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$top/cmake/toolchains/mingw-$arch.cmake" \
        -DCMAKE_BUILD_TYPE=MinSizeRel \
        -DBUILD_SHARED_LIBS=OFF \
        -DBUILD_TESTING=OFF \
        -DBOOST_INCLUDE_LIBRARIES="log;filesystem;thread;system;regex;property_tree;multi_index;iostreams;algorithm;exception;function;any;scope_exit" \
        -DBOOST_IOSTREAMS_ENABLE_ZLIB=OFF -DBOOST_IOSTREAMS_ENABLE_BZIP2=OFF \
        -DBOOST_IOSTREAMS_ENABLE_LZMA=OFF -DBOOST_IOSTREAMS_ENABLE_ZSTD=OFF \
        -DCMAKE_CXX_FLAGS="-ffunction-sections -fdata-sections" \
        -DCMAKE_C_FLAGS="-ffunction-sections -fdata-sections" > "$build.log" 2>&1 \
        || { tail -n 40 "$build.log"; exit 1; }
    cmake --build "$build" -j "$jobs" --target "${boost_libraries[@]/#/boost_}" >> "$build.log" 2>&1 \
        || { tail -n 40 "$build.log"; exit 1; }
    # Boost's own install step wants every library it configured built: the headers of all
    # libraries and the archives built here are copied instead.
    local include="$prefix/include/boost-1_81"
    mkdir -p "$include" "$prefix/lib"
    for headers in "$src"/libs/*/include "$src"/libs/numeric/*/include; do
        cp -r "$headers/boost" "$include/"
    done
    for lib in "${boost_libraries[@]}"; do
        cp "$build"/stage/lib/libboost_"$lib"-*.a "$prefix/lib/"
    done
    rm -rf "$build"
    touch "$prefix/.built"
}

boost_src=$(fetch_source boost1.81)
boost_version=$(basename "$boost_src" | sed 's/^boost1.81-//')
for arch in x86_64 i686; do build_boost "$arch" "$boost_src" "$boost_version"; done

sevenzip_src=$(fetch_source 7zip)

# What the project's CMake reads to find the dependencies.
cat > "$deps/deps.cmake" <<CFG
set(JVT_BOOST_ROOT_x86_64 "$deps/boost-$boost_version-$boost_recipe/x86_64")
set(JVT_BOOST_ROOT_i686 "$deps/boost-$boost_version-$boost_recipe/i686")
set(JVT_7ZIP_SOURCE_DIR "$sevenzip_src")
set(JVT_GTEST_SOURCE_DIR "/usr/src/googletest")
CFG
echo "dependencies ready in $deps"
