#!/usr/bin/env bash
# Builds and runs every test: all tests under AddressSanitizer and UndefinedBehaviorSanitizer,
# then the concurrency tests (binaries named *_threads) under ThreadSanitizer, then in a Release build
# the tests that count page faults or addresses of the row pool and the heap, which skip themselves in
# the sanitizer builds (RELEASE_GUARDS in tests/CMakeLists.txt).
# Set SKIP_INSTALL=1 to skip the package installation, JOBS=n to build and test on n processes.
# PRUNE_TREES=1 (CI, on a clean clone) keeps the disk use of one tree at a time: a tree's objects and
# precompiled headers go once its binaries are linked, and the tree itself once its tests passed.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${SKIP_INSTALL:-0}" != 1 ]; then tools/install-deps.sh; fi
jobs="${JOBS:-$(nproc)}"
prune="${PRUNE_TREES:-0}"
drop_objects() { if [ "$prune" = 1 ]; then find "$1" \( -name '*.o' -o -name '*.gch' \) -delete; fi; }
drop_tree() { if [ "$prune" = 1 ]; then rm -rf "$1"; fi; }

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DHOLLOWMERE_SANITIZE=address,undefined -DHOLLOWMERE_BUILD_BENCH=ON >/dev/null
cmake --build build-asan -j "$jobs"
drop_objects build-asan
ASAN_OPTIONS="detect_stack_use_after_return=1:strict_string_checks=1" \
UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp:print_suppressions=0" \
  ctest --test-dir build-asan --output-on-failure -j "$jobs" --no-tests=error
drop_tree build-asan

cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DHOLLOWMERE_SANITIZE=thread -DHOLLOWMERE_BUILD_UI=OFF -DHOLLOWMERE_BUILD_BENCH=OFF \
  -DHOLLOWMERE_THREAD_TESTS_ONLY=ON >/dev/null
cmake --build build-tsan -j "$jobs"
drop_objects build-tsan
TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1" \
  ctest --test-dir build-tsan --output-on-failure -j "$jobs"
drop_tree build-tsan

cmake -S . -B build-guards -G Ninja -DCMAKE_BUILD_TYPE=Release -DHOLLOWMERE_BUILD_BENCH=OFF \
  -DHOLLOWMERE_RELEASE_GUARDS_ONLY=ON >/dev/null
cmake --build build-guards -j "$jobs" --target release_guards
ctest --test-dir build-guards --output-on-failure -j "$jobs" --no-tests=error
