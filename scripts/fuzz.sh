#!/usr/bin/env bash
# Builds the fuzz targets with clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer
# into build-fuzz/ and runs one of them for a number of seconds, starting from its corpus in
# fuzz/corpus/NAME (new inputs go to build-fuzz/corpus/NAME; a crash is written to
# build-fuzz/crash-*).
#   scripts/fuzz.sh NAME SECONDS     NAME: anova_model, batch_args, csv, fdt, ods, rtf, xlsx
# Needs clang and its runtime (Debian: apt-get install clang libclang-rt-14-dev).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -ne 2 ]; then
  echo "uso: scripts/fuzz.sh NOME SEGUNDOS   (NOME: $(ls fuzz/corpus | tr '\n' ' '))" >&2
  exit 2
fi
name=$1
seconds=$2
if [ ! -f "fuzz/${name}_fuzz.cpp" ]; then
  echo "fuzz.sh: não há alvo fuzz/${name}_fuzz.cpp" >&2
  exit 2
fi
command -v clang++ >/dev/null || { echo "fuzz.sh: instale clang e libclang-rt-14-dev" >&2; exit 2; }
if [ ! -f build-fuzz/build.ninja ]; then
  cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTOLMEX_SANITIZE=ON \
    -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link \
    -DTOLMEX_CORE_ONLY=ON -DTOLMEX_BENCH=OFF -DTOLMEX_FUZZ=ON
fi
cmake --build build-fuzz --target "${name}_fuzz"
mkdir -p "build-fuzz/corpus/${name}"
cd build-fuzz
# Leaks are not looked for: the targets keep tables in static storage on purpose.
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  "fuzz/${name}_fuzz" -max_total_time="$seconds" -timeout=60 -rss_limit_mb=4096 \
  -print_final_stats=1 "corpus/${name}" "../fuzz/corpus/${name}"
