#include "anova/assumptions_block.h"

#include "anova/model_language.h"
#include "anova/transform.h"
#include "diagnostics/assumptions.h"
#include "diagnostics/residual_charts.h"
#include "shell/format.h"
#include "shell/report.h"

namespace tolmex::anova {

namespace {

std::size_t U(int i) { return static_cast<std::size_t>(i); }

// The rows of the analysis now running, its factors and model lines, as plain values.
diagnostics::EntradaAnova Entrada(const AnovaState& st, int v) {
  const ScratchTable& tab = st.aq_tab1;
  const auto& order = tab.Order();
  const std::size_t n = order.size();
  diagnostics::EntradaAnova in;
  in.alfa = st.nivelPressupostos;
  in.y.resize(n);
  in.original.resize(n);
  in.linha.resize(n);
  const int col = ResponseColumn(st, v);
  for (std::size_t k = 0; k < n; ++k) {
    const int row = order[k];
    in.y[k] = st.Y[U(row)];
    in.original[k] = tab.NumberByRow(row, col);
    // The 1-based row number of the data table, so the report can point back to the row.
    in.linha[k] = row + 1;
  }
  std::vector<std::string> names;
  // Returns the name's position in `names`, appending it on first sight. A factor shared by
  // several lines gets one index: lines "A", "B", "A*B" give A = 0, B = 1 and factors {0, 1} for
  // A*B.
  auto factorIndex = [&](const std::string& name) {
    for (std::size_t i = 0; i < names.size(); ++i)
      if (names[i] == name) return static_cast<int>(i);
    names.push_back(name);
    return static_cast<int>(names.size()) - 1;
  };
  // Stops before nfv, the closing line.
  for (int i = 1; i < st.nfv; ++i) {
    diagnostics::LinhaModelo line;
    line.text = Linha(st, i);
    line.erro = st.identifica_FV[U(i)] == kErrorTerm;
    for (const std::string& f : TermFactors(WithoutErro(line.text))) line.factors.push_back(factorIndex(f));
    in.linhas.push_back(std::move(line));
  }
  for (const std::string& name : names) {
    diagnostics::Fator f;
    f.name = name;
    const int c = ColumnOf(st, name);
    const auto& codes = tab.CodesByRow(c);
    f.code.resize(n);
    // Sized by the column's level count (at least 1); each code is expected to lie in 0 ..
    // LevelCount - 1. `named` marks the codes whose label is already taken.
    f.levels.assign(U(std::max(tab.LevelCount(c), 1)), std::string());
    std::vector<std::uint8_t> named(f.levels.size(), 0);
    for (std::size_t k = 0; k < n; ++k) {
      const std::int32_t code = codes[U(order[k])];
      f.code[k] = code;
      if (!named[U(code)]) {
        named[U(code)] = 1;
        // The label comes from the first record with that code; Text and Number take 1-based
        // record numbers, hence k + 1.
        const int record = static_cast<int>(k) + 1;
        f.levels[U(code)] = tab.IsText(c) ? tab.Text(record, c) : shell::FormatGeneral(tab.Number(record, c));
      }
    }
    in.fatores.push_back(std::move(f));
  }
  if (!st.gruposPressupostos.empty())
    in.grupos = diagnostics::LinhaDeGrupos(in.linhas, st.gruposPressupostos).value_or(-1);
  return in;
}

}  // namespace

void AppendAssumptionsBlock(AnovaContext& ctx, int v, int t) {
  AnovaState& st = ctx.state;
  // Entrada and AnalisaAnova run once and serve both the report and the residuals file.
  if (!st.pressupostos && !st.guardaResiduos) return;
  const diagnostics::EntradaAnova in = Entrada(st, v);
  const diagnostics::Pressupostos p = diagnostics::AnalisaAnova(in);
  if (st.pressupostos) {
    ctx.report.AppendText(diagnostics::BlocoPressupostos(p));
    // The charts and the residuals, for the report window ("Gráficos...", "Salvar
    // resíduos...") and the batch runner's files.
    auto& pub = ctx.report.publication;
    // One more than the residuals-versus-fitted charts already published, so each analysis's
    // charts continue the numbering: two earlier ones give 3.
    int numero = 1;
    for (const auto& c : pub.charts) numero += c.kind == shell::PublicationChart::Kind::ResidualsFitted;
    std::string titulo = st.responses.at(U(v - 1));
    // The title names the transformation only when the analysis is transformed (code non-zero).
    if (TransformCode(st, v, t) != 0) titulo += " - " + TransformTitle(st, v, t);
    for (auto& c : diagnostics::GraficosResiduos(p, titulo, numero)) pub.charts.push_back(std::move(c));
    diagnostics::AcrescentaResiduos(pub.residuals, p, in.fatores, st.responses.at(U(v - 1)), TransformTitle(st, v, t));
  }
  if (st.guardaResiduos) {
    // The header is written only when the file text is still empty, so it comes once, before the
    // first analysis's rows.
    if (st.residuos.empty()) st.residuos = diagnostics::CabecalhoResiduos(in.fatores);
    st.residuos += diagnostics::LinhasResiduos(p, in.fatores, st.responses.at(U(v - 1)), TransformTitle(st, v, t));
  }
}

}  // namespace tolmex::anova
