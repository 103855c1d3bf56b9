#!/usr/bin/env bash
# Installs what is missing, builds every test with AddressSanitizer and UndefinedBehaviorSanitizer,
# and runs them all. GUI tests run headless on Qt's offscreen platform.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --test-locale

# The solver core builds and passes its tests without Qt (the Qt layers left out).
cmake -S . -B build-noqt -G Ninja -DCMAKE_BUILD_TYPE=Release -DZERIFEX_BUILD_GUI=OFF -DZERIFEX_BUILD_BENCH=OFF
cmake --build build-noqt --target solver_tests solver_engine_tests
build-noqt/tests/solver/solver_tests --gtest_brief=1
build-noqt/tests/solver/solver_engine_tests --gtest_brief=1

cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZERIFEX_SANITIZE=ON
cmake --build build-test
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
ctest --test-dir build-test --output-on-failure -j "$(nproc)"
