/*
 * Checks the settings and the table, runs one bootstrap procedure, and writes its report.
 * ComparaBootstrap parses the typed decimals, resample count and alpha, and finds the class and
 * response columns. It scans the rows for values that would make the sums non-finite, reads the
 * treatments, and resolves the control. It then checks the size limits and computes the observed
 * analysis, and only after all that marks the host busy and resamples. Each refusal either warns
 * in a box or appends a line to the report below the header. Cancellation is caught and noted in
 * the report.
 */
#include "bootstrap/bootstrap_run.h"

#include <charconv>
#include <algorithm>
#include <cmath>

#include "bootstrap/bootstrap_compute.h"
#include "bootstrap/bootstrap_report.h"
#include "data/data_table.h"
#include "shell/finite_values.h"
#include "shell/plain_number.h"
#include "shell/prompter.h"
#include "shell/report.h"
#include "shell/text_utils.h"
#include "shell/window_host.h"

namespace tolmex::bootstrap {

std::string ColunaSumiu(const std::string& nome) {
  return "A coluna " + nome + " não existe mais";
}

std::string ComparacoesDemais(int k, int B) {
  const double kk = static_cast<double>(k) * k;
  // maxB is the largest B with k² · B within kParesMax. When k² alone exceeds kParesMax, maxB is 0
  // and the message says there are too many treatments instead.
  const long long maxB = static_cast<long long>(std::floor(kParesMax / kk));
  std::string m = "Comparações demais: k = " + std::to_string(k) + " tratamentos e B = " +
                  std::to_string(B) + " reamostragens (k²·B passa de 10^9); ";
  if (maxB >= 1)
    m += "use no máximo " + std::to_string(maxB) + " reamostragens";
  else
    m += "há tratamentos demais para as comparações múltiplas";
  return m;
}

namespace {

constexpr int kBMax = 1000000;
// Checked before reading the responses, in the same order as the pair check that follows it.
constexpr double kArmazenamentoMax = 1e8;  // k * B

// An integer with an optional sign: its value, saturated beyond 64 bits; nullopt when the
// text is not an integer.
std::optional<long long> LeInteiro(const std::string& text) {
  std::string_view s = shell::Trim(text);
  bool neg = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    neg = s.front() == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) return std::nullopt;
  long long v = 0;
  for (char ch : s) {
    if (ch < '0' || ch > '9') return std::nullopt;
    if (v < 1000000000000000LL) v = v * 10 + (ch - '0');
  }
  return neg ? -v : v;
}

}  // namespace

int LeDecimais(const std::string& text) {
  const auto v = LeInteiro(text);
  // Text that is not an integer, or an integer outside 0..15, falls back to 6; for example, " 3 "
  // gives 3 and "20" gives 6.
  if (!v || *v < 0 || *v > 15) return 6;
  return static_cast<int>(*v);
}

std::optional<int> LeReamostras(const std::string& text) {
  const auto v = LeInteiro(text);
  // Empty or non-integer text means the default of 2000 resamples, whereas an integer out of
  // range, such as "0", is refused by the caller.
  if (!v) return 2000;
  if (*v < 1 || *v > kBMax) return std::nullopt;
  return static_cast<int>(*v);
}

double LeAlfa(const std::string& text) {
  // Text that is not a number means 0.05; the value is then clamped to [0.0001, 0.9999], so "0"
  // becomes 0.0001.
  double a = shell::PlainReal(text).value_or(0.05);
  if (a < 0.0001) a = 0.0001;
  if (a > 0.9999) a = 0.9999;
  return a;
}

