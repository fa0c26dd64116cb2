#pragma once
// The windows of the experimental plans: the plan-type dialog, the DIC/DBC dialog, the
// factor dialog and the lattice dialog. Each holds its fields and handlers; the Qt windows
// bind widgets to them, tests and the batch runner drive them directly.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "plans/plan_ops.h"
#include "shell/form.h"

namespace tolmex::plans {

// A form that knows whether a handler closed its window.
class PlanForm : public shell::Form {
 public:
  bool Closed() const { return closed_; }
  // The window's close box (or Escape): the form records what closing means.
  virtual void ClosedByBox() { closed_ = true; }
  // Called when a handler closes the window before it returns (the window hides at once,
  // so that the next window does not open above it).
  std::function<void()> onClose;

 protected:
  void Close() {
    closed_ = true;
    if (onClose) onClose();
  }
  void Reopen() { closed_ = false; }

 private:
  bool closed_ = false;
};

// An integer typed into an edit: the whole text (blanks around allowed), optional sign,
// decimal digits, within 32 bits.
std::optional<std::int32_t> ParseInteger(std::string_view text);

// A factor name: a letter first (accented letters too), then letters, digits or "_", at most
// 30 characters, and none of "Parcelas", "Blocos", "Repetições" in any letter case.
bool NomeFatorValido(std::string_view name);
// One of the plan table's own columns, "Parcelas", "Blocos", "Repetições", in any letter case.
bool NomeFatorReservado(std::string_view name);

inline constexpr const char* kNomeInvalido =
    "Nome de fator inválido: use letras, dígitos e _, começando por uma letra";
inline constexpr const char* kFatorIncompleto =
    " dê o nome do fator e o número de níveis (um inteiro, 2 ou mais).";
inline constexpr const char* kNomeReservado =
    "Nome de fator reservado: \"Parcelas\", \"Blocos\" e \"Repetições\" são colunas do plano";
inline constexpr const char* kPlanoGrande = "Plano muito grande: mais de 1000000 parcelas";
inline constexpr const char* kParcelaInvalida = "Número da parcela inicial inválido";
inline constexpr const char* kConfirmaFatores = "Está tudo certo com as definições dos fatores?";

enum class Delineamento { DIC, DBC, Latice };

class TForm_Plan_Exp : public PlanForm {
 public:
  static constexpr const char* kName = "TForm_Plan_Exp";
  static constexpr const char* kCaption = "Planos experimentais";
  std::string_view FormName() const override { return kName; }

  Delineamento escolha = Delineamento::DBC;  // Rd_DIC, Rd_Dbc, Rd_Lat
  bool ok = false;
  bool Fechou = false;

  void Show();
  void Bt_OkClick();
  void ClosedByBox() override;
};

class TForm_DIC_Var;

class TForm_Dic : public PlanForm {
 public:
  static constexpr const char* kName = "TForm_Dic";
  std::string_view FormName() const override { return kName; }

  TForm_Dic(PlanContext& ctx, TForm_DIC_Var& vars) : ctx_(ctx), vars_(vars) {}

  // Edits, kept between runs.
  std::string Ed_nr = "2", Ed_NFP = "1", Ed_NFS = "0", Ed_Pn = "1";
  std::string Caption;
  std::int32_t nr = 2, nfp = 1, nfs = 0, np = 1;
  bool Ok = false;
  bool Abandonou = false;
  bool dbc = true;

  // Shown for a DIC (false) or a DBC (true).
  void Show(bool blocos);
  void Bt_OkClick();
  void Bt_cancelClick();
  void ClosedByBox() override;

 private:
  PlanContext& ctx_;
  TForm_DIC_Var& vars_;
};

class TForm_DIC_Var : public PlanForm {
 public:
  static constexpr const char* kName = "TForm_DIC_Var";
  static constexpr const char* kCaption = "Nome e número de níveis dos fatores";
  std::string_view FormName() const override { return kName; }

  explicit TForm_DIC_Var(PlanContext& ctx) : ctx_(ctx) {}

  std::string Ed_Nome, Ed_Nivel, Lb_Fati;
  std::array<std::string, 8> Nome_Fat;  // 1-based
  std::array<std::int32_t, 8> Nivel_Fat{};
  std::array<bool, 8> Ok_Fat{};
  // What was typed for each factor, kept when moving between factors.
  std::array<std::string, 8> Texto_Nome, Texto_Nivel;
  int Conta_Fat = 1;

  // The plan being defined (from the DIC/DBC dialog).
  bool dbc = true;
  std::int32_t nr = 2, np = 1;
  int nfp = 1, nfs = 0;
  // The plan was built and reported.
  bool Built() const { return built_; }

  void Show();
  void Bt_ProxClick();
  void Bt_AnterClick();
  void Bt_OkClick();

 private:
  int Total() const { return nfp + nfs; }
  void NameCurrent();
  void ShowStored();
  // Keeps the edits' texts for the current factor, and stores the factor when they are valid.
  bool KeepTyped();
  void GoTo(int factor);
  std::string FactorLabel(int factor) const;
  void Build();
  PlanContext& ctx_;
  bool built_ = false;
};

class TForm_LAT : public PlanForm {
 public:
  static constexpr const char* kName = "TForm_LAT";
  static constexpr const char* kCaption = "Delineamento em látices";
  std::string_view FormName() const override { return kName; }

  explicit TForm_LAT(PlanContext& ctx) : ctx_(ctx) {}

  std::string Ed_nr = "2", Ed_K, Ed_V, Ed_Pn = "1";  // Ed_K holds s, Ed_V holds k
  std::int32_t nr = 2, s = 0, k = 0, v = 0, np = 1;
  bool ok = false;
  bool finalizou = false;
  bool Built() const { return built_; }

  // The window becomes active.
  void Show();
  void Bt_OkClick();
  void ClosedByBox() override;

 private:
  PlanContext& ctx_;
  bool built_ = false;
};

}  // namespace tolmex::plans
