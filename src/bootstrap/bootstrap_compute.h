#pragma once
// Bootstrap multiple comparisons of the means of a one-way layout: the treatments and their
// values read from a table, the one-way analysis of variance, resampling under equal means,
// and the Tukey-like, SNK-like, control and Scott-Knott-like procedures. Pure computations:
// plain values in, results out; the generator is passed in so that a seed repeats a run.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tolmex::shell {
class Random;
}
namespace tolmex::data {
class DataTable;
}

namespace tolmex::bootstrap {

// Asked now and then with the number of resamples done; false stops the resampling, which
// then throws Cancelado.
using Continua = std::function<bool(int feitas)>;
struct Cancelado {};


// One treatment: its name, rows counted, position (1-based) and values stored.
struct Tr {
  std::string nome;
  int ni = 0;
  int posi = 0;
  int li = 0;
};

// Observations: mat[i] holds the values of treatment i + 1 in table order.
struct Matt {
  bool erro = false;
  int k = 0;
  int n = 0;
  std::vector<std::vector<double>> mat;
};

// Summary of one treatment: mean, sample variance, position in the treatment list
// (1-based) and group label.
struct tipotr {
  double med = 0;
  double vari = 0;
  int trat = 0;
  int grupo = 1;
};

// The one-way analysis of variance of the data.
struct Anava {
  int glTr = 0, glE = 0, glT = 0;
  double SQTr = 0, SQE = 0, SQT = 0, QMTr = 0, QME = 0;
  double F = 0;
  double probParametrica = 0;  // 1 - ProbF(glTr, glE, F)
  double media = 0;            // grand mean
  double nh = 0;               // harmonic mean of the sizes
  double s2m = 0;              // QME / nh
  std::vector<tipotr> med_ttr;  // in treatment order
};

// The name of a numeric class value: x:16:d.
std::string NomeNumerico(double x, int decimais);

// The treatments in order of first appearance, from the rows whose class and response cells
// are both filled (rows with an empty cell are left out before anything is counted).
// A text class cell holding only an empty text counts as empty.
std::vector<Tr> LeTratamentos(const data::DataTable& table, int classe, int resposta,
                              int decimais);
// The response values of the same rows, grouped by treatment in table order; fills `li`.
Matt LeResposta(const data::DataTable& table, int classe, int resposta, int decimais,
                std::vector<Tr>& nome_tr);

// One-way analysis of variance with running (Welford) updates.
Anava AnavaObservada(const Matt& x);

// A bootstrap sample under equal means: for every place j of every treatment i, a treatment
// a := Random(k) + 1, then a value c := Random(n_a); the data's value c + 1 of a goes there.
void Reamostra(const Matt& x, Matt& amostra, shell::Random& rnd);

// The analysis of variance of a bootstrap sample with the data's glE and nh: its means (in
// treatment order) into `medias`, s2m* and F*.
struct AnavaAmostra {
  double s2m = 0;
  double F = 0;
};
AnavaAmostra AnavaBootstrap(const Matt& amostra, const Anava& dados, std::vector<double>& medias);

// The (1 - alpha) quantile of X[1..B] sorted ascending, with X[0] = 0.
double QuantilBootstrap(const std::vector<double>& X, double alpha);

// A studentized difference of bootstrap means: diff / sqrt(s2m), with +inf for a positive
// difference and 0 otherwise when s2m is 0.
double Studentiza(double diff, double s2m);

// ---- Tukey and SNK ----
enum class Tipo { Tukey, SNK };

struct ResultadoTukey {
  Anava anava;
  double probF = 0;                 // bootstrap probability of the F test
  std::vector<tipotr> ordenadas;    // the data's means, sorted ascending
  // Pc[u][w], Pa[u][w] for sorted positions u < w (0-based).
  std::vector<std::vector<double>> Pc, Pa;
  double q = 0;                     // quantile of the largest difference
  std::vector<double> qs;           // qs[s - 1]: quantile of the largest difference at span s
};
ResultadoTukey TukeySNK(const Matt& x, Tipo tipo, int B, double alpha, shell::Random& rnd,
                        const Continua& continua = {});

// Groups of sorted positions (0-based, first..last), in report order.
struct Grupo {
  int ini = 0, fim = 0;
};
std::vector<Grupo> GruposTukey(const std::vector<double>& medias, double dms);
// dms[p - 2]: critical difference for p means, p = 2..k.
std::vector<Grupo> GruposSNK(const std::vector<double>& medias, const std::vector<double>& dms);

// ---- comparisons with a control ----
struct ResultadoControle {
  Anava anava;
  double probF = 0;
  int controle = 0;                 // 0-based treatment
  std::vector<double> Pc, Pa;       // per treatment (the control's entry unused)
  double q = 0;
  double dms = 0;                   // q * sqrt(s2m)
};
ResultadoControle ControleBootstrap(const Matt& x, int controle, int B, double alpha,
                                    shell::Random& rnd, const Continua& continua = {});

// ---- Scott-Knott ----
struct Particao {
  int EI = 0, EF = 0, DI = 0, DF = 0;  // 1-based sorted positions
  double lamb0 = 0;
  double pval = 0;
  int esquerda = -1, direita = -1;     // the splits of the left and right groups, or -1
};
struct ResultadoScottKnott {
  Anava anava;
  double probF = 0;
  std::vector<tipotr> ordenadas;
  std::vector<Particao> part;       // k - 1 splits in the order they are made
  std::vector<int> grupo;           // group number per sorted position, from 1
};
// The splits of the sorted means (no probabilities yet).
std::vector<Particao> ParticoesScottKnott(const std::vector<double>& medias);
// Group numbers per sorted position from the splits and their probabilities.
std::vector<int> GruposScottKnott(const std::vector<Particao>& part, int k, double alpha);
ResultadoScottKnott ScottKnottBootstrap(const Matt& x, int B, double alpha, shell::Random& rnd,
                                        const Continua& continua = {});

}  // namespace tolmex::bootstrap
