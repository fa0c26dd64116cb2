/*
 * Runs the means procedures chosen for each slot of a source of variation (FV). TestesMediasFV
 * walks slots 1 to Op_FV[fv][0], capped at kMaxSlots. With least squares active it sends the slot
 * to the adjusted routines; otherwise main effects go to TestesMediasSlot, and interactions and
 * nested sources go to levels::Desdobramento when that header is available. TestesMediasSlot
 * gathers the level means from the scratch table and their error line through MediasDoSlot. It
 * then runs a means test and records it for publication, or runs contrasts or regression. A
 * failing slot is reported and the next slot still runs.
 */
#include "anova/means/testes_medias.h"

#include <exception>
#include <new>
#include <string>
#include <stdexcept>

#include "anova/least_squares.h"
#include "anova/means/adjusted_tests.h"
#include "anova/model_language.h"
#include "anova/publication.h"
#include "shell/format.h"
#include "shell/prompter.h"

#if __has_include("anova/levels/desdobramento.h")
#include "anova/levels/desdobramento.h"
// Without this header, interaction and nested slots of non-adjusted runs do nothing.
#define TOLMEX_HAVE_DESDOBRAMENTO 1
#endif

namespace tolmex::anova {

Var_Q_Anava ErroDaFV(const AnovaState& st, int fv) {
  const int e = ErrorLineOf(st, fv);
  // An error line index outside 1..kMaxFV yields a default-constructed line.
  if (e <= 0 || e > kMaxFV) return {};
  return st.Tabela_ANAVA[static_cast<std::size_t>(e)];
}

SlotMeans MediasDoSlot(AnovaContext& ctx, int v, int t, int fv, int slot) {
  AnovaState& st = ctx.state;
  SlotMeans m;
  m.v = v;
  m.t = t;
  m.fv = fv;
  m.slot = slot;
  // Op_FV[fv][slot] holds the procedure code, while Op_FV[fv][0] holds the slot count.
  m.code = st.Op_FV[static_cast<std::size_t>(fv)][static_cast<std::size_t>(slot)];
  m.name = Linha(st, fv);
  m.column = ColumnOf(st, m.name);
  if (m.column < 0 || m.column >= st.aq_tab1.ColumnCount())
    throw std::runtime_error("coluna da FV não encontrada: " + m.name);
  ScratchTable& tab = st.aq_tab1;
  const int col = m.column;
  // Ordering by the factor column places the records of each level side by side for the level-code
  // equality test below.
  tab.OrderByFactors({col});
  const bool text = tab.IsText(col);
  m.levels = MediasNiveis(
      1, tab.RecordCount(),
      [&](std::int32_t a, std::int32_t b) { return tab.LevelCode(a, col) == tab.LevelCode(b, col); },
      [&](std::int32_t rec) { return ResponseValue(ctx, rec); },
      [&](std::int32_t rec) {
        // Text columns give their text as the label; numeric columns give the formatted number.
        return text ? tab.Text(rec, col) : shell::FormatGeneral(tab.Number(rec, col));
      });
  // A factor with no level means is a slot failure, not an empty table.
  if (m.levels.means.empty()) throw std::runtime_error("FV sem observações: " + m.name);
  m.erro = ErroDaFV(st, fv);
  return m;
}

void TestesMediasSlot(AnovaContext& ctx, int v, int t, int fv, int slot) {
  AnovaState& st = ctx.state;
  SlotMeans m = MediasDoSlot(ctx, v, t, fv, slot);
  const auto f = static_cast<std::size_t>(fv);
  if (IsMeansTest(m.code)) {
    MeansTestInput in;
    in.code = m.code;
    in.name = m.name;
    in.error = ErrorLine{m.erro.gl, m.erro.qm};
    // The F of the FV's own line is passed for the Waller-Duncan critical t.
    in.fc = st.Tabela_ANAVA[f].f;
    in.k_waller = st.k_waller;
    in.titles = TitleStyle::MainEffect;
    const MeansTestOutcome res =
        RunMeansTest(in, m.levels.means, m.levels.r,
                     SignificanceRefs{st.Op_Alpha[f][static_cast<std::size_t>(slot)], st.alpha,
                                      st.t_waller},
                     ctx.report);
    PubTest pub;
    pub.fv = fv;
    pub.slot = slot;
    pub.code = m.code;
    pub.alpha = st.alpha;
    pub.kWaller = st.k_waller;
    pub.factor = m.name;
    // Recording happens after RunMeansTest, so the means are in the tested order that the groups'
    // positions refer to.
    RecordMeansTest(st, std::move(pub), m.levels.means, res.groups, m.erro.qm);
    return;
  }
  // A code that is not a means test, contrasts or regression does nothing.
  if (m.code == kContrastes) ContrastesDoSlot(ctx, m);
  if (m.code == kRegressao) RegressaoDoSlot(ctx, m);
}

void TestesMediasFV(AnovaContext& ctx, int v, int t, int fv) {
  AnovaState& st = ctx.state;
  if (fv < 1 || fv > kMaxFV) return;
  const auto f = static_cast<std::size_t>(fv);
  // A count above kMaxSlots runs only the first kMaxSlots slots; a count of 0 or less runs none.
  const int count = st.Op_FV[f][0] > kMaxSlots ? kMaxSlots : st.Op_FV[f][0];
  const bool adjusted = st.ls && st.ls->Active();
  for (int slot = 1; slot <= count; ++slot) {
    const std::uint8_t kind = st.identifica_FV[f];
    if (adjusted) {
      // Non-orthogonal data: adjusted means, compared pair by pair.
      try {
        if (kind == kMainEffect)
          TestesMediasAjustadas(ctx, fv, slot);
        else
          DesdobramentoAjustado(ctx, v, fv, slot);
      } catch (const std::bad_alloc&) {
        // Out-of-memory is rethrown to the caller; any other failure is reported and the loop goes
        // on to the next slot.
        throw;
      } catch (...) {
        ctx.prompter.Error(kMensagemErroSlot);
      }
    } else if (kind == kMainEffect) {
      try {
        // On this path every exception, out-of-memory included, is reported and the loop goes on.
        TestesMediasSlot(ctx, v, t, fv, slot);
      } catch (...) {
        ctx.prompter.Error(kMensagemErroSlot);
      }
    } else if (kind == kInteraction || kind == kNested) {
#ifdef TOLMEX_HAVE_DESDOBRAMENTO
      levels::Desdobramento(ctx, v, t, fv, slot);
#endif
    }
  }
}

}  // namespace tolmex::anova
