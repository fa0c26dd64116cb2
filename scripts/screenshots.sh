#!/usr/bin/env bash
# Renders the program's windows offscreen to PNG files: the main window, a report window with
# a report text, the analysis-of-variance windows with a split-plot report, the data-table
# window. Look at them: accents, the fixed-pitch report font, no clipping.
# Usage: scripts/screenshots.sh [build folder, default build] [output folder, default build/screenshots]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
out=${2:-$build/screenshots}
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
fi
mkdir -p "$out" "$build/xdg-runtime"
chmod 700 "$build/xdg-runtime"
export QT_QPA_PLATFORM=offscreen TOLMEX_SOURCE_DIR="$here" TOLMEX_SCREENSHOT_DIR="$out"
export XDG_RUNTIME_DIR="$build/xdg-runtime"
cmake --build "$build" --target tolmex-screenshots ui_tests
# Every window test file is one CTest entry (ui_<file>) over the one program ui_tests.
shots() { ctest --test-dir "$build" --output-on-failure -R "^$1\$"; }
# Main window and a report window.
"$build/tolmex-screenshots" "$out"
# Analysis of variance: the model window, the options dialog and a split-plot report; the
# options with "Tabela para publicação" checked and the report at its tables for publication;
# "Verificar pressupostos", the report at its block (the toolbar's "Salvar resíduos") and the
# "Gráficos" dialog at each of the four residual charts.
shots ui_anova_screenshots_test
# The model window of a table that keeps its plan, with "Modelo do plano".
shots ui_anova_plan_model_screenshots_test
# The residual charts of the assumptions guide's example: docs/guia/residuos_*.png are these
# pictures (the 300-DPI files of --graficos, 800 pixels wide).
cmake --build "$build" --target tolmex-batch
"$build/tolmex-batch" anova --tabela "$here/examples/dbc_milho.fdt" --modelo Bloco --modelo Hibrido \
  --resposta Prod --pressupostos --graficos "$out/guia" >/dev/null 2>&1
for k in ajustados normal histograma caixas; do
  convert "$out/guia/residuos_01_$k.png" -resize 800x "$out/residuos_$k.png"
done
# Data tables: the data-table window with the randomised-blocks example open.
shots ui_data_screenshots_test
# Probability calculators: the chooser, each calculator in both options, a run report.
shots ui_calculators_screenshots_test
# Estimation and hypothesis tests: their dialogs and a run report of each.
shots ui_inference_screenshots_test
# Experimental plans: the four dialogs and the field books of a DBC split plot and a 3 x 3 lattice.
shots ui_plans_screenshots_test
# Descriptive statistics: the source choice, the table window, the option dialogs, the typed
# sample, the two frequency charts and a run report.
shots ui_descriptive_screenshots_test
# Shapiro-Wilk: the column window and the reports of its three commands.
shots ui_normality_screenshots_test
# Kernel estimate: the column window, the kernel choice and the Gaussian estimate.
shots ui_kernel_screenshots_test
# Regression: the model window, the options, the selection options in its three states, a
# report with every block and a Backward report.
shots ui_regression_screenshots_test
# Bootstrap comparisons: the window in both modes with a table open, a Tukey and a
# Scott-Knott report.
shots ui_bootstrap_screenshots_test
# Charts for publication: the "Gráficos" dialog with grouped means, with a dose curve and
# with the dose curves within each cultivar.
shots ui_publication_charts_test
# Windows around the dialogs: the user guide read inside the program, the bootstrap's progress.
"$build/tests/ui/ui_tests" --gtest_filter='Screenshots.*'
echo "pictures in $out"
