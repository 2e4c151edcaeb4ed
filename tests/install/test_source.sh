#!/usr/bin/env bash
# The source release: `cpack --config CPackSourceConfig.cmake` packs the project's files and
# nothing of a build (in a git checkout: exactly what git would not ignore), named by the
# project's version; and the unpacked tarball, on its own, builds and passes its tests.
# Usage: test_source.sh BUILD_DIR [--full]
# Without --full the unpacked tree builds the conversion core, the filter and their tests (two
# minutes where the whole program takes fifteen without a compiler cache): that the tarball
# holds exactly the checkout's files shows that the rest builds as the checkout does. With
# --full it runs the README's build and every test that needs no desktop, the package's among
# them.
# The unpacked tree and its build lie in BUILD_DIR/source-release, so that a compiler cache
# (CMAKE_CXX_COMPILER_LAUNCHER in the environment) finds the previous run's objects.
set -euo pipefail
BUILD=$(cd "$1" && pwd)
full=0
[[ ${2:-} == --full ]] && full=1
SOURCE=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
WORK=$BUILD/source-release

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
note() { echo "-- $* ($SECONDS s)" >&2; }

version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$BUILD/CPackSourceConfig.cmake")
[[ -n $version ]] || fail "no version in $BUILD/CPackSourceConfig.cmake"

note "cpack --config CPackSourceConfig.cmake"
rm -rf "$WORK" && mkdir -p "$WORK"
(cd "$WORK" && cpack --config "$BUILD/CPackSourceConfig.cmake" -B "$WORK") >"$WORK/cpack.log" 2>&1 ||
    fail "cpack: $(cat "$WORK/cpack.log")"
tarball=$WORK/vadoduvo-$version.tar.xz
[[ -f $tarball ]] || fail "no vadoduvo-$version.tar.xz: $(ls "$WORK")"
tar -tf "$tarball" | grep -v "^vadoduvo-$version/" && fail "files outside vadoduvo-$version/"

if git -C "$SOURCE" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    diff <(cd "$SOURCE" && git ls-files --cached --others --exclude-standard | sort -u |
        while read -r file; do [[ -e $file ]] && echo "$file"; done) \
        <(tar -tf "$tarball" | grep -v '/$' | sed "s|^vadoduvo-$version/||" | sort) \
        >"$WORK/files.diff" || fail "the tarball's files (< in the tree, > in the tarball):
$(cat "$WORK/files.diff")"
fi

note "the build in the unpacked tarball (the whole program: $full)"
tar -xf "$tarball" -C "$WORK"
cd "$WORK/vadoduvo-$version"
[[ ! -e .git ]] || fail "the tarball holds .git"
core_only=ON
((full)) && core_only=OFF
{
    cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVADODUVO_CORE_ONLY=$core_only
    cmake --build build/release
} >"$WORK/build.log" 2>&1 || fail "the build: $(tail -n 40 "$WORK/build.log")"
[[ $(build/release/src/cli/vadoduvo-cli --version) == "vadoduvo-cli $version" ]] ||
    fail "vadoduvo-cli --version: $(build/release/src/cli/vadoduvo-cli --version)"

note "its tests, but for the desktops"
ctest --test-dir build/release -LE 'desktop' -j "$(nproc)" >"$WORK/ctest.log" 2>&1 ||
    fail "ctest: $(grep -E 'tests passed|Failed|\*\*\*' "$WORK/ctest.log")"
grep -E 'tests passed' "$WORK/ctest.log" >&2
note "done"
echo PASS
