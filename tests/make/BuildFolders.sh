#!/bin/sh
# The Makefile's build steps on scratch build folders: a folder is
# configured again with the generator it was first made with, whichever
# that was, a new one gets Ninja, and `make run` builds only what the game
# needs to start, never the tests or the benchmarks.
#   BuildFolders.sh <source folder> <scratch folder>
set -eu
source=$1
scratch=$2
# Called from a make of its own: its jobs are not ours.
unset MAKEFLAGS MFLAGS MAKELEVEL || true
rm -rf "$scratch"
mkdir -p "$scratch"

fail() {
    echo "FAILED: $1"
    [ -f "$scratch/said" ] && cat "$scratch/said"
    exit 1
}

for made in "Unix Makefiles" Ninja; do
    folder="$scratch/$(echo "$made" | tr -d ' ')"
    cmake -S "$source" -B "$folder" -G "$made" -DQUOLM_UNIT_TESTS_ONLY=ON >"$scratch/said" 2>&1 ||
        fail "cmake -G '$made'"
    for step in configure configure-asan; do
        make -s -C "$source" "$step" BUILD_DIR="$folder" ASAN_DIR="$folder" >"$scratch/said" 2>&1 ||
            fail "make $step on a folder made with $made"
    done
    grep -qx "CMAKE_GENERATOR:INTERNAL=$made" "$folder/CMakeCache.txt" || fail "$made was replaced"
done

fresh="$scratch/fresh"
make -s -C "$source" configure BUILD_DIR="$fresh" >"$scratch/said" 2>&1 || fail "make configure on a new folder"
grep -qx "CMAKE_GENERATOR:INTERNAL=Ninja" "$fresh/CMakeCache.txt" || fail "a new folder is not built with Ninja"

# Every command that what `make run` builds takes, as Ninja lists them
# (with no target named, those of the whole build).
build=$(make -n -C "$source" run BUILD_DIR="$fresh" | grep '^cmake --build ') || fail "make run builds nothing"
targets=$(echo "$build" | sed -n 's/.* --target //p')
# shellcheck disable=SC2086
ninja -C "$fresh" -t commands $targets >"$scratch/said" 2>&1 || fail "ninja -t commands $targets"
for needed in out/quolm-windowed out/quolm-fullscreen out/lime.ndll quolm-assetgen; do
    grep -q "$needed" "$scratch/said" || fail "make run does not build $needed"
done
if grep -E '(^| )(tests|bench)/' "$scratch/said" >"$scratch/extra"; then
    head -3 "$scratch/extra"
    fail "make run builds more than the game"
fi
echo "the build folders are configured and built as they should be"
