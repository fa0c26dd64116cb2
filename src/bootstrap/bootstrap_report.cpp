/*
 * Builds the text blocks of the bootstrap report from computed results, and holds no state between
 * calls. Each public function fills a local Linhas accumulator, which ends every piece streamed
 * into it with CR LF, and returns the accumulated text. The run code sets Cabecalho, then appends
 * BlocoAnava and the blocks of the chosen procedure. BlocoTukey and BlocoSNK turn bootstrap
 * quantiles into critical differences, pass them to GruposTukey or GruposSNK, and print the groups
 * through the shared Rodape and LinhasGrupos. Every column has a fixed width, so names are cut and
 * padded before they are placed.
 */
#include "bootstrap/bootstrap_report.h"

#include <cmath>

#include "shell/format.h"
#include "shell/text_utils.h"

namespace tolmex::bootstrap {

namespace {

using shell::FormatFixed;
using shell::FormatInt;

// A value the data leave undefined (a grand mean of 0 for the CV; a critical difference
// beyond every resample when too many resamples have no spread) is shown as a dash.
std::string Fixo(double x, int w, int d) {
  // A non-finite value becomes w - 1 spaces and a dash, so the column keeps width w; for example,
  // w = 10 gives nine spaces then "-". This assumes w is at least 1.
  return std::isfinite(x) ? FormatFixed(x, w, d) : std::string(static_cast<std::size_t>(w - 1), ' ') + "-";
}

// The horizontal rule used between sections, 79 dashes wide.
const std::string kR(79, '-');
constexpr const char* kNl = "\r\n";

// Adds one line.
struct Linhas {
  std::string t;
  // Each insertion is one whole line, so `l << a << b` writes two lines, not one joined line.
  Linhas& operator<<(const std::string& s) {
    t += s;
    t += kNl;
    return *this;
  }
  Linhas& operator<<(const char* s) { return *this << std::string(s); }
  Linhas& R() { return *this << kR; }
  // An empty line, that is, a bare CR LF.
  Linhas& Branco() { return *this << ""; }
};

// Cuts s with Utf8Left to n, then pads it on the right to n, so that name columns line up.
std::string Ajusta(const std::string& s, std::size_t n) {
  return shell::PadRight(shell::Utf8Left(s, n), n);
}

// trat is the 1-based treatment position kept in tipotr::trat, hence the minus one when indexing
// nome_tr.
const std::string& Nome(const std::vector<Tr>& nome_tr, int trat) {
  return nome_tr[static_cast<std::size_t>(trat - 1)].nome;
}

// Group labels are a1, a2, ...; from a10 on they are one character wider.
std::string Rotulo(int n) { return "a" + std::to_string(n); }

}  // namespace

std::string Cabecalho(const std::string& arquivo) {
  Linhas l;
  l << kTitulo << kVersao;
  l.Branco().Branco();
  l << " Arquivo:  " << arquivo;
  l.Branco();
  return l.t;
}

// probF is the bootstrap probability and fills the Pr>F column; the parametric probability from
// the analysis is printed on its own line further down.
std::string BlocoAnava(const Anava& a, double probF, const std::string& classe, int B) {
  Linhas l;
  l.Branco().R().Branco();
  l << "Número de reamostragem de bootstrap: " + std::to_string(B);
  l.Branco();
  l << "Análise de variância via bootstrap";
  l.R().Branco();
  l.Branco();
  l << "FV                   G.L.               S.Q.               Q.M.       F    Pr>F";
  l.R();
  l.Branco();
  // The class name is cut to 17 columns so that it matches the 17-character "Erro" and "Total"
  // labels below it.
  l << Ajusta(classe, 17) + " " + FormatInt(a.glTr, 7) + " " + FormatFixed(a.SQTr, 18, 6) + " " +
           FormatFixed(a.QMTr, 18, 8) + " " + FormatFixed(a.F, 7, 3) + " " +
           FormatFixed(probF, 7, 4);
  l.Branco();
  l << std::string("Erro             ") + " " + FormatInt(a.glE, 7) + " " +
           FormatFixed(a.SQE, 18, 6) + " " + FormatFixed(a.QME, 18, 8);
  l.R();
  l.Branco();
  l << std::string("Total            ") + " " + FormatInt(a.glT, 7) + " " +
           FormatFixed(a.SQT, 18, 6);
  l.Branco().Branco();
  l.Branco();
  l << "Probabilidade paramétrica do teste F assumindo normalidade:  " +
           FormatFixed(a.probParametrica, 7, 4);
  l.Branco();
  // CV = sqrt(QME) / media * 100; for example, QME = 4 and media = 20 give 10.0000. A grand mean
  // of 0 makes this infinite or NaN, which Fixo prints as a dash.
  l << "Média geral:  " + FormatFixed(a.media, 19, 10) + "         CV: " + " " +
           Fixo(std::sqrt(a.QME) / a.media * 100, 10, 4);
  l.R().Branco();
  l << "Resultado das comparações múltiplas via bootstrap";
  l.Branco().R().Branco();
  return l.t;
}

std::string TabelaTratamentos(const std::vector<tipotr>& ordem, const std::vector<Tr>& nome_tr,
                              bool codigoPelaPosicao) {
  Linhas l;
  l << "Comparações múltiplas com probabilidades ajustadas e corrigidas";
  l.R().Branco();
  l << "Codificações usadas para os tratamentos e médias observadas";
  l.R().Branco();
  l << "  Codific. Nome  ou  número no arquivo                  média";
  l.R();
  for (std::size_t i = 0; i < ordem.size(); ++i) {
    // With codigoPelaPosicao set (the control block, listed in treatment order), the code is the
    // treatment's position in the file. Otherwise the code is the rank 1..k in the sorted list,
    // which the probability and group rows refer to.
    const int cod = codigoPelaPosicao ? ordem[i].trat : static_cast<int>(i) + 1;
    l << FormatInt(cod, 10) + " " + Ajusta(Nome(nome_tr, ordem[i].trat), 30) + " " +
             FormatFixed(ordem[i].med, 19, 6);
  }
  return l.t;
}

std::string BlocoProbabilidades(const ResultadoTukey& r, const std::vector<Tr>& nome_tr) {
  Linhas l;
  l.t = TabelaTratamentos(r.ordenadas, nome_tr, false);
  l.R().Branco().Branco();
  l << "Valores observados de:";
  l << "[X(i)-X(j)]    Pr|[X(i)-X(j)]|>0 corr.  e   Pr|[X(i)-X(j)]|>0 aj.";
  l.R().Branco();
  const int k = static_cast<int>(r.ordenadas.size());
  const std::string traco = "             -";
  // The lower triangle is printed in panels of at most five columns; for example, k = 7 gives
  // panels 1..5 and 6..7, each with all k rows.
  for (int c0 = 1; c0 <= k; c0 += 5) {
    const int c1 = std::min(k, c0 + 4);
    std::string cab = "Cod. ";
    for (int c = c0; c <= c1; ++c) cab += FormatInt(c, 14) + " ";
    l << cab;
    l.R();
    for (int rr = 1; rr <= k; ++rr) {
      std::string d = FormatInt(rr, 4) + " ", pc = "P-c  ", pa = "P-a  ";
      for (int c = c0; c <= c1; ++c) {
        // Only cells below the diagonal have values, because Pc and Pa are filled only for u < w.
        // The difference is sorted mean rr minus sorted mean c, which is never negative since the
        // means are ascending.
        if (rr > c) {
          const std::size_t u = static_cast<std::size_t>(c - 1), w = static_cast<std::size_t>(rr - 1);
          d += FormatFixed(r.ordenadas[w].med - r.ordenadas[u].med, 14, 6) + " ";
          pc += FormatFixed(r.Pc[u][w], 14, 6) + " ";
          pa += FormatFixed(r.Pa[u][w], 14, 6) + " ";
        } else {
          d += traco + " ";
          pc += traco + " ";
          pa += traco + " ";
        }
      }
      // Three lines per row (differences, corrected, adjusted), followed by a blank separator
      // line.
      l << d << pc << pa;
      l.Branco();
    }
    l.R().Branco();
  }
  return l.t;
}

std::string LinhasGrupos(const std::vector<tipotr>& ordenadas, const std::vector<Grupo>& gs) {
  Linhas l;
  const int G = static_cast<int>(gs.size());
  for (int i = 0; i < static_cast<int>(ordenadas.size()); ++i) {
    std::string s = FormatInt(i + 1, 10) + " " +
                    FormatFixed(ordenadas[static_cast<std::size_t>(i)].med, 19, 6) + " ";
    for (int g = 0; g < G; ++g) {
      // Label numbers count down across the columns, so the first group in gs gets the largest
      // number; for example, G = 3 prints a3, a2, a1 from left to right.
      const std::string rot = Rotulo(G - g);
      const Grupo& gr = gs[static_cast<std::size_t>(g)];
      // Positions outside a group get blanks as wide as that group's label, so each label stays in
      // its own column on every row.
      s += (gr.ini <= i && i <= gr.fim) ? rot : std::string(rot.size(), ' ');
    }
    l << s;
  }
  return l.t;
}

namespace {
std::vector<double> Medias(const std::vector<tipotr>& v) {
  std::vector<double> m;
  for (const auto& t : v) m.push_back(t.med);
  return m;
}

// This footer is shared by Tukey and SNK: the harmonic mean, alpha, and one groups row per sorted
// position.
void Rodape(Linhas& l, const ResultadoTukey& r, const std::vector<Grupo>& gs, double alpha) {
  l << "Média harmônica:                " + FormatFixed(r.anava.nh, 19, 6) + " ";
  l << "Nível nomimal de significância: " + FormatFixed(alpha, 19, 6) + " ";
  l.R();
  l << "Obs. Cod.: indica codificação ou nome dos tratamentos veja tabela anterior";
  l.Branco();
  l << "      Cod.               média Grupo                         ";
  l.R();
  l.t += LinhasGrupos(r.ordenadas, gs);
  l.R().Branco().Branco();
}
}  // namespace

std::string BlocoTukey(const ResultadoTukey& r, double alpha) {
  // Tukey uses a single critical difference, q * sqrt(s2m); for example, q = 3.5 and s2m = 0.25
  // give 1.75.
  const double dms = r.q * std::sqrt(r.anava.s2m);
  Linhas l;
  l.Branco().R().Branco();
  l << "Bootstrap DMS:                  " + Fixo(dms, 19, 6) + " ";
  Rodape(l, r, GruposTukey(Medias(r.ordenadas), dms), alpha);
  return l.t;
}

std::string BlocoSNK(const ResultadoTukey& r, double alpha) {
  const int k = static_cast<int>(r.ordenadas.size());
  std::vector<double> dms;
  // A range of p means spans p - 1 sorted positions, and qs[s - 1] belongs to span s, hence qs[p -
  // 2]. This needs qs to hold at least k - 1 entries.
  for (int p = 2; p <= k; ++p)
    dms.push_back(r.qs[static_cast<std::size_t>(p - 2)] * std::sqrt(r.anava.s2m));
  Linhas l;
  l.Branco().R().Branco();
  l << "Teste de bootstrap análogo ao processo de SNK";
  l.R();
  for (int p = 2; p <= k; ++p)
    l << "Bootstrap DMS:   " + Fixo(dms[static_cast<std::size_t>(p - 2)], 19, 6) + " " +
             "Número de médias: " + FormatInt(p, 8);
  l.R();
  Rodape(l, r, GruposSNK(Medias(r.ordenadas), dms), alpha);
  return l.t;
}

std::string BlocoControle(const ResultadoControle& r, const std::vector<Tr>& nome_tr,
                          double alpha) {
  Linhas l;
  // The means stay in treatment order here, and each code is the treatment's file position.
  // r.controle is 0-based, so it is printed plus one.
  l.t = TabelaTratamentos(r.anava.med_ttr, nome_tr, true);
  const std::size_t c = static_cast<std::size_t>(r.controle);
  l.R();
  l << FormatInt(r.controle + 1, 10) + " " + nome_tr[c].nome + ": " + " " + "Testemunha - Controle";
  l.R().Branco().Branco();
  l << "Valores observados de:";
  l << "[X(i)-X(testemunha)]   Pr|[X(i)-X(test)]|>0 corr.  e   Pr|[X(i)-X(test)]|>0 aj.";
  l.R().Branco();
  l << "  Cod.         [X(i)-X(k)]            P|X(i)-X(k)|>0           P|X(i)-X(k)|>0  ";
  l << "              k:testemunha              Corrigido                 Ajustado     ";
  l.R();
  for (std::size_t i = 0; i < r.anava.med_ttr.size(); ++i) {
    // The control is left out of the rows; each difference is the treatment minus the control and
    // can be negative.
    if (i == c) continue;
    l << FormatInt(static_cast<std::int64_t>(i) + 1, 6) + " " +
             FormatFixed(r.anava.med_ttr[i].med - r.anava.med_ttr[c].med, 19, 6) + " " +
             FormatFixed(r.Pc[i], 23, 6) + " " + FormatFixed(r.Pa[i], 23, 6);
  }
  l.R().Branco();
  l << "Média harmônica:                " + FormatFixed(r.anava.nh, 19, 6) + " ";
  l << "Nível nomimal de significância: " + FormatFixed(alpha, 19, 6) + " ";
  l << "DMS ajustada:                   " + Fixo(r.dms, 19, 6) + " ";
  l.R().Branco();
  return l.t;
}

std::string BlocoScottKnott(const ResultadoScottKnott& r, const std::vector<Tr>& nome_tr,
                            double alpha) {
  Linhas l;
  l << "Teste de bootstrap análogo ao processo de Scott-Knott";
  l.R();
  l << "Média harmônica do número de repetiçõe: " + FormatFixed(r.anava.nh, 19, 6) + " ";
  l << "Nível nomimal de significância:         " + FormatFixed(alpha, 19, 6) + " ";
  l.R();
  l << "Obs. Codific.: indica codificação ou nome dos tratamentos no arquivo";
  l.Branco();
  l << "  Codific. Nome  ou  número no arquivo                  média Grupos             ";
  l.R();
  // Codes are sorted ranks 1..k, and the label comes from the group number of that sorted
  // position.
  for (std::size_t i = 0; i < r.ordenadas.size(); ++i)
    l << FormatInt(static_cast<std::int64_t>(i) + 1, 10) + " " +
             Ajusta(Nome(nome_tr, r.ordenadas[i].trat), 30) + " " +
             FormatFixed(r.ordenadas[i].med, 19, 6) + " " + Rotulo(r.grupo[i]);
  l.R();
  l << "Sumário das partições e estatísticas de bootstrap do proc. de SK";
  l << "obs. DI, DF, EI e EF indicam os tratamentos do grupo da direita e esquerda,";
  l << "     primeira letra, e tratamentos (codificação) incial e final, segunda letra!";
  l << "     Estatística lambda 0 (veja Scott e Knott, 1974) simbolizada por L0.";
  l.R();
  l << "Partição #    DI    DF    EI    EF      Estatística L0             P-valor";
  l.R();
  // Splits are listed in the order they were made, with the right group (DI, DF) printed before
  // the left one (EI, EF), all as 1-based sorted positions.
  for (std::size_t j = 0; j < r.part.size(); ++j) {
    const Particao& p = r.part[j];
    l << FormatInt(static_cast<std::int64_t>(j) + 1, 10) + " " + FormatInt(p.DI, 5) + " " +
             FormatInt(p.DF, 5) + " " + FormatInt(p.EI, 5) + " " + FormatInt(p.EF, 5) + " " +
             FormatFixed(p.lamb0, 19, 6) + " " + FormatFixed(p.pval, 19, 6);
  }
  l.R();
  return l.t;
}

}  // namespace tolmex::bootstrap
