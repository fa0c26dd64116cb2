#!/usr/bin/env bash
# Builds the fuzz targets with clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer
# into build-fuzz/ and runs one of them for a number of seconds, starting from its corpus in
# fuzz/corpus/NAME (new inputs go to build-fuzz/corpus/NAME; a crash is written to
# build-fuzz/crash-*; the run's output to build-fuzz/logs/NAME.log).
#   scripts/fuzz.sh NAME SECONDS     one target (NAME: a folder of fuzz/corpus)
#   scripts/fuzz.sh todos SECONDS    every target in turn, batch_main first
# A run that does not start (no "INITED" line with coverage) fails. Run it under `nice -n 19`
# on a shared machine. JOBS (default 2) sets the parallel jobs of the build.
# Needs clang and its runtime (Debian: apt-get install clang libclang-rt-14-dev).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
if [ $# -ne 2 ]; then
  echo "uso: scripts/fuzz.sh NOME|todos SEGUNDOS   (NOME: $(ls fuzz/corpus | tr '\n' ' '))" >&2
  exit 2
fi
seconds=$2
case "$seconds" in
  ''|*[!0-9]*) echo "fuzz.sh: SEGUNDOS deve ser um inteiro positivo" >&2; exit 2 ;;
esac
if [ "$1" = todos ]; then
  names="batch_main $(ls fuzz/corpus | grep -vx batch_main | tr '\n' ' ')"
else
  names=$1
fi
for name in $names; do
  if [ ! -f "fuzz/${name}_fuzz.cpp" ] || [ ! -d "fuzz/corpus/${name}" ]; then
    echo "fuzz.sh: não há alvo fuzz/${name}_fuzz.cpp com corpus fuzz/corpus/${name}" >&2
    exit 2
  fi
done
command -v clang++ >/dev/null || { echo "fuzz.sh: instale clang e libclang-rt-14-dev" >&2; exit 2; }
if [ ! -f build-fuzz/build.ninja ]; then
  cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTOLMEX_SANITIZE=ON \
    -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link \
    -DTOLMEX_CORE_ONLY=ON -DTOLMEX_BENCH=OFF -DTOLMEX_FUZZ=ON
fi
mkdir -p build-fuzz/logs
status=0
for name in $names; do
  cmake --build build-fuzz -j "${JOBS:-2}" --target "${name}_fuzz"
  mkdir -p "build-fuzz/corpus/${name}"
  log="$root/build-fuzz/logs/${name}.log"
  # Absolute paths throughout: a target may change its working folder (batch_main runs in a
  # sandbox folder of its own), and libFuzzer reads the corpus folders and writes the crash
  # files relative to the working folder of the moment.
  # Leaks are not looked for: the targets keep tables in static storage on purpose.
  rc=0
  ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$root/build-fuzz/fuzz/${name}_fuzz" -max_total_time="$seconds" -timeout=60 -rss_limit_mb=4096 \
    -print_final_stats=1 -artifact_prefix="$root/build-fuzz/" \
    "$root/build-fuzz/corpus/${name}" "$root/fuzz/corpus/${name}" 2>&1 | tee "$log" || rc=$?
  if ! grep -Eq 'INITED cov: [1-9]' "$log"; then
    echo "fuzz.sh: ${name} não começou a explorar (nenhuma linha INITED com cobertura)" >&2
    status=1
  fi
  if [ "$rc" -ne 0 ]; then
    echo "fuzz.sh: ${name} terminou com a situação ${rc} (veja build-fuzz/crash-* e $log)" >&2
    status=1
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  echo "fuzz.sh: ${name}: ${runs:-?} execuções em ${seconds} s; log em $log" >&2
done
exit "$status"
