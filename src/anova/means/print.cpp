/*
 * Builds the text of a means table for the run report. Each level label is cut and padded to 30
 * columns and followed by its mean in a 16-wide, 6-decimal field. After the mean come the marks of
 * every group whose position range covers that row. ImprimeTabelaMedias writes r, the standard
 * error and a header between 80-dash rules, then one row per mean in the order given, and appends
 * the whole block in a single call.
 */
#include <cmath>
#include <string>

#include "anova/means/means_tests.h"
#include "anova/means/print_blocks.h"
#include "shell/format.h"
#include "shell/text_utils.h"

namespace tolmex::anova {

namespace {
constexpr std::string_view kCrLf = "\r\n";
}  // namespace

const std::string& RegraMedias() {
  // Built once on the first call and then shared by reference by every table and header.
  static const std::string rule(80, '-');
  return rule;
}

std::string RotuloNivel(std::string_view label) {
  // Cutting and padding to the same width of 30 makes every mean start in the same column,
  // whatever the label's length.
  return shell::PadRight(shell::Utf8Left(label, 30), 30);
}

std::string LinhaMedia(const LevelMean& m, std::int32_t position, const std::vector<Group>& groups,
                       bool only_own_group) {
  std::string line = RotuloNivel(m.label);
  line += ' ';
  line += shell::FormatFixed(m.media, 16, 6);
  line += ' ';
  for (std::size_t j = 0; j < groups.size(); ++j) {
    // Both group bounds are inclusive 1-based positions. For example, a group j = 1 with inicio 1
    // and fim 3 puts "a2 " on rows 1 to 3.
    if (groups[j].inicio <= position && position <= groups[j].fim) {
      line += 'a';
      line += std::to_string(j + 1);
      line += ' ';
    } else if (!only_own_group) {
      line += "   ";
    }
  }
  return line;
}

void ImprimeTabelaMedias(shell::Report& out, const std::vector<LevelMean>& sorted, double r,
                         const ErrorLine& e, const std::vector<Group>& groups,
                         bool only_own_group, bool adjusted) {
  const std::string& rule = RegraMedias();
  std::string text;
  text += adjusted ? kCaptionRAjustadas : "Média harmonica do número de repetições (r): ";
  text += shell::FormatGeneral(r);
  text += kCrLf;
  text += adjusted ? kCaptionEPAjustadas : "Erro padrão: ";
  // The standard error of a mean is sqrt(QM / r); for example QM 8 and r 2 give 2.
  text += shell::FormatGeneral(std::sqrt(e.qm / r));
  text += kCrLf;
  text += rule;
  text += "\r\n\r\n\r\n";
  text += "Tratamentos                             Médias      Resultados do teste ";
  text += kCrLf;
  text += rule;
  text += kCrLf;
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    // Positions are 1-based so they compare directly with the groups' inicio and fim.
    text += LinhaMedia(sorted[i], static_cast<std::int32_t>(i + 1), groups, only_own_group);
    text += kCrLf;
  }
  text += rule;
  text += "\r\n\r\n\r\n";
  out.AppendText(text);
}

}  // namespace tolmex::anova
