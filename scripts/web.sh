#!/usr/bin/env bash
# Builds the web version (WebAssembly + WebGL2) into build-web/ from Debian packages, offline:
# emscripten compiles SDL2, SDL2_mixer, Bullet, SQLite, zlib, Dear ImGui and GoogleTest from
# Debian's source packages, Recast/Detour/DetourCrowd from a source folder, then the game.
#
#   bash scripts/web.sh [--test | --unit-tests] [-j N] [--recast DIR]
#
# --test       also builds the unit tests, runs them as wasm under node and then a smoke test
#              in headless Chromium (screenshots of the menu and of a match land in build-web/);
#              the smoke test runs whatever the unit tests gave, and the script fails at the
#              end when either failed.
# --unit-tests builds and runs the unit tests under node only (what CI runs).
# -j N         runs at most N compile jobs at once (default: the processor count, at most 8).
#
# The tests run under the node on PATH, or the one $NODE names.
# --recast DIR the Recast/Detour source tree (default ../shared/vendor/recastnavigation-e75adf8
#              beside the repository, or $CARSOCCER_RECAST_DIR).
#
# Each library is built once (a stamp file in build-web/deps marks it); remove build-web/deps
# to build them again.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

run_tests=0   # 1: unit tests and the smoke test; 2: unit tests only
jobs=$(nproc)
[ "$jobs" -gt 8 ] && jobs=8
recast_dir=${CARSOCCER_RECAST_DIR:-$root/../shared/vendor/recastnavigation-e75adf8}
while [ $# -gt 0 ]; do
    case "$1" in
        --test) run_tests=1 ;;
        --unit-tests) run_tests=2 ;;
        -j)
            [ $# -ge 2 ] && [[ $2 =~ ^[1-9][0-9]*$ ]] ||
                { echo "web.sh: -j needs a job count" >&2; exit 2; }
            jobs=$2
            shift
            ;;
        -j[1-9]*)
            [[ ${1#-j} =~ ^[1-9][0-9]*$ ]] || { echo "web.sh: -j needs a job count" >&2; exit 2; }
            jobs=${1#-j}
            ;;
        --recast)
            [ $# -ge 2 ] || { echo "web.sh: --recast needs a folder" >&2; exit 2; }
            recast_dir=$2
            shift
            ;;
        *) echo "usage: bash scripts/web.sh [--test | --unit-tests] [-j N] [--recast DIR]" >&2; exit 2 ;;
    esac
    shift
done
for part in Recast Detour DetourCrowd; do
    if [ ! -d "$recast_dir/$part/Source" ]; then
        echo "web.sh: no Recast/Detour sources at $recast_dir (give --recast DIR)" >&2
        exit 2
    fi
done
recast_dir=$(cd "$recast_dir" && pwd)

bash scripts/deps.sh web
[ $run_tests = 1 ] && bash scripts/deps.sh web-test
node=${NODE:-$(command -v node || true)}
[ $run_tests = 0 ] || [ -x "$node" ] || { echo "web.sh: no node to run the tests with" >&2; exit 2; }

out=$root/build-web
deps=$out/deps
src=$deps/src
prefix=$deps/prefix
mkdir -p "$src" "$prefix/include" "$prefix/lib/pkgconfig"

# emcc's optimiser runs on node and wants Debian's acorn, which another node on PATH lacks.
export NODE_PATH=/usr/share/nodejs
# emcc's first-run sanity check writes into its cache, which Debian ships prebuilt under /usr
# and frozen (ports cannot be built into it offline either).
export EMCC_SKIP_SANITY_CHECK=1

# --- Debian source packages --------------------------------------------------------------

have_deb_src() {
    grep -qs '^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/*.list && return 0
    grep -qsE '^Types:.*deb-src' /etc/apt/sources.list.d/*.sources
}

fetch_source() {  # fetch_source PACKAGE: unpacks Debian's source of PACKAGE into $src once
    local pkg=$1
    if ! ls -d "$src/$pkg"-[0-9]* >/dev/null 2>&1; then
        # The security archive does not always serve the source of its newest version; the
        # release's own then serves.
        (cd "$src" && { apt-get source -q "$pkg" || apt-get source -q "$pkg/bookworm"; } \
            >"$src/$pkg.log" 2>&1) || {
            echo "web.sh: apt-get source $pkg failed:" >&2
            tail -5 "$src/$pkg.log" >&2
            exit 1
        }
    fi
    ls -d "$src/$pkg"-[0-9]* | head -1
}

if ! have_deb_src; then
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    echo "adding Debian source lists (deb-src) for the web build's libraries"
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
        sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
            $sudo tee /etc/apt/sources.list.d/carsoccer-deb-src.sources >/dev/null
    else
        grep -h '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' |
            $sudo tee /etc/apt/sources.list.d/carsoccer-deb-src.list >/dev/null
    fi
    $sudo apt-get update -q >/dev/null
fi

# Runs a build step once: its stamp file in $deps marks it done.
step() {
    local name=$1
    shift
    [ -f "$deps/$name.done" ] && return 0
    echo "web deps: $name"
    local start=$SECONDS
    "$@"
    touch "$deps/$name.done"
    echo "web deps: $name took $((SECONDS - start)) s"
}

# Compiles C or C++ files in parallel into an archive: compile_archive LIB FLAGS -- FILES...
compile_archive() {
    local lib=$1
    shift
    local flags=()
    while [ "$1" != "--" ]; do flags+=("$1"); shift; done
    shift
    local objdir=$deps/obj/$lib
    rm -rf "$objdir"
    mkdir -p "$objdir"
    local i=0 jobsfile=$objdir/jobs
    : >"$jobsfile"
    for f in "$@"; do
        printf '%s\0%s\0' "$f" "$objdir/$i.o" >>"$jobsfile"
        i=$((i + 1))
    done
    local cc=emcc
    case "$1" in *.cpp | *.cc) cc=em++ ;; esac
    printf '%s\n' "${flags[@]}" >"$objdir/flags.rsp"
    RSP=$objdir/flags.rsp xargs -0 -n 2 -P "$jobs" sh -c '"$0" @"$RSP" -c "$1" -o "$2"' "$cc" \
        <"$jobsfile" 2>"$objdir/errors.log" || {
        cat "$objdir/errors.log" >&2
        exit 1
    }
    rm -f "$prefix/lib/lib$lib.a"
    emar rcs "$prefix/lib/lib$lib.a" "$objdir"/*.o
}

write_pc() {  # write_pc NAME CFLAGS LIBS
    cat >"$prefix/lib/pkgconfig/$1.pc" <<EOF
prefix=$prefix
Name: $1
Description: $1 for the carsoccer web build
Version: 0
Cflags: $2
Libs: $3
EOF
}

common_flags=(-O2 -ffp-contract=off -fexceptions)

build_sdl2() {
    local dir
    dir=$(fetch_source libsdl2)
    local s=$dir/src files=()
    # SDL's Emscripten file set, as its own CMake would pick it, without the 4-minute configure.
    for d in "" atomic audio audio/disk audio/dummy audio/emscripten cpuinfo events file \
        filesystem/emscripten haptic haptic/dummy joystick joystick/emscripten libm \
        loadso/dlopen locale locale/emscripten misc misc/emscripten power power/emscripten \
        render render/opengles2 render/software sensor sensor/dummy stdlib thread \
        thread/generic timer timer/unix video video/emscripten video/yuv2rgb; do
        files+=("$s/$d"/*.c)
    done
    files+=("$s/joystick/virtual/SDL_virtualjoystick.c" "$s/dynapi/SDL_dynapi.c")
    compile_archive SDL2 "${common_flags[@]}" -w -I"$dir/include" -I"$s" -- "${files[@]}"
    rm -rf "$prefix/include/SDL2"
    mkdir -p "$prefix/include/SDL2"
    cp "$dir"/include/*.h "$prefix/include/SDL2/"
    write_pc sdl2 "-I$prefix/include/SDL2" "$prefix/lib/libSDL2.a"
}

build_sdl2_mixer() {
    local dir
    dir=$(fetch_source libsdl2-mixer)
    # Sounds are PCM clips made in code: WAVE is the only decoder the game needs.
    compile_archive SDL2_mixer "${common_flags[@]}" -w -DMUSIC_WAV -I"$prefix/include/SDL2" \
        -I"$dir/include" -I"$dir/src" -I"$dir/src/codecs" -- \
        "$dir"/src/*.c "$dir"/src/codecs/{load_aiff,load_voc,music_wav,mp3utils}.c
    cp "$dir/include/SDL_mixer.h" "$prefix/include/SDL2/"
    write_pc SDL2_mixer "-I$prefix/include/SDL2" "$prefix/lib/libSDL2_mixer.a"
}

build_bullet() {
    local dir
    dir=$(fetch_source bullet)
    rm -rf "$deps/obj/bullet"
    emcmake cmake -S "$dir" -B "$deps/obj/bullet" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_CXX_FLAGS="${common_flags[*]} -w" \
        -DCMAKE_C_FLAGS="${common_flags[*]} -w" -DBUILD_SHARED_LIBS=OFF \
        -DUSE_DOUBLE_PRECISION=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF \
        -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF \
        -DBUILD_PYBULLET=OFF -DBUILD_BULLET3=OFF -DINSTALL_LIBS=ON \
        -DUSE_GLUT=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF >"$deps/bullet.log" 2>&1 ||
        { tail -20 "$deps/bullet.log" >&2; exit 1; }
    cmake --build "$deps/obj/bullet" -j "$jobs" --target install >>"$deps/bullet.log" 2>&1 ||
        { tail -20 "$deps/bullet.log" >&2; exit 1; }
}

build_sqlite() {
    local dir
    dir=$(fetch_source sqlite3)
    # The amalgamation is generated on the build machine (it needs tclsh), then compiled.
    if [ ! -f "$deps/obj/sqlite/sqlite3.c" ]; then
        rm -rf "$deps/obj/sqlite"
        mkdir -p "$deps/obj/sqlite"
        (cd "$deps/obj/sqlite" && "$dir/configure" >configure.log 2>&1 &&
            make -j "$jobs" sqlite3.c >make.log 2>&1) ||
            { tail -20 "$deps/obj/sqlite"/*.log >&2; exit 1; }
    fi
    compile_archive sqlite3 "${common_flags[@]}" -w -DSQLITE_THREADSAFE=0 \
        -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_MEMSTATUS=0 -- \
        "$deps/obj/sqlite/sqlite3.c"
    cp "$deps/obj/sqlite/sqlite3.h" "$prefix/include/"
}

build_zlib() {
    local dir
    dir=$(fetch_source zlib)
    compile_archive z "${common_flags[@]}" -w -DHAVE_UNISTD_H -DHAVE_STDARG_H -I"$dir" -- \
        "$dir"/{adler32,compress,crc32,deflate,gzclose,gzlib,gzread,gzwrite,infback,inffast}.c \
        "$dir"/{inflate,inftrees,trees,uncompr,zutil}.c
    cp "$dir/zlib.h" "$dir/zconf.h" "$prefix/include/"
}

build_imgui() {
    local dir
    dir=$(fetch_source imgui)
    compile_archive imgui "${common_flags[@]}" -w -DIMGUI_IMPL_OPENGL_ES3 -I"$dir" \
        -I"$prefix/include/SDL2" -- "$dir"/imgui{,_draw,_tables,_widgets}.cpp \
        "$dir"/backends/imgui_impl_{sdl,opengl3}.cpp
    rm -rf "$prefix/include/imgui"
    mkdir -p "$prefix/include/imgui/backends"
    cp "$dir"/*.h "$prefix/include/imgui/"
    cp "$dir"/backends/imgui_impl_{sdl,opengl3}.h "$prefix/include/imgui/backends/"
    write_pc imgui "-I$prefix/include/imgui -DIMGUI_IMPL_OPENGL_ES3" "$prefix/lib/libimgui.a"
}

build_recast() {
    for part in Recast Detour DetourCrowd; do
        compile_archive "$part" "${common_flags[@]}" -w -I"$recast_dir/Recast/Include" \
            -I"$recast_dir/Detour/Include" -I"$recast_dir/DetourCrowd/Include" -- \
            "$recast_dir/$part"/Source/*.cpp
    done
    rm -rf "$prefix/include/recastnavigation"
    mkdir -p "$prefix/include/recastnavigation"
    cp "$recast_dir"/{Recast,Detour,DetourCrowd}/Include/*.h "$prefix/include/recastnavigation/"
}

build_gtest() {
    rm -rf "$deps/obj/gtest"
    emcmake cmake -S /usr/src/googletest -B "$deps/obj/gtest" -G Ninja \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DCMAKE_CXX_FLAGS="${common_flags[*]} -w" -Dgtest_disable_pthreads=ON \
        -DBUILD_GMOCK=ON >"$deps/gtest.log" 2>&1 || { tail -20 "$deps/gtest.log" >&2; exit 1; }
    cmake --build "$deps/obj/gtest" -j "$jobs" --target install >>"$deps/gtest.log" 2>&1 ||
        { tail -20 "$deps/gtest.log" >&2; exit 1; }
}

# Header-only libraries straight from their Debian packages.
link_headers() {
    for h in glm stb tweeny toml++; do ln -sfn "/usr/include/$h" "$prefix/include/$h"; done
    # The renderer's GL calls are all OpenGL ES 3.0 ones; WebGL2 serves them without a loader.
    write_pc epoxy "-I$root/platform/web/gles" ""
}

start=$SECONDS
# Cheap, and run every time so a header added later reaches an existing deps folder.
link_headers
step sdl2 build_sdl2
step sdl2-mixer build_sdl2_mixer
step bullet build_bullet
step sqlite build_sqlite
step zlib build_zlib
step imgui build_imgui
step recast build_recast
[ $run_tests = 0 ] || step gtest build_gtest

# --- the game -------------------------------------------------------------------------

export PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig
export PKG_CONFIG_PATH=
tests=OFF
[ $run_tests = 0 ] || tests=ON
emulator="$node;--no-experimental-fetch"
# Configured again when the tests come in or go, or another node is to run them.
cached() { sed -n "s/^$1:[A-Z]*=//p" "$out/CMakeCache.txt" 2>/dev/null; }
if [ ! -f "$out/build.ninja" ] || [ "$(cached CARSOCCER_TESTS)" != $tests ] ||
    { [ $tests = ON ] && [ "$(cached CMAKE_CROSSCOMPILING_EMULATOR)" != "$emulator" ]; }; then
    cmake -S . -B "$out" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
        -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" \
        -DCMAKE_CROSSCOMPILING_EMULATOR="$emulator" -DCARSOCCER_TESTS=$tests \
        -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
        -DCARSOCCER_WEB_DEPS="$prefix" -DCARSOCCER_WERROR=ON >/dev/null
fi
cmake --build "$out" -j "$jobs"
echo "web build: $out/index.html ($((SECONDS - start)) s)"

[ $run_tests = 0 ] && exit 0

# --- tests ------------------------------------------------------------------------------

failed=()
# The unit tests as wasm under node (ctest runs each through node --no-experimental-fetch).
echo "web unit tests under node $("$node" --version)"
ctest --test-dir "$out" --output-on-failure --timeout 600 -j "$jobs" || failed+=("unit tests")

if [ $run_tests = 1 ]; then
    # puppeteer-core from npm at the version the lock file names, then the smoke test.
    tools=$out/web-tools
    if ! cmp -s scripts/web/package-lock.json "$tools/package-lock.json" ||
        [ ! -d "$tools/node_modules/puppeteer-core" ]; then
        rm -rf "$tools"
        mkdir -p "$tools"
        cp scripts/web/package.json scripts/web/package-lock.json "$tools/"
        (cd "$tools" && npm ci --no-audit --no-fund --ignore-scripts >"$tools/npm.log" 2>&1) ||
            { tail -20 "$tools/npm.log" >&2; exit 1; }
    fi
    if CARSOCCER_WEB_TOOLS=$tools "$node" scripts/web/smoke.cjs "$out"; then
        echo "web screenshots: $out/smoke-*.png"
    else
        failed+=("the smoke test")
    fi
fi

if [ ${#failed[@]} -gt 0 ]; then
    echo "web.sh: failed: ${failed[*]}" >&2
    exit 1
fi
