#!/usr/bin/env bash
# Whole-process times of tolmex-batch and R on the same 10^6-row CSV (hyperfine), and peak
# memory (/usr/bin/time). Usage: bench/vs_r/run.sh BUILD_DIR [RUNS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
B=$(cd "$1" && pwd)/tolmex-batch
runs=${2:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
Rscript "$here/make_data.R" big.csv
declare -A T R
T[anova]="$B anova --tabela big.csv --modelo trat --modelo bloco --resposta peso --opcao trat:tukey"
R[anova]="Rscript $here/anova.R big.csv"
T[descritivas]="$B descritivas --tabela big.csv --variavel peso"
R[descritivas]="Rscript $here/descritivas.R big.csv"
T[regressao]="$B regressao --tabela big.csv --termo altura contagem --resposta peso"
R[regressao]="Rscript $here/regressao.R big.csv"
T[kernel]="$B kernel --tabela big.csv --variavel peso --pontos 300"
R[kernel]="Rscript $here/kernel.R big.csv"
for k in anova descritivas regressao kernel; do
  hyperfine -N -w 1 -r "$runs" -n "tolmex $k" "${T[$k]}" -n "R $k" "${R[$k]}" \
    --export-markdown "$work/$k.md" > /dev/null 2>&1 || true
  cat "$work/$k.md"
  for c in "${T[$k]}" "${R[$k]}"; do
    /usr/bin/time -f "peak %M KB, user %U s, sys %S s: $c" $c > /dev/null 2> "$work/time.txt" || true
    tail -1 "$work/time.txt"
  done
done
