/*
 * Reads treatment groups from a class column and a response column, fits the one-way analysis of
 * variance and compares treatment means by bootstrap. Each resample keeps every treatment's size,
 * but each value is drawn from a treatment picked at random and then from a value picked at random
 * inside it. TukeySNK, ControleBootstrap and ScottKnottBootstrap each run B resamples, count how
 * often the resampled statistic reaches the observed one and turn the counts into p-values and
 * quantiles. GruposTukey, GruposSNK and GruposScottKnott turn those results into groups of sorted
 * means.
 */
#include "bootstrap/bootstrap_compute.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "data/data_table.h"
#include "numeric/distributions.h"
#include "shell/format.h"
#include "shell/random.h"

namespace tolmex::bootstrap {

namespace {

// A cell counts as empty when it is null or when a text column holds an empty string there; a zero
// in a numeric column is a value.
bool CelulaVazia(const data::DataTable& t, int row, int col) {
  if (t.IsNull(row, col)) return true;
  return !data::IsNumeric(t.DataType(col)) && t.GetString(row, col).empty();
}

// Walks the rows that have both cells, calling f(row, treatment name) in table order.
// Numeric class values are formatted once per distinct value.
template <typename F>
void ParaCadaLinha(const data::DataTable& t, int classe, int resposta, int decimais, F&& f) {
  // Numeric class values are named by their formatted text, cached per distinct double, so values
  // that format alike join one treatment: with one decimal, 2.04 and 2.01 give the same name.
  const bool numerica = data::IsNumeric(t.DataType(classe));
  std::unordered_map<double, std::string> nomes;
  for (int r = 0; r < t.RecordCount(); ++r) {
    if (CelulaVazia(t, r, classe) || CelulaVazia(t, r, resposta)) continue;
    if (!numerica) {
      f(r, t.GetString(r, classe));
      continue;
    }
    const double v = t.GetFloat(r, classe);
    auto it = nomes.find(v);
    if (it == nomes.end()) it = nomes.emplace(v, NomeNumerico(v, decimais)).first;
    f(r, it->second);
  }
}

}  // namespace

std::string NomeNumerico(double x, int decimais) { return shell::FormatFixed(x, 16, decimais); }

// Treatments come out in order of first appearance, with posi counting from 1. ni counts the rows
// that have both cells, so a name seen three times gives ni = 3.
std::vector<Tr> LeTratamentos(const data::DataTable& table, int classe, int resposta,
                              int decimais) {
  std::vector<Tr> nome_tr;
  std::unordered_map<std::string, int> indice;
  ParaCadaLinha(table, classe, resposta, decimais, [&](int, const std::string& nome) {
    auto [it, novo] = indice.emplace(nome, static_cast<int>(nome_tr.size()));
    if (novo) {
      Tr tr;
      tr.nome = nome;
      tr.posi = static_cast<int>(nome_tr.size()) + 1;
      nome_tr.push_back(std::move(tr));
    }
    ++nome_tr[static_cast<std::size_t>(it->second)].ni;
  });
  return nome_tr;
}

// Needs nome_tr from LeTratamentos run on the same table and columns. Values are routed to their
// treatment by name, li is recounted from zero and each mat[i] keeps table order. x.n is the total
// count of values placed.
Matt LeResposta(const data::DataTable& table, int classe, int resposta, int decimais,
                std::vector<Tr>& nome_tr) {
  Matt x;
  x.k = static_cast<int>(nome_tr.size());
  x.mat.resize(nome_tr.size());
  std::unordered_map<std::string, int> indice;
  for (std::size_t i = 0; i < nome_tr.size(); ++i) {
    indice.emplace(nome_tr[i].nome, static_cast<int>(i));
    nome_tr[i].li = 0;
    x.mat[i].reserve(static_cast<std::size_t>(nome_tr[i].ni));
  }
  ParaCadaLinha(table, classe, resposta, decimais, [&](int r, const std::string& nome) {
    auto it = indice.find(nome);
    const std::size_t i = it == indice.end() ? 0 : static_cast<std::size_t>(it->second);
    x.mat[i].push_back(table.GetFloat(r, resposta));
    ++nome_tr[i].li;
  });
  x.n = 0;
  for (const auto& m : x.mat) x.n += static_cast<int>(m.size());
  return x;
}

namespace {

// Means, variances and total sum of squares with running updates, in treatment order.
// Returns SQT; fills med and vari of `t` (vari divided by n_i - 1 when n_i >= 2).
double Welford(const Matt& x, tipotr* t, double& media) {
  // Two running updates share one pass. med and vari restart for each treatment, while m and sqt
  // run over all values in treatment order. Example for a group {2, 4}: after 2, med = 2 and vari
  // = 0; after 4, dt = 2, vari += 1/2·4 = 2 and med = 3. Dividing by n_i − 1 = 1 then leaves the
  // variance 2.
  double sqt = 0, m = 0, c = 0;
  for (int i = 0; i < x.k; ++i) {
    const std::vector<double>& v = x.mat[static_cast<std::size_t>(i)];
    double med = 0, vari = 0, j = 0;
    for (double xv : v) {
      j += 1;
      c += 1;
      const double dt = xv - med;
      vari += (j - 1) / j * dt * dt;
      med += dt / j;
      const double dm = xv - m;
      sqt += (c - 1) / c * dm * dm;
      m += dm / c;
    }
    const int ni = static_cast<int>(v.size());
    // A group of one keeps vari at 0, and an empty group keeps both med and vari at 0.
    if (ni >= 2) vari /= (ni - 1);
    t[i].med = med;
    t[i].vari = vari;
  }
  media = m;
  return sqt;
}

// Recovers each group's sum of squares as vari·(n_i − 1), which is 0 for a group of one.
double SomaSQE(const Matt& x, const tipotr* t) {
  double sqe = 0;
  for (int i = 0; i < x.k; ++i)
    sqe += t[i].vari * (static_cast<double>(x.mat[static_cast<std::size_t>(i)].size()) - 1);
  return sqe;
}

double EstatisticaF(double qmtr, double qme) {
  // F is never zero, negative or NaN: a zero QME, or a ratio that is not positive, becomes 1e-16.
  double f = qme > 0 ? qmtr / qme : 1e-16;
  if (!(f > 0)) f = 1e-16;
  return f;
}

}  // namespace

// med_ttr keeps treatment order, with trat counting from 1. The degrees of freedom are glE = Σ(n_i
// − 1) and glT = n − 1, so glTr = k − 1. nh is the harmonic mean of the group sizes: sizes 2 and 4
// give 2 / (0.5 + 0.25) ≈ 2.67. s2m = QME/nh is the variance used for a mean.
Anava AnavaObservada(const Matt& x) {
  Anava a;
  a.med_ttr.resize(static_cast<std::size_t>(x.k));
  for (int i = 0; i < x.k; ++i) a.med_ttr[static_cast<std::size_t>(i)].trat = i + 1;
  a.SQT = Welford(x, a.med_ttr.data(), a.media);
  double somaInv = 0;
  for (const auto& v : x.mat) {
    a.glE += static_cast<int>(v.size()) - 1;
    somaInv += 1.0 / static_cast<double>(v.size());
  }
  a.glT = x.n - 1;
  a.SQE = SomaSQE(x, a.med_ttr.data());
  a.QME = a.SQE / a.glE;
  a.nh = x.k / somaInv;
  a.s2m = a.QME / a.nh;
  a.glTr = a.glT - a.glE;
  // Clamped at zero so that rounding cannot make the treatment sum of squares negative.
  a.SQTr = std::max(a.SQT - a.SQE, 0.0);
  a.QMTr = a.SQTr / a.glTr;
  a.F = EstatisticaF(a.QMTr, a.QME);
  // The parametric p-value is one minus ProbF at the observed F.
  a.probParametrica = 1 - numeric::ProbF(a.glTr, a.glE, a.F);
  return a;
}

// The shape of amostra is set only when its group count differs, so one Matt is reused across
// resamples. Each group then takes its original size and is refilled with values drawn across all
// groups.
void Reamostra(const Matt& x, Matt& amostra, shell::Random& rnd) {
  if (amostra.mat.size() != x.mat.size()) {
    amostra.k = x.k;
    amostra.n = x.n;
    amostra.mat.resize(x.mat.size());
  }
  for (int i = 0; i < x.k; ++i) {
    std::vector<double>& dest = amostra.mat[static_cast<std::size_t>(i)];
    dest.resize(x.mat[static_cast<std::size_t>(i)].size());
    for (double& d : dest) {
      const std::vector<double>& fonte = x.mat[static_cast<std::size_t>(rnd.Next(x.k))];
      d = fonte[static_cast<std::size_t>(rnd.Next(static_cast<std::int32_t>(fonte.size())))];
    }
  }
}

// The resample keeps the observed group sizes, so the observed glE, glTr and nh still apply. The
// thread_local buffer is reused between calls on a thread. medias receives the resample's means in
// treatment order, and the result is s2m followed by F.
AnavaAmostra AnavaBootstrap(const Matt& amostra, const Anava& dados, std::vector<double>& medias) {
  thread_local std::vector<tipotr> t;
  t.resize(static_cast<std::size_t>(amostra.k));
  double media = 0;
  const double sqt = Welford(amostra, t.data(), media);
  const double sqe = SomaSQE(amostra, t.data());
  const double qme = sqe / dados.glE;
  const double qmtr = std::max(sqt - sqe, 0.0) / dados.glTr;
  medias.resize(t.size());
  for (std::size_t i = 0; i < t.size(); ++i) medias[i] = t[i].med;
  return {qme / dados.nh, EstatisticaF(qmtr, qme)};
}

// X[0] is a placeholder slot, and X[1..B] hold the sorted values. The position p = B·(1 − alpha)
// is interpolated between neighbours. With alpha = 0.05, B = 1000 gives p = 950 and returns
// X[950], while B = 999 gives p = 949.05 and returns 0.95·X[949] + 0.05·X[950].
double QuantilBootstrap(const std::vector<double>& X, double alpha) {
  const std::size_t B = X.size() - 1;
  const double p = static_cast<double>(B) * (1 - alpha);
  const double fl = std::floor(p);
  const std::size_t v = static_cast<std::size_t>(fl);
  const double f = p - fl;
  if (v == 0) return X[0];
  if (v >= B) return X[B];
  // Studentized statistics of resamples without spread are infinite: 0·Inf must not make a NaN.
  if (f == 0 || X[v] == X[v + 1]) return X[v];
  return (1 - f) * X[v] + f * X[v + 1];
}

// With no spread, a positive difference becomes +infinity and a zero difference stays 0; the
// callers pass absolute differences.
double Studentiza(double diff, double s2m) {
  if (s2m > 0) return diff / std::sqrt(s2m);
  return diff > 0 ? std::numeric_limits<double>::infinity() : 0.0;
}

namespace {

// The sort is stable, so tied means keep treatment order.
std::vector<tipotr> Ordena(std::vector<tipotr> v) {
  std::stable_sort(v.begin(), v.end(),
                   [](const tipotr& a, const tipotr& b) { return a.med < b.med; });
  return v;
}

// Counts, for every observed statistic, the values of `vals` (sorted ascending) at least
// as large: `ordem` lists the observed statistics ascending.
void ContaMaiores(const std::vector<double>& vals, const std::vector<double>& obs,
                  const std::vector<std::size_t>& ordem, std::vector<std::int64_t>& cont) {
  // Both lists ascend, so one pointer sweeps vals once per call. For each observed d, p moves past
  // the values below d, and K − p of them are at least d. Example: vals {0.5, 1, 2} and d = 1
  // leave p = 1 and add 2.
  std::size_t p = 0;
  const std::size_t K = vals.size();
  for (std::size_t idx : ordem) {
    const double d = obs[idx];
    while (p < K && vals[p] < d) ++p;
    cont[idx] += static_cast<std::int64_t>(K - p);
  }
}

std::vector<std::size_t> OrdemCrescente(const std::vector<double>& v) {
  std::vector<std::size_t> o(v.size());
  for (std::size_t i = 0; i < o.size(); ++i) o[i] = i;
  std::stable_sort(o.begin(), o.end(), [&](std::size_t a, std::size_t b) { return v[a] < v[b]; });
  return o;
}

// Number of values of X[1..B] (sorted) at least d.
std::int64_t ContaAcima(const std::vector<double>& X, double d) {
  // lower_bound starts at X.begin() + 1 to skip the placeholder slot.
  return static_cast<std::int64_t>(X.end() - std::lower_bound(X.begin() + 1, X.end(), d));
}

}  // namespace

ResultadoTukey TukeySNK(const Matt& x, Tipo tipo, int B, double alpha, shell::Random& rnd,
                        const Continua& continua) {
  ResultadoTukey r;
  r.anava = AnavaObservada(x);
  r.ordenadas = Ordena(r.anava.med_ttr);
  const int k = x.k;
  // K is the number of pairs, k(k − 1)/2, which is 6 for k = 4.
  const std::size_t K = static_cast<std::size_t>(k) * static_cast<std::size_t>(k - 1) / 2;
  // Observed differences are standardized by this observed sd, while resampled ones use each
  // resample's own s2m.
  const double sd = std::sqrt(r.anava.s2m);

  // Observed differences of the sorted means, pair by pair in the order u < w.
  std::vector<double> dObs(K);
  {
    std::size_t idx = 0;
    for (int u = 0; u < k - 1; ++u)
      for (int w = u + 1; w < k; ++w)
        dObs[idx++] = (r.ordenadas[static_cast<std::size_t>(w)].med -
                       r.ordenadas[static_cast<std::size_t>(u)].med) / sd;
  }
  const std::vector<std::size_t> ordem = OrdemCrescente(dObs);
  std::vector<std::int64_t> contPc(K, 0);
  // Max and Span have B + 1 slots because slot 0 is the placeholder that QuantilBootstrap and
  // ContaAcima expect.
  std::vector<double> Max(static_cast<std::size_t>(B) + 1, 0.0);
  const bool snk = tipo == Tipo::SNK;
  std::vector<std::vector<double>> Span(snk ? static_cast<std::size_t>(k - 1) : 0,
                                        std::vector<double>(static_cast<std::size_t>(B) + 1, 0.0));
  std::int64_t contF = 0;

  Matt amostra;
  std::vector<double> medias, vals(K);
  std::vector<double> spanB(static_cast<std::size_t>(k), 0.0);
  for (int b = 1; b <= B; ++b) {
    // continua gets the resample number before each draw; if it returns false, Cancelado is thrown
    // and no result is returned.
    if (continua && !continua(b)) throw Cancelado{};
    Reamostra(x, amostra, rnd);
    const AnavaAmostra ab = AnavaBootstrap(amostra, r.anava, medias);
    if (ab.F >= r.anava.F) ++contF;
    // The resampled means are sorted so that each pair (u, w) is compared by rank, as the observed
    // sorted means are.
    std::sort(medias.begin(), medias.end());
    std::fill(spanB.begin(), spanB.end(), 0.0);
    double mx = 0;
    std::size_t idx = 0;
    for (int u = 0; u < k - 1; ++u)
      for (int w = u + 1; w < k; ++w) {
        const double d = Studentiza(std::fabs(medias[static_cast<std::size_t>(w)] -
                                              medias[static_cast<std::size_t>(u)]),
                                    ab.s2m);
        vals[idx++] = d;
        mx = std::max(mx, d);
        // spanB[w − u] keeps the largest statistic among pairs that are w − u ranks apart, that
        // is, ranges of w − u + 1 means. It is reset for each resample.
        double& s = spanB[static_cast<std::size_t>(w - u)];
        s = std::max(s, d);
      }
    Max[static_cast<std::size_t>(b)] = mx;
    // For SNK, Span[s − 1] collects the span-s maxima, and their quantiles land in qs in span
    // order.
    if (snk)
      for (int s = 1; s < k; ++s)
        Span[static_cast<std::size_t>(s - 1)][static_cast<std::size_t>(b)] =
            spanB[static_cast<std::size_t>(s)];
    std::sort(vals.begin(), vals.end());
    ContaMaiores(vals, dObs, ordem, contPc);
  }
  // probF is the share of resamples whose F reaches the observed F.
  r.probF = static_cast<double>(contF) / B;

  std::sort(Max.begin() + 1, Max.end());
  r.q = QuantilBootstrap(Max, alpha);
  for (auto& s : Span) {
    std::sort(s.begin() + 1, s.end());
    r.qs.push_back(QuantilBootstrap(s, alpha));
  }

  r.Pc.assign(static_cast<std::size_t>(k), std::vector<double>(static_cast<std::size_t>(k), 0.0));
  r.Pa = r.Pc;
  // Pc divides each pair's count by all K·B resampled pair statistics. Pa is the share of resample
  // maxima that are at least the observed difference. Only u < w is filled, and the indices are
  // positions among the sorted means.
  const double totalPc = static_cast<double>(K) * B;
  std::size_t idx = 0;
  for (int u = 0; u < k - 1; ++u)
    for (int w = u + 1; w < k; ++w, ++idx) {
      r.Pc[static_cast<std::size_t>(u)][static_cast<std::size_t>(w)] =
          static_cast<double>(contPc[idx]) / totalPc;
      r.Pa[static_cast<std::size_t>(u)][static_cast<std::size_t>(w)] =
          static_cast<double>(ContaAcima(Max, dObs[idx])) / B;
    }
  return r;
}

namespace {
bool Contida(const std::vector<Grupo>& gs, int ini, int fim) {
  for (const Grupo& g : gs)
    if (g.ini <= ini && fim <= g.fim) return true;
  return false;
}

void Isoladas(std::vector<Grupo>& gs, int k) {
  for (int i = 0; i < k; ++i)
    if (!Contida(gs, i, i)) gs.push_back({i, i});
}
}  // namespace

// medias must ascend. From each start i, a group runs on while the means stay within dms of
// medias[i]. A group inside an earlier one is dropped, and the scan stops once a group reaches the
// last mean. Example: means 1, 2 and 4 with dms 1.5 give [0,1]; [1,1] is then dropped and [2,2] is
// added.
std::vector<Grupo> GruposTukey(const std::vector<double>& medias, double dms) {
  const int k = static_cast<int>(medias.size());
  std::vector<Grupo> gs;
  for (int i = 0; i < k; ++i) {
    int e = i;
    while (e + 1 < k && medias[static_cast<std::size_t>(e + 1)] <=
                            medias[static_cast<std::size_t>(i)] + dms)
      ++e;
    if (!Contida(gs, i, e)) gs.push_back({i, e});
    if (e == k - 1) break;
  }
  Isoladas(gs, k);
  return gs;
}

// Ranges are tried from all k means down to two, each against dms[p − 2], the value for p means.
// Ranges inside an accepted one are skipped. Singletons are then added, and the groups are sorted
// by their start.
std::vector<Grupo> GruposSNK(const std::vector<double>& medias, const std::vector<double>& dms) {
  const int k = static_cast<int>(medias.size());
  std::vector<Grupo> gs;
  for (int p = k; p >= 2; --p)
    for (int i = 0; i + p - 1 < k; ++i) {
      const int fim = i + p - 1;
      if (medias[static_cast<std::size_t>(i)] + dms[static_cast<std::size_t>(p - 2)] >=
              medias[static_cast<std::size_t>(fim)] &&
          !Contida(gs, i, fim))
        gs.push_back({i, fim});
    }
  Isoladas(gs, k);
  std::stable_sort(gs.begin(), gs.end(), [](const Grupo& a, const Grupo& b) { return a.ini < b.ini; });
  return gs;
}

// controle is an index in treatment order. The means are not sorted here, so medias lines up with
// med_ttr by treatment. The control's own entries of Pc and Pa stay 0, and dms is q times the
// observed sd.
ResultadoControle ControleBootstrap(const Matt& x, int controle, int B, double alpha,
                                    shell::Random& rnd, const Continua& continua) {
  ResultadoControle r;
  r.anava = AnavaObservada(x);
  r.controle = controle;
  const int k = x.k;
  const std::size_t c = static_cast<std::size_t>(controle);
  const double sd = std::sqrt(r.anava.s2m);
  std::vector<int> outros;
  for (int l = 0; l < k; ++l)
    if (l != controle) outros.push_back(l);
  const std::size_t K = outros.size();
  std::vector<double> dObs(K);
  for (std::size_t i = 0; i < K; ++i)
    dObs[i] = std::fabs(r.anava.med_ttr[c].med -
                        r.anava.med_ttr[static_cast<std::size_t>(outros[i])].med) / sd;
  const std::vector<std::size_t> ordem = OrdemCrescente(dObs);
  std::vector<std::int64_t> contPc(K, 0);
  std::vector<double> Max(static_cast<std::size_t>(B) + 1, 0.0);
  std::int64_t contF = 0;

  Matt amostra;
  std::vector<double> medias, vals(K);
  for (int b = 1; b <= B; ++b) {
    if (continua && !continua(b)) throw Cancelado{};
    Reamostra(x, amostra, rnd);
    const AnavaAmostra ab = AnavaBootstrap(amostra, r.anava, medias);
    if (ab.F >= r.anava.F) ++contF;
    double mx = 0;
    for (std::size_t i = 0; i < K; ++i) {
      vals[i] = Studentiza(std::fabs(medias[c] - medias[static_cast<std::size_t>(outros[i])]), ab.s2m);
      mx = std::max(mx, vals[i]);
    }
    Max[static_cast<std::size_t>(b)] = mx;
    std::sort(vals.begin(), vals.end());
    ContaMaiores(vals, dObs, ordem, contPc);
  }
  r.probF = static_cast<double>(contF) / B;
  std::sort(Max.begin() + 1, Max.end());
  r.q = QuantilBootstrap(Max, alpha);
  r.dms = r.q * sd;
  r.Pc.assign(static_cast<std::size_t>(k), 0.0);
  r.Pa.assign(static_cast<std::size_t>(k), 0.0);
  for (std::size_t i = 0; i < K; ++i) {
    const std::size_t l = static_cast<std::size_t>(outros[i]);
    r.Pc[l] = static_cast<double>(contPc[i]) / (static_cast<double>(K) * B);
    r.Pa[l] = static_cast<double>(ContaAcima(Max, dObs[i])) / B;
  }
  return r;
}

namespace {
// Splits positions s..t (0-based) and then its two groups, recording the splits in order.
int Divide(const std::vector<double>& m, int s, int t, std::vector<Particao>& part) {
  // Each cut a of the block is scored by the between-group sum of squares t1²/a + t2²/(tam − a) −
  // total²/tam, and >= lets a later cut win a tie. Example for means 1, 2 and 10: a = 1 scores
  // about 16.67 and a = 2 about 48.17, so the block splits into {1, 2} and {10}.
  const int tam = t - s + 1;
  double total = 0;
  for (int i = s; i <= t; ++i) total += m[static_cast<std::size_t>(i)];
  double melhor = -std::numeric_limits<double>::infinity();
  int a = 1;
  double t1 = 0;
  for (int aa = 1; aa <= t - s; ++aa) {
    t1 += m[static_cast<std::size_t>(s + aa - 1)];
    const double t2 = total - t1;
    const double b0 = t1 * t1 / aa + t2 * t2 / (tam - aa) - total * total / tam;
    if (b0 >= melhor) {
      melhor = b0;
      a = aa;
    }
  }
  // The node is pushed before its children, so part[0] is the whole range and parents come first.
  // Bounds are stored counting from 1, and lamb0 is the range of the block's means.
  const int j = static_cast<int>(part.size());
  Particao p;
  p.EI = s + 1;
  p.EF = s + a;
  p.DI = s + a + 1;
  p.DF = t + 1;
  p.lamb0 = m[static_cast<std::size_t>(t)] - m[static_cast<std::size_t>(s)];
  part.push_back(p);
  if (a >= 2) part[static_cast<std::size_t>(j)].esquerda = Divide(m, s, s + a - 1, part);
  if (tam - a >= 2) part[static_cast<std::size_t>(j)].direita = Divide(m, s + a, t, part);
  return j;
}

void Rotula(const std::vector<Particao>& part, int j, double alpha, int& g,
            std::vector<int>& rot) {
  const Particao& p = part[static_cast<std::size_t>(j)];
  // A partition whose pval is above alpha, or is NaN, stops the descent and leaves its block with
  // the parent's label. Otherwise its two sides get labels g and g + 1, which its children may
  // overwrite.
  if (!(alpha >= p.pval)) return;
  for (int i = p.EI; i <= p.EF; ++i) rot[static_cast<std::size_t>(i - 1)] = g;
  for (int i = p.DI; i <= p.DF; ++i) rot[static_cast<std::size_t>(i - 1)] = g + 1;
  g += 2;
  if (p.esquerda >= 0) Rotula(part, p.esquerda, alpha, g, rot);
  if (p.direita >= 0) Rotula(part, p.direita, alpha, g, rot);
}
}  // namespace

std::vector<Particao> ParticoesScottKnott(const std::vector<double>& medias) {
  std::vector<Particao> part;
  if (medias.size() >= 2) Divide(medias, 0, static_cast<int>(medias.size()) - 1, part);
  return part;
}

// Labels are turned into consecutive group numbers from 1 by counting changes between neighbouring
// sorted positions. This works because each label covers a run of adjacent positions.
std::vector<int> GruposScottKnott(const std::vector<Particao>& part, int k, double alpha) {
  std::vector<int> rot(static_cast<std::size_t>(k), 1);
  int g = 1;
  if (!part.empty()) Rotula(part, 0, alpha, g, rot);
  std::vector<int> grupo(static_cast<std::size_t>(k), 1);
  int num = 0;
  for (int i = 0; i < k; ++i) {
    if (i == 0 || rot[static_cast<std::size_t>(i)] != rot[static_cast<std::size_t>(i - 1)]) ++num;
    grupo[static_cast<std::size_t>(i)] = num;
  }
  return grupo;
}

ResultadoScottKnott ScottKnottBootstrap(const Matt& x, int B, double alpha, shell::Random& rnd,
                                        const Continua& continua) {
  ResultadoScottKnott r;
  r.anava = AnavaObservada(x);
  r.ordenadas = Ordena(r.anava.med_ttr);
  const int k = x.k;
  std::vector<double> m(static_cast<std::size_t>(k));
  // trat maps each sorted position to its treatment index, counting from 0.
  std::vector<int> trat(static_cast<std::size_t>(k));
  for (int i = 0; i < k; ++i) {
    m[static_cast<std::size_t>(i)] = r.ordenadas[static_cast<std::size_t>(i)].med;
    trat[static_cast<std::size_t>(i)] = r.ordenadas[static_cast<std::size_t>(i)].trat - 1;
  }
  r.part = ParticoesScottKnott(m);
  std::vector<std::int64_t> cont(r.part.size(), 0);
  std::int64_t contF = 0;
  Matt amostra;
  std::vector<double> medias;
  for (int b = 1; b <= B; ++b) {
    if (continua && !continua(b)) throw Cancelado{};
    Reamostra(x, amostra, rnd);
    const AnavaAmostra ab = AnavaBootstrap(amostra, r.anava, medias);
    if (ab.F >= r.anava.F) ++contF;
    // Each partition gets its own resample inside its block. Every position's mean is rebuilt from
    // as many values as that treatment has, each drawn from a treatment picked at random within
    // the block. The partition counts a hit when the range of those means reaches lamb0.
    for (std::size_t j = 0; j < r.part.size(); ++j) {
      const Particao& p = r.part[j];
      const int s = p.EI - 1, t = p.DF - 1;
      const std::int32_t tam = t - s + 1;
      double mn = std::numeric_limits<double>::infinity(), mx = -mn;
      for (int pos = s; pos <= t; ++pos) {
        const std::vector<double>& proprio = x.mat[static_cast<std::size_t>(trat[static_cast<std::size_t>(pos)])];
        double soma = 0;
        for (std::size_t v = 0; v < proprio.size(); ++v) {
          const std::vector<double>& fonte =
              x.mat[static_cast<std::size_t>(trat[static_cast<std::size_t>(s + rnd.Next(tam))])];
          soma += fonte[static_cast<std::size_t>(rnd.Next(static_cast<std::int32_t>(fonte.size())))];
        }
        const double med = soma / static_cast<double>(proprio.size());
        mn = std::min(mn, med);
        mx = std::max(mx, med);
      }
      if (mx - mn >= p.lamb0) ++cont[j];
    }
  }
  r.probF = static_cast<double>(contF) / B;
  for (std::size_t j = 0; j < r.part.size(); ++j)
    r.part[j].pval = static_cast<double>(cont[j]) / B;
  r.grupo = GruposScottKnott(r.part, k, alpha);
  return r;
}

}  // namespace tolmex::bootstrap
