#!/usr/bin/env bash
# Sets up, builds and runs every check: the code's format, every test as
# shipped, the package, the accessibility bus, every test again under
# AddressSanitizer and UndefinedBehaviorSanitizer, and a minute of each fuzzer
# where clang is present. Every step runs even when one before it failed; at
# the end the script names the steps that failed and then fails itself.
set -uo pipefail
cd "$(dirname "$0")/.."

failed=()
# Runs a step, noting its name when it fails.
step() {
    local name=$1
    shift
    echo "== $name"
    "$@" || failed+=("$name")
}

package() {
    local version
    version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/CMakeCache.txt)
    (cd build && cpack -B package >/dev/null) &&
        bash tests/system/check_package.sh \
            "build/package/quivara_${version}_$(dpkg --print-architecture).deb"
}

sanitizers() {
    cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUIVARA_SANITIZE=ON >/dev/null &&
        cmake --build build-asan &&
        ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
            ctest --test-dir build-asan --output-on-failure -j2
}

# A private runtime folder keeps Qt from complaining about a shared one.
runtime=$(mktemp -d)
chmod 700 "$runtime"
export XDG_RUNTIME_DIR="$runtime"

step "the build" bash scripts/build.sh
built=$((${#failed[@]} == 0))
step "the code's format" bash scripts/check-format.sh
if [ $built -eq 0 ]; then
    # The tests, the package and the accessibility check need that build.
    echo "== the tests, the package and the accessibility bus: skipped, the build failed"
    failed+=("the tests (skipped)" "the package (skipped)" "the accessibility bus (skipped)")
else
    step "the tests" ctest --test-dir build --output-on-failure -j2
    step "the package" package
    step "the accessibility bus" bash tests/system/check_accessibility.sh build
fi
step "the tests under sanitizers" sanitizers
if command -v clang++ >/dev/null; then
    step "fuzzing" bash scripts/fuzz.sh "${QUIVARA_FUZZ_SECONDS:-60}"
fi

if [ ${#failed[@]} -gt 0 ]; then
    echo "== failed:" >&2
    printf '  %s\n' "${failed[@]}" >&2
    exit 1
fi
echo "== every step passed"
