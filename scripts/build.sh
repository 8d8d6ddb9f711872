#!/usr/bin/env bash
# Configures and builds into build/ (Release with debug information, unless
# the folder was configured with another build type).
# Usage: scripts/build.sh run|test
#   run   the program and its files only; the tests and benchmarks are
#         configured when their packages are installed, never required
#   test  everything, the tests and benchmarks included
# CMAKE_BUILD_PARALLEL_LEVEL=N builds with N jobs (all the cores when unset).
# A build folder is used as it is, whatever generator configured it.
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-run}
# CMAKE_BUILD_PARALLEL_LEVEL limits the compiler processes, as CMake reads it.
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
cache=build/CMakeCache.txt
cached() { # NAME: its value in build/'s cache, nothing when it has none
    sed -n "s/^$1:[A-Z]*=//p" "$cache" 2>/dev/null || true
}
# The generator that configured build/; CMake refuses any other there.
generator=$(cached CMAKE_GENERATOR)
# A folder configured for another checkout: this one was moved or copied
# since. CMake refuses its cache, and its build files still name the other
# checkout's sources, so building it as it is would build those. It is
# configured afresh here (CMake's own cache and files only), keeping its
# generator and build type.
made_in=$(cached CMAKE_CACHEFILE_DIR)
made_from=$(cached CMAKE_HOME_DIRECTORY)
elsewhere=no
if { [ -n "$made_in" ] && ! [ "$made_in/CMakeCache.txt" -ef "$cache" ]; } ||
    { [ -n "$made_from" ] && ! [ "$made_from/CMakeLists.txt" -ef CMakeLists.txt ]; }; then
    elsewhere=yes
fi
configure() {
    if [ $elsewhere = yes ]; then
        echo "build/ was configured for the checkout in $made_from; configuring it afresh here"
        elsewhere=no
        local type
        type=$(cached CMAKE_BUILD_TYPE)
        cmake --fresh -S . -B build -G "${generator:-Ninja}" \
            ${type:+"-DCMAKE_BUILD_TYPE=$type"} "$@"
    elif [ -n "$generator" ]; then
        cmake -S . -B build "$@"
    else
        cmake -S . -B build -G Ninja "$@"
    fi
}
if [ "$mode" = test ]; then
    configure -DPEXALO_BUILD_TESTS=ON -DPEXALO_BUILD_BENCHMARKS=ON
    cmake --build build -j "$jobs"
else
    # The build tool's own check, which configures again when what the
    # configure read has changed. It fails when the folder has no build files
    # (a configure that did not finish, or none yet) or when that configure
    # fails (tests switched on where a package of theirs is now missing).
    # Both are configured again, the tests and benchmarks as the packages
    # installed allow, whatever the folder held before.
    case $generator in
        *Ninja*) check=build.ninja ;;
        *) check=cmake_check_build_system ;; # the Makefiles generators
    esac
    if [ $elsewhere = yes ]; then
        configure -UPEXALO_BUILD_TESTS -UPEXALO_BUILD_BENCHMARKS
    elif ! cmake --build build --target "$check" >/dev/null 2>&1; then
        [ -f build/CMakeCache.txt ] && echo "Configuring build/ again"
        configure -UPEXALO_BUILD_TESTS -UPEXALO_BUILD_BENCHMARKS
    fi
    cmake --build build -j "$jobs" --target programa
fi
