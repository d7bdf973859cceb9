#!/usr/bin/env bash
# Builds the game's libraries for wasm, static and without threads, from the Debian source
# packages fetched into DIR/src, and installs them into DIR/prefix. Each library is built
# once; delete DIR/prefix/<name>.built to build it again.
set -euo pipefail
mkdir -p "$1"
DIR=$(realpath "$1")
JOBS=${JOBS:-2}
HERE=$(cd "$(dirname "$0")" && pwd)
"$HERE"/sources.sh "$DIR/src"
PREFIX=$DIR/prefix
mkdir -p "$PREFIX"
export NODE_PATH=/usr/share/nodejs
TOOLCHAIN=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake

build() { # name, cmake args...: configure, build and install one source tree
  local name=$1; shift
  [ -f "$PREFIX/$name.built" ] && return 0
  echo "web: building $name for wasm"
  local out=$DIR/build/$name
  rm -rf "$out"
  mkdir -p "$out"
  # emcmake would add a node flag node 20 refuses; the toolchain and emulator are given here.
  cmake -S "$DIR/src/$name" -B "$out" -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
    -DCMAKE_CROSSCOMPILING_EMULATOR="node;--no-experimental-fetch" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX" \
    -DCMAKE_FIND_ROOT_PATH="$PREFIX" -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=OFF \
    "$@" >"$out.log" 2>&1 || { tail -30 "$out.log"; exit 1; }
  { cmake --build "$out" -j "$JOBS" && cmake --install "$out"; } >>"$out.log" 2>&1 ||
    { tail -30 "$out.log"; exit 1; }
  touch "$PREFIX/$name.built"
}

# SDL and what it stands on, and beside it the libraries that need none of them: their
# configure steps start emcc hundreds of times, one at a time, so the two chains share cores.
sdl_chain() {
  # Debian's zlib source leaves out the Windows files its CMake list names: its own configure.
  if [ ! -f "$PREFIX/zlib.built" ]; then
    echo "web: building zlib for wasm"
    mkdir -p "$DIR/build"
    rm -rf "$DIR/build/zlib" && cp -r "$DIR/src/zlib" "$DIR/build/zlib"
    (cd "$DIR/build/zlib" && CC=emcc AR=emar RANLIB=emranlib ./configure --static --prefix="$PREFIX" &&
      make -j "$JOBS" libz.a && make install) >"$DIR/build/zlib.log" 2>&1 ||
      { tail -30 "$DIR/build/zlib.log"; exit 1; }
    touch "$PREFIX/zlib.built"
  fi
  build freetype -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
  build libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF
  build libsdl2-image -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_BACKEND_STB=ON \
    -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF \
    -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF \
    -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_XV=OFF -DSDL2IMAGE_QOI=OFF
  build libsdl2-ttf -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF
  build libsdl2-mixer -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
    -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF \
    -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF \
    -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_WAVPACK=OFF
}
other_chain() {
  build box2d -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF
  build tinyxml2 -Dtinyxml2_BUILD_TESTING=OFF
  build nlohmann-json3 -DJSON_BuildTests=OFF
  build googletest -Dgtest_disable_pthreads=ON
}
sdl_chain &
sdl=$!
other_chain &
other=$!
wait $sdl && wait $other
