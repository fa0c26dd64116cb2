#!/bin/sh
# Runs every cross-check of tolmex-batch against R (needs Rscript; R is not a project
# dependency and these checks are not part of the test suite).
#   scripts/crosscheck/run.sh [build/tolmex-batch] [script names...]
# Each script prints its runs, comparisons and mismatches; every mismatch is in NAME.err.
# Allowances for the approximations the program prescribes (chi-square and t quantiles,
# the t probability) can be tightened with PRESCRIBED_REL, T_REL and T_ABS to see them.
set -u
here=$(cd "$(dirname "$0")" && pwd)
TOLMEX_BATCH=${1:-build/tolmex-batch}
[ $# -gt 0 ] && shift
export TOLMEX_BATCH=$(cd "$(dirname "$TOLMEX_BATCH")" && pwd)/$(basename "$TOLMEX_BATCH")
export CROSSCHECK_TMP=${CROSSCHECK_TMP:-$(mktemp -d)}
mkdir -p "$CROSSCHECK_TMP"
scripts=${*:-descritivas teclado shapiro probabilidade estimacao testes regressao selecao kernel bootstrap plano pressupostos}
status=0
for s in $scripts; do
  Rscript "$here/$s.R" >"$CROSSCHECK_TMP/$s.out" 2>"$CROSSCHECK_TMP/$s.err"
  tail -n 1 "$CROSSCHECK_TMP/$s.out"
  if grep -q MISMATCH "$CROSSCHECK_TMP/$s.err"; then status=1; fi
done
echo "details: $CROSSCHECK_TMP/*.err (mismatches), *.out (probabilidade lists where R approximates)"
exit $status