ResultadoRun ComparaBootstrap(const Configuracao& c, const data::DataTable* table,
                              const std::string& arquivo, shell::Report& report,
                              shell::Prompter& prompter, shell::Random& rnd,
                              shell::WindowHost* host) {
  // The header is set first, so refusals that go through linha appear below it in the report.
  report.SetText(Cabecalho(arquivo));
  auto box = [&](const std::string& msg) {
    prompter.Warning(msg);
    return ResultadoRun{Desfecho::Recusado, msg};
  };
  auto linha = [&](const std::string& msg) {
    report.AppendText(msg + "\r\n");
    return ResultadoRun{Desfecho::Recusado, msg};
  };
  if (!table || !table->Active() || table->FieldCount() == 0 || c.resposta.empty())
    return box(kSemArquivo);

  const int decimais = LeDecimais(c.CD);
  const std::optional<int> B = LeReamostras(c.nsimboot);
  if (!B) return box(kFaixaB);
  const double alpha = LeAlfa(c.Ealpha);
  // With no class named, column 0 is the class; a response that is also column 0 is then caught by
  // the check below, which ends with Desfecho::Nada rather than a refusal.
  int classe = 0;
  if (!c.classe.empty()) {
    classe = table->FieldIndex(c.classe);
    if (classe < 0) return box(ColunaSumiu(c.classe));
  }
  const int resposta = table->FieldIndex(c.resposta);
  if (resposta < 0) return box(ColunaSumiu(c.resposta));
  if (resposta == classe) {
    prompter.Warning(kRespostaEClasse);
    return {Desfecho::Nada, kRespostaEClasse};
  }
  if (!data::IsNumeric(table->DataType(resposta))) return box(kRespostaTexto);

  // A response or a numeric class that is not a finite number, or responses whose sums
  // overflow, would give a table of "Nan": no analysis. A resample may draw the largest
  // value n times, so its square n times must stay finite as well.
  {
    const bool classeNumerica = data::IsNumeric(table->DataType(classe));
    shell::FiniteSums sums;
    double maior = 0, n = 0;
    int linhaMaior = 0;
    for (int r = 0; r < table->RecordCount(); ++r) {
      // These are the same row filters as LeTratamentos, so the scan checks exactly the rows that
      // will be analysed.
      if (table->IsNull(r, resposta) || table->IsNull(r, classe)) continue;
      if (!classeNumerica && table->GetString(r, classe).empty()) continue;
      if (classeNumerica && !std::isfinite(table->GetFloat(r, classe)))
        return box(shell::NonFiniteMessage(table->FieldName(classe), r + 1));
      const double y = table->GetFloat(r, resposta);
      if (!sums.Add(y)) return box(shell::UnusableValueMessage(table->FieldName(resposta), r + 1, y));
      n += 1;
      if (std::fabs(y) > maior) maior = std::fabs(y), linhaMaior = r;
    }
    if (!std::isfinite(n * (2 * maior) * (2 * maior)))
      return box(shell::TooLargeMessage(table->FieldName(resposta), linhaMaior + 1));
  }
  std::vector<Tr> nome_tr = LeTratamentos(*table, classe, resposta, decimais);
  const int k = static_cast<int>(nome_tr.size());

  // The control: a number for a numeric class column, a name for a text one; the last
  // treatment of that name. Left empty, treatment 1; one that names no treatment is refused.
  int controle = 0;
  bool controleAchado = false;
  // For a numeric class, the typed number is formatted with NomeNumerico so that it compares equal
  // to the treatment names; text that is not a number becomes an empty target and matches nothing.
  // The loop keeps the last match.
  if (c.opcao == Opcao::Controle && !shell::Trim(c.Ed_no_co).empty()) {
    const auto numero = shell::PlainReal(c.Ed_no_co);
    const bool numerica = data::IsNumeric(table->DataType(classe));
    const std::string alvo = numerica ? (numero ? NomeNumerico(*numero, decimais) : std::string())
                                      : c.Ed_no_co;
    controle = -1;
    for (int i = 0; i < k; ++i)
      if (nome_tr[static_cast<std::size_t>(i)].nome == alvo) controle = i;
    // With fewer than two treatments, a control that is not found is not refused here; it falls to
    // the kDoisTratamentos line below with controle 0.
    if (controle < 0 && k >= 2) {
      std::string nomes;
      for (int i = 0; i < k && i < 10; ++i)
        nomes += (i ? ", " : "") + std::string(shell::Trim(nome_tr[static_cast<std::size_t>(i)].nome));
      if (k > 10) nomes += ", ...";
      return box("O controle \"" + c.Ed_no_co + "\" não é um tratamento de " + table->FieldName(classe) +
                 " (" + nomes + ")");
    }
    controleAchado = controle >= 0;
    controle = std::max(controle, 0);
  }

  if (k < 2) return linha(kDoisTratamentos);
  // The products are computed in double so that k * B cannot overflow int.
  if (static_cast<double>(k) * *B > kArmazenamentoMax) return box(kReamostragensDemais);
  if (c.opcao == Opcao::Multiplas && static_cast<double>(k) * k * *B > kParesMax)
    return box(ComparacoesDemais(k, *B));
  const Matt x = LeResposta(*table, classe, resposta, decimais, nome_tr);
  const Anava obs = AnavaObservada(x);
  if (obs.glE <= 0) return linha(kSemGlErro);
  // Written as !(QME > 0) so that a NaN QME is refused as well.
  if (!(obs.QME > 0)) return linha(kQmeZero);

  // Sets the host busy and clears it when the scope ends, including through a Cancelado throw.
  struct Ocupado {
    shell::WindowHost* h;
    explicit Ocupado(shell::WindowHost* host) : h(host) {
      if (h) h->SetBusy(true);
    }
    ~Ocupado() {
      if (h) h->SetBusy(false);
    }
  } ocupado(host);
  // The resamples' progress, with "Cancelar"; closed however the resampling ends.
  struct Progresso {
    shell::WindowHost* h;
    long long total;
    // Reporting total of total closes the progress display; being declared after ocupado, it is
    // destroyed first.
    ~Progresso() {
      if (h) h->Progress(kProgresso, total, total);
    }
  } progresso{host, *B};
  Continua continua;
  // Without a host, continua stays empty and the procedures are never asked to stop.
  if (host) continua = [host, total = *B](int feitas) { return host->Progress(kProgresso, feitas, total); };
  try {
    const std::string& nomeClasse = table->FieldName(classe);
    report.AppendText(" Análise da variável:  " + table->FieldName(resposta) + "\r\n\r\n");
    if (c.opcao == Opcao::Controle) {
      const ResultadoControle r = ControleBootstrap(x, controle, *B, alpha, rnd, continua);
      report.AppendText(BlocoAnava(r.anava, r.probF, nomeClasse, *B));
      report.AppendText(BlocoControle(r, nome_tr, alpha));
    } else if (c.procedimento == Procedimento::ScottKnott) {
      report.AppendText("Análise de agrupamento de Scott e Knott via bootstrap\r\n");
      const ResultadoScottKnott r = ScottKnottBootstrap(x, *B, alpha, rnd, continua);
      report.AppendText(BlocoAnava(r.anava, r.probF, nomeClasse, *B));
      report.AppendText(BlocoScottKnott(r, nome_tr, alpha));
    } else {
      const bool snk = c.procedimento == Procedimento::SNK;
      report.AppendText(snk ? "Comparações múltiplas bootstrap análogas ao procedimento SNK\r\n"
                            : "Comparações múltiplas bootstrap análogas ao procedimento de Tukey\r\n");
      const ResultadoTukey r = TukeySNK(x, snk ? Tipo::SNK : Tipo::Tukey, *B, alpha, rnd, continua);
      report.AppendText(BlocoAnava(r.anava, r.probF, nomeClasse, *B));
      report.AppendText(BlocoProbabilidades(r, nome_tr));
      report.AppendText(snk ? BlocoSNK(r, alpha) : BlocoTukey(r, alpha));
    }
  } catch (const Cancelado&) {
    // Only blocks whose computation finished were appended, so the report ends with the variable
    // line, any title line, and this notice.
    report.AppendText(std::string(kCancelado) + "\r\n");
    return {Desfecho::Recusado, kCancelado};
  }
  ResultadoRun feito{Desfecho::Analisado, {}};
  if (c.opcao == Opcao::Controle) {
    // The control actually used is treatment 1 when the entry was left empty; controleAchado tells
    // a caller whether it was named and found.
    feito.controle = nome_tr[static_cast<std::size_t>(controle)].nome;
    feito.controleAchado = controleAchado;
  }
  return feito;
}

}  // namespace tolmex::bootstrap
