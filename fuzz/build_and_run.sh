#!/usr/bin/env bash
# Builds the script engine's libFuzzer harness with clang and runs it.
#   fuzz/build_and_run.sh [seconds] [extra libFuzzer flags...]
# The corpus grows in fuzz-corpus/script; findings land in build-fuzz/findings (both ignored by git).
# With ZERIFEX_FUZZ_PREFIX=<file> each input runs behind that text (corpus fuzz-corpus/behind-prefix).
# Reproducers worth keeping go to tests/script/fuzz_regressions/, which the tests replay.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-1800}"
shift || true
out="$root/build-fuzz${ZERIFEX_FUZZ_PREFIX:+-prefix}"
mkdir -p "$out/findings" "$root/fuzz-corpus/script"
# libFuzzer comes with clang, which the ordinary build does not need.
if ! command -v clang++ >/dev/null || ! ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
  [ "$(id -u)" -eq 0 ] || { echo "install clang and libclang-rt-14-dev first" >&2; exit 1; }
  DEBIAN_FRONTEND=noninteractive apt-get install -y clang libclang-rt-14-dev
fi
clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$root/src" -I"$root/tests/script" -DZERIFEX_TEST_SOURCE_DIR="\"$root/tests/script\"" \
  "$root"/fuzz/script_fuzzer.cpp "$root"/src/script/*.cpp "$root"/src/framework/numbertext.cpp -o "$out/script_fuzzer"
# Seeds: the golden scripts, the library with a few equations, and the regressions.
cp -n "$root"/tests/script/golden/*.xs "$root/fuzz-corpus/script/" 2>/dev/null || true
cp -n "$root"/tests/script/fuzz_regressions/* "$root/fuzz-corpus/script/" 2>/dev/null || true
{ cat "$root/tests/script/library/bigfloat_library.xs"; printf '\nf(0) = x(0)^3 - 2*x(1)^2 + 3*x(2) - 2\nf(1) = 1/x(1)\nf(2) = Sqrt(x(2))\nFor iEqs123= 0 to nEqs-1\n\toutput = output + str(f(iEqs123)) + EndOfLine\nNext\n'; } \
  > "$root/fuzz-corpus/script/library_seed.xs"
# The program's own library text, when it is there, with the sample equations and a suffix.
if [ -f "$root/resources/script_library/prefix.txt" ]; then
  { cat "$root/resources/script_library/prefix.txt"; printf '\rf(0) = x(0)^3 - 2*x(1)^2 + 3*x(2) - 2\rf(1) = x(1)^3 + 4*x(2)^2 -7*x(0) - 23\rf(2) = x(2)^3 - 3*x(0)^2 - 8*x(1) - 76\r'; cat "$root/resources/script_library/suffix1.txt"; } \
    > "$root/fuzz-corpus/script/program_library_seed.xs"
fi
corpus="$root/fuzz-corpus/script"
if [ -n "${ZERIFEX_FUZZ_PREFIX:-}" ]; then
  corpus="$root/fuzz-corpus/behind-prefix"
  mkdir -p "$corpus"
  printf 'f(0) = x(0)^3 - 2*x(1)^2 + 3*x(2) - 2\nf(1) = 7 - x(1) / x(0)\nIf x(2) > 1 Then f(2) = -x(2)^2 Else f(2) = Sqrt(x(2))\nFor iEqs123= 0 to nEqs-1\n\toutput = output + str(f(iEqs123)) + EndOfLine\nNext\n' > "$corpus/equations_seed.xs"
fi
cd "$out/findings"
exec "$out/script_fuzzer" "$corpus" -dict="$root/fuzz/script.dict" \
  -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=16384 -print_final_stats=1 "$@"
