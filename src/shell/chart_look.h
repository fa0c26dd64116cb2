#pragma once
// The appearance state that the chart windows' buttons step through: the y-axis title and
// x-label angles, the legend position cycle, the size of the x labels and its edit. Kept
// apart from Qt so that the rules are tested without a window.
#include <string>
#include <string_view>

namespace tolmex::shell {

enum class LegendPosition { Top, Right, Bottom, Left };

struct ChartLook {
  int yTitleAngle = 0;  // "Rotaciona Y": +90, back to 0 beyond 360
  int xLabelAngle = 0;  // "Rotaciona X labels": +45, back to 0 at 360
  LegendPosition legend = LegendPosition::Top;
  int labelSize = 12;  // size of the x labels, 1..100

  void RotateYTitle() {
    yTitleAngle += 90;
    if (yTitleAngle > 360) yTitleAngle = 0;
  }
  void RotateXLabels() {
    xLabelAngle += 45;
    if (xLabelAngle >= 360) xLabelAngle = 0;
  }
  // "Posição da legenda": right, bottom, left, top, in turn.
  void NextLegend() { legend = static_cast<LegendPosition>((static_cast<int>(legend) + 1) % 4); }
  // The up-down control: one step, kept within 1..100.
  void StepLabelSize(int delta) {
    labelSize += delta;
    if (labelSize < 1) labelSize = 1;
    if (labelSize > 100) labelSize = 100;
  }
  // Enter in the size edit: an integer 1..100 is applied; a text that is not an integer
  // gets the current size back (returned, for the edit); another integer is ignored.
  std::string EnterLabelSize(std::string_view text);
  // Filling the chart: the size back to 12 and the legend cycle to its start.
  void Reset() {
    labelSize = 12;
    legend = LegendPosition::Top;
  }
};

// The question of "Salvar": Yes writes a bitmap, No an SVG picture.
inline constexpr const char* kSalvarGrafico =
    "Para salvar no formato Bitmap tecle Sim - para SVG tecle Não";
inline constexpr const char* kGradienteInicial = "Escolha a cor inicial do gradiente";
inline constexpr const char* kGradienteFinal = "Escolha a cor final do gradiente";

}  // namespace tolmex::shell
