#include "bootstrap/mcp_form.h"

#include "data/data_table.h"
#include "shell/prompter.h"
#include "shell/random.h"
#include "shell/report.h"
#include "shell/window_host.h"

namespace tolmex::bootstrap {

TMCPMain::TMCPMain(FonteTabela& fonte, shell::Prompter& prompter, shell::WindowHost& host,
                   shell::Report& mainReport, shell::Random& rnd)
    : fonte_(fonte), prompter_(prompter), host_(host), report_(mainReport), rnd_(rnd) {}

namespace {
std::string Escolhido(const std::vector<std::string>& itens, int i) {
  return i >= 0 && i < static_cast<int>(itens.size()) ? itens[static_cast<std::size_t>(i)]
                                                      : std::string();
}
// The response offered first: the first numeric column other than the class column.
int PrimeiraNumerica(const data::DataTable& t, int classe) {
  for (int i = 0; i < t.FieldCount(); ++i)
    if (i != classe && data::IsNumeric(t.DataType(i))) return i;
  return 0;
}
int Posicao(const std::vector<std::string>& itens, const std::string& nome) {
  for (std::size_t i = 0; i < itens.size(); ++i)
    if (itens[i] == nome) return static_cast<int>(i);
  return -1;
}
}  // namespace

Configuracao TMCPMain::Config() const {
  Configuracao c;
  c.classe = Escolhido(VarClass, VarClassIndex);
  c.resposta = Escolhido(Variaveis, VariaveisIndex);
  c.CD = CD;
  c.nsimboot = nsimboot;
  c.Ealpha = Ealpha;
  c.Ed_no_co = Ed_no_co;
  c.opcao = opcao;
  c.procedimento = procedimento;
  return c;
}

// Fills both lists with the table's columns and selects the columns of these names; a name
// not found is announced when `avisar`, and its list is left without a selection.
void TMCPMain::Lista(const std::string& classe, const std::string& resposta, bool avisar) {
  data::DataTable& t = fonte_.Table();
  VarClass.clear();
  Variaveis.clear();
  VarClassIndex = VariaveisIndex = -1;
  if (!t.Active()) return;
  for (int i = 0; i < t.FieldCount(); ++i) VarClass.push_back(t.FieldName(i));
  Variaveis = VarClass;
  if (VarClass.empty()) return;
  VarClassIndex = classe.empty() ? 0 : Posicao(VarClass, classe);
  VariaveisIndex = resposta.empty() ? PrimeiraNumerica(t, VarClassIndex) : Posicao(Variaveis, resposta);
  if (avisar && VarClassIndex < 0) prompter_.Warning(ColunaSumiu(classe));
  if (avisar && VariaveisIndex < 0 && resposta != classe) prompter_.Warning(ColunaSumiu(resposta));
}

void TMCPMain::Show() {
  closed_ = false;
  const Configuracao c = Config();
  if (!fonte_.Table().Active()) {
    Lista({}, {}, false);
    return;
  }
  // A table opened elsewhere: its columns, keeping the choices that still exist.
  Lista(c.classe, c.resposta, false);
  if (VarClassIndex < 0 && !VarClass.empty()) VarClassIndex = 0;
  if (VariaveisIndex < 0 && !Variaveis.empty()) VariaveisIndex = PrimeiraNumerica(fonte_.Table(), VarClassIndex);
}

void TMCPMain::Activate() {
  if (seed_) rnd_.Seed(*seed_);
  else rnd_.Randomize();
}

void TMCPMain::AbrirArq() {
  VarClass.clear();
  Variaveis.clear();
  VarClassIndex = VariaveisIndex = -1;
  // Cancelled when asked about unsaved edits: the edited table is the one analysed.
  if (fonte_.CloseAsking()) fonte_.LoadTable();
  data::DataTable& t = fonte_.Table();
  if (!t.Active()) return;
  Lista({}, {}, false);
  t.Last();
}

void TMCPMain::Alterar() {
  const Configuracao c = Config();
  fonte_.EditTable();
  Lista(c.classe, c.resposta, !c.classe.empty() || !c.resposta.empty());
}

void TMCPMain::Analisar() {
  data::DataTable& t = fonte_.Table();
  ultimo_ = ComparaBootstrap(Config(), t.Active() ? &t : nullptr, fonte_.FileName(), report_,
                             prompter_, rnd_, &host_);
  host_.ShowReportModal(report_);
}

void RunBootstrapChain(TMCPMain& form, shell::WindowHost& host, FonteTabela& fonte) {
  form.Show();
  host.ShowModal(form);
  fonte.CloseAsking();
}

}  // namespace tolmex::bootstrap
