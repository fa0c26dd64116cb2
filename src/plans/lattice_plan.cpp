/*
 * Builds lattice plans as flat arrays of treatment numbers, tests them for pairs of treatments
 * sharing two blocks, and randomizes and prints them. ConstroiLatice picks the cyclic or the
 * Galois/rectangular construction, then runs OptimalReplicates and PairsMeetTwice on the finished
 * array to choose the notices, and compares replicates for repeated arrangements; NoticeText turns
 * the notices into messages. Every construction writes through At, so treatment[((r-1)*s + b-1)*k
 * + p-1] is position p of block b in replicate r, and OrdemLatice returns indices into that same
 * layout.
 */
#include "plans/lattice_plan.h"

#include <algorithm>
#include <numeric>

#include "data/data_table.h"
#include "plans/plan_arith.h"
#include "plans/report_layout.h"

namespace tolmex::plans {

std::string NoticeText(LatticeNotice notice, const LatticePlan& plan) {
  const std::string optimal = std::to_string(plan.optimal);
  const std::string tail = "o plano experimental é ótimo com as " + optimal +
                           " primeiras repetições e sub-ótimo se forem consideradas as demais "
                           "repetições!";
  switch (notice) {
    case LatticeNotice::PrimePower:
      // The wording about Galois fields holds for a square lattice of a prime power that is
      // not a prime, built optimal for 3 replicates; any other plan gets its own count.
      if (plan.k == plan.s && !EhPrimo(plan.k) && plan.optimal == 3) {
        std::int64_t p = 0;
        int e = 0;
        if (PotenciaDePrimo(plan.k, p, e))
          return "Aviso: Devido as dificuldades dos Campos de Galois, os algoritmos para obter "
                 "mais de 3 repetições ortogonais em potências de primo não foram ainda "
                 "implementados. Assim, " + tail;
      }
      return "Aviso: nas " + optimal +
             " primeiras repetições cada par de tratamentos fica junto em um bloco no máximo uma "
             "vez; a partir da repetição " + std::to_string(plan.optimal + 1) +
             " há pares que se encontram de novo. Assim, " + tail;
    case LatticeNotice::Composite:
      return "Aviso: Devido as dificuldades dos Campos de Galois, os algoritmos para obter mais "
             "de 3 repetições ortogonais em números não primos-produtos de primos ou de potências "
             "de primos - não foram ainda implementados. Assim, " + tail;
    case LatticeNotice::SixBySix:
    case LatticeNotice::TenByTen:
      return std::string("Aviso: Devido as propriedade dos Campos de Galois, a obtenção de mais "
                         "de 3 repetições ortogonais em látice ") +
             (notice == LatticeNotice::SixBySix ? "6x6" : "10x10") + " é impossível. Use as " +
             "primeiras " + optimal + " repetições para plano ótimo e sub-ótimo se forem " +
             "consideradas as demais repetições!";
    case LatticeNotice::Repeated:
      return "Aviso: arranjos básicos originais estão sendo repetidos: a repetição " +
             std::to_string(plan.repeats) + " tem os mesmos blocos da repetição " +
             std::to_string(plan.repeated) + ".";
  }
  // Reached only for a value outside the enumerators.
  return {};
}

namespace {

std::size_t Rows(std::int32_t k, std::int32_t s, std::int32_t nr) {
  return static_cast<std::size_t>(k) * static_cast<std::size_t>(s) * static_cast<std::size_t>(nr);
}

// Row index of (replicate r, block b, position p), all 1-based.
std::size_t At(const LatticePlan& plan, std::int64_t r, std::int64_t b, std::int64_t p) {
  return static_cast<std::size_t>(((r - 1) * plan.s + (b - 1)) * plan.k + (p - 1));
}

// Replicates 1 and 2 of a square lattice: the rows, then the columns of the arrangement.
void RowsAndColumns(LatticePlan& plan) {
  const std::int64_t k = plan.k;
  // Replicate 1 puts row b of the arrangement, treatments (b-1)k+1 .. bk, in block b; replicate 2
  // puts column b there. With nr = 1 only replicate 1 is written.
  for (std::int64_t r = 1; r <= std::min<std::int64_t>(plan.nr, 2); ++r)
    for (std::int64_t b = 1; b <= k; ++b)
      for (std::int64_t p = 1; p <= k; ++p)
        plan.treatment[At(plan, r, b, p)] =
            static_cast<std::int32_t>(r == 1 ? (b - 1) * k + p : (p - 1) * k + b);
}

// Replicate r from the array L (row-major k x k, values 0..k-1): treatment t(i, j) goes to
// block L(i, j) + 1 at position i.
void FromSquare(LatticePlan& plan, std::int64_t r, const std::vector<std::int32_t>& L) {
  const std::int64_t k = plan.k;
  // Each (i, j) fills one slot, so every block receives each position exactly once only when each
  // row of L holds 0..k-1 once.
  for (std::int64_t i = 1; i <= k; ++i)
    for (std::int64_t j = 1; j <= k; ++j)
      plan.treatment[At(plan, r, L[static_cast<std::size_t>((i - 1) * k + j - 1)] + 1, i)] =
          static_cast<std::int32_t>((i - 1) * k + j);
}

void GeraQuadrado(LatticePlan& plan) {
  const std::int64_t k = plan.k;
  RowsAndColumns(plan);
  if (plan.nr < 3) return;
  std::vector<std::int32_t> L(static_cast<std::size_t>(k * k));
  auto cell = [&](std::int64_t i, std::int64_t j) -> std::int32_t& {
    return L[static_cast<std::size_t>((i - 1) * k + j - 1)];
  };
  std::int64_t p = 0;
  int e = 0;
  // True for a k that is neither prime nor a power of one prime; through ConstroiLatice only k = 6
  // gets here, since such squares from 8 on go to the cyclic construction.
  const bool composite = !EhPrimo(k) && !PotenciaDePrimo(k, p, e);
  if (EhPrimo(k)) {
    // For prime k, el lists 0, 1, g, g^2, ..., g^(k-2) mod k, each residue once when g is a
    // primitive root. Example k = 3: g = 2, el = 0, 1, 2, and L(i, j) = (el_i + el_j) mod 3.
    const std::int64_t g = RaizPrimitiva(k, k);
    std::vector<std::int64_t> el(static_cast<std::size_t>(k) + 1);
    el[1] = 0;
    if (k >= 2) el[2] = 1;
    for (std::int64_t m = 3; m <= k; ++m) el[static_cast<std::size_t>(m)] = PotenciaMod(g, m - 2, k);
    for (std::int64_t i = 1; i <= k; ++i)
      for (std::int64_t j = 1; j <= k; ++j)
        cell(i, j) = static_cast<std::int32_t>((el[static_cast<std::size_t>(i)] +
                                                el[static_cast<std::size_t>(j)]) % k);
  } else if (!composite) {
    // GF(4) (k = 4): elements as bit pairs, added bit by bit.
    for (std::int64_t i = 1; i <= k; ++i)
      for (std::int64_t j = 1; j <= k; ++j) cell(i, j) = static_cast<std::int32_t>((i - 1) ^ (j - 1));
  } else {
    // Cyclic addition mod k gives rows that are each a permutation of 0..k-1 for any k, which is
    // all FromSquare needs.
    for (std::int64_t i = 1; i <= k; ++i)
      for (std::int64_t j = 1; j <= k; ++j) cell(i, j) = static_cast<std::int32_t>((i - 1 + j - 1) % k);
  }
  // Replicate 3 uses L as built; each later one rotates first, which keeps every row a permutation
  // of 0..k-1.
  for (std::int64_t r = 3; r <= plan.nr; ++r) {
    if (r > 3) {
      // Rows 2..k move up one step, the old row 2 becomes row k; row 1 stays.
      std::rotate(L.begin() + k, L.begin() + 2 * k, L.end());
    }
    FromSquare(plan, r, L);
    // Both notices are raised once, while replicate 4 is built, so a 6x6 plan of three replicates
    // or fewer gets neither.
    if (composite && r == 4) {
      plan.notices.push_back(LatticeNotice::Composite);
      plan.notices.push_back(LatticeNotice::SixBySix);
    }
  }
}

void GeraRetangular(LatticePlan& plan) {
  const std::int64_t s = plan.s, k = plan.k;
  // Position p draws from column p of the s x k arrangement, treatments (p-1)s+1 .. ps, shifted by
  // (r-1)(p-1) blocks. Example k = 2, s = 3: replicate 1 pairs b with 3+b, replicate 2 puts 1 with
  // 5. The shift uses (r-1) mod s, so replicate s+1 repeats replicate 1.
  for (std::int64_t r = 1; r <= plan.nr; ++r)
    for (std::int64_t b = 1; b <= s; ++b)
      for (std::int64_t p = 1; p <= k; ++p)
        plan.treatment[At(plan, r, b, p)] =
            static_cast<std::int32_t>((p - 1) * s + ((b - 1 + ((r - 1) % s) * (p - 1)) % s) + 1);
}

}  // namespace

LatticePlan GeraLatice(std::int32_t k, std::int32_t s, std::int32_t nr) {
  LatticePlan plan;
  plan.k = k;
  plan.s = s;
  plan.nr = nr;
  // Bad sizes return an empty treatment array, which ConstroiLatice reads as nothing built.
  if (k < 1 || s < 1 || nr < 1 || k > s) return plan;
  plan.treatment.assign(Rows(k, s, nr), 0);
  if (k == s) GeraQuadrado(plan);
  else GeraRetangular(plan);
  return plan;
}

LatticePlan GeraLaticeCiclico(std::int32_t k, std::int32_t nr) {
  LatticePlan plan;
  plan.k = plan.s = k;
  plan.nr = nr;
  if (k < 1 || nr < 1) return plan;
  plan.treatment.assign(Rows(k, k, nr), 0);
  RowsAndColumns(plan);
  std::vector<std::int32_t> L(static_cast<std::size_t>(k) * static_cast<std::size_t>(k));
  for (std::int64_t r = 3; r <= nr; ++r) {
    // When r-2 is a multiple of k the step is 0 and L(i, j) = j-1 puts column j in block j, the
    // blocks of replicate 2 again; the repeated-arrangement check below can then report it.
    const std::int64_t step = (r - 2) % k;
    for (std::int64_t i = 1; i <= k; ++i)
      for (std::int64_t j = 1; j <= k; ++j) {
        std::int64_t v = (j - 1 - (i - 1) * step) % k;
        // C++ % keeps the sign of the dividend, so a negative difference is brought back into
        // 0..k-1.
        if (v < 0) v += k;
        L[static_cast<std::size_t>((i - 1) * k + j - 1)] = static_cast<std::int32_t>(v);
      }
    FromSquare(plan, r, L);
  }
  return plan;
}

LatticePlan ConstroiLatice(std::int32_t k, std::int32_t s, std::int32_t nr) {
  // Non-prime squares from 8 on take the cyclic construction; every other shape, squares of 4 and
  // 6 included, goes to GeraLatice.
  const bool cyclic = k == s && k >= 8 && !EhPrimo(k);
  LatticePlan plan = cyclic ? GeraLaticeCiclico(k, nr) : GeraLatice(k, s, nr);
  if (plan.treatment.empty()) return plan;
  plan.optimal = OptimalReplicates(plan);
  const bool twice = plan.optimal < plan.nr;
  // The 6x6 notices come while building; they are kept only when the plan does meet a pair
  // twice, and then they already say how many replicates are optimal when that is 3.
  const bool galois = twice && !plan.notices.empty();
  if (!twice) plan.notices.clear();
  // Example k = 6, nr = 4, optimal 3: the two 6x6 notices stay and PrimePower is not added; with
  // optimal 2 all three are kept.
  if (twice && !(galois && plan.optimal == 3)) plan.notices.push_back(LatticeNotice::PrimePower);
  if (cyclic && nr >= 4 && k == 10 && twice) plan.notices.push_back(LatticeNotice::TenByTen);
  // A replicate with the blocks of an earlier one.
  std::vector<std::vector<std::int32_t>> seen;
  const std::size_t per = static_cast<std::size_t>(k) * static_cast<std::size_t>(s);
  // The search stops at the first replicate equal to an earlier one; repeats and repeated are
  // 1-based.
  for (std::int32_t r = 0; r < nr && plan.repeats == 0; ++r) {
    std::vector<std::vector<std::int32_t>> blocks;
    for (std::int32_t b = 0; b < s; ++b) {
      const auto from = plan.treatment.begin() + static_cast<std::ptrdiff_t>(r * per + b * k);
      std::vector<std::int32_t> block(from, from + k);
      std::sort(block.begin(), block.end());
      blocks.push_back(std::move(block));
    }
    std::sort(blocks.begin(), blocks.end());
    std::vector<std::int32_t> key;
    // Each block sorted, then the blocks sorted and joined, so the same blocks in another order or
    // position give the same key.
    for (const auto& b : blocks) key.insert(key.end(), b.begin(), b.end());
    for (std::size_t q = 0; q < seen.size(); ++q)
      if (seen[q] == key) {
        plan.repeats = r + 1;
        plan.repeated = static_cast<std::int32_t>(q) + 1;
        break;
      }
    seen.push_back(std::move(key));
  }
  if (plan.repeats > 0) plan.notices.push_back(LatticeNotice::Repeated);
  return plan;
}

std::int32_t OptimalReplicates(const LatticePlan& plan) {
  // Meeting twice within the first m replicates only grows with m: a binary search.
  auto prefixMeets = [&](std::int32_t m) {
    // Each probe copies the first m replicates into a fresh plan, costing O(k*s*m) besides the
    // test itself.
    LatticePlan p;
    p.k = plan.k;
    p.s = plan.s;
    p.nr = m;
    p.treatment.assign(plan.treatment.begin(),
                       plan.treatment.begin() + static_cast<std::ptrdiff_t>(Rows(plan.k, plan.s, m)));
    return PairsMeetTwice(p);
  };
  if (!PairsMeetTwice(plan)) return plan.nr;
  // A single replicate never meets a pair twice, as PairsMeetTwice returns false below two
  // replicates; the loop ends with lo as the largest prefix that passes.
  std::int32_t lo = 1, hi = plan.nr;  // lo does not meet twice, hi does
  while (hi - lo > 1) {
    const std::int32_t mid = lo + (hi - lo) / 2;
    if (prefixMeets(mid))
      hi = mid;
    else
      lo = mid;
  }
  return lo;
}

bool PairsMeetTwice(const LatticePlan& plan) {
  const std::int64_t k = plan.k, s = plan.s, nr = plan.nr, v = k * s;
  // A treatment array of the wrong size, or fewer than two replicates, counts as no pair meeting
  // twice.
  if (plan.treatment.size() != Rows(plan.k, plan.s, plan.nr) || nr < 2) return false;
  const auto& tr = plan.treatment;
  // The replicate-pair scan costs about nr*nr/2*v steps and the per-treatment scan about nr*v*k,
  // so the first is chosen while (nr-1)/2 does not exceed k.
  if ((nr - 1) / 2 <= k) {
    // Two blocks of different replicates may share one treatment at most: for every pair of
    // replicates, the blocks of the second replicate met by one block of the first differ.
    std::vector<std::int32_t> blockIn(static_cast<std::size_t>(nr * (v + 1)), 0);
    for (std::int64_t row = 0; row < nr * v; ++row)
      blockIn[static_cast<std::size_t>(plan.Replicate(row) - 1) * (v + 1) + tr[row]] = plan.Block(row);
    std::vector<std::int64_t> stamp(static_cast<std::size_t>(s) + 1, -1);
    // id differs for every (r2, r1, b1), so stamp is never cleared: a second hit on b2 under the
    // current id means two treatments of block b1 also share block b2.
    std::int64_t id = 0;
    for (std::int64_t r2 = 1; r2 < nr; ++r2)
      for (std::int64_t r1 = 0; r1 < r2; ++r1)
        for (std::int64_t b1 = 0; b1 < s; ++b1, ++id)
          for (std::int64_t p = 0; p < k; ++p) {
            const std::int32_t t = tr[static_cast<std::size_t>((r1 * s + b1) * k + p)];
            const std::int32_t b2 = blockIn[static_cast<std::size_t>(r2 * (v + 1) + t)];
            if (stamp[b2] == id) return true;
            stamp[b2] = id;
          }
    return false;
  }
  // Many replicates of small blocks: mark the treatments each treatment meets.
  std::vector<std::int64_t> start(static_cast<std::size_t>(v) + 2, 0);
  // A counting sort: after the prefix sums, rowsOf[start[t] .. start[t+1]) lists the rows holding
  // treatment t.
  for (std::int32_t t : tr) ++start[static_cast<std::size_t>(t) + 1];
  for (std::size_t i = 1; i < start.size(); ++i) start[i] += start[i - 1];
  std::vector<std::int64_t> fill(start.begin(), start.end() - 1);
  std::vector<std::int64_t> rowsOf(tr.size());
  for (std::size_t row = 0; row < tr.size(); ++row) rowsOf[static_cast<std::size_t>(fill[tr[row]]++)] = static_cast<std::int64_t>(row);
  std::vector<std::int32_t> mark(static_cast<std::size_t>(v) + 1, 0);
  for (std::int32_t t = 1; t <= v; ++t)
    for (std::int64_t o = start[t]; o < start[t + 1]; ++o) {
      // Blocks are k consecutive rows, so rounding the row down to a multiple of k gives its
      // block's first row.
      const std::int64_t first = rowsOf[static_cast<std::size_t>(o)] / k * k;
      for (std::int64_t q = first; q < first + k; ++q) {
        const std::int32_t m = tr[static_cast<std::size_t>(q)];
        if (m == t) continue;
        // mark[m] == t means m already met t in an earlier block; mark starts at 0, which no
        // treatment t >= 1 equals, so it is never reset.
        if (mark[m] == t) return true;
        mark[m] = t;
      }
    }
  return false;
}

std::vector<std::int32_t> PermutacaoTratamentos(std::int32_t v, PlanRandom& random) {
  // A negative v is clamped to 0 and gives an empty permutation.
  std::vector<std::pair<double, std::int32_t>> pairs(static_cast<std::size_t>(std::max(v, 0)));
  for (std::int32_t t = 1; t <= v; ++t) pairs[static_cast<std::size_t>(t - 1)] = {random.NextDouble(), t};
  std::stable_sort(pairs.begin(), pairs.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::int32_t> pi(pairs.size());
  for (std::size_t i = 0; i < pairs.size(); ++i) pi[i] = pairs[i].second;
  return pi;
}

std::vector<std::int32_t> OrdemLatice(std::int32_t k, std::int32_t s, std::int32_t nr,
                                      PlanRandom& random) {
  const std::int64_t blocks = std::int64_t(s) * nr;
  std::vector<std::int32_t> rows(Rows(k, s, nr));
  std::iota(rows.begin(), rows.end(), 0);
  // Each group of k consecutive rows is one block in the At layout, so this shuffles the plots
  // within every block.
  for (std::int64_t g = 0; g < blocks; ++g) ShuffleRange(rows.data() + g * k, k, random);
  std::vector<std::int32_t> block(static_cast<std::size_t>(blocks));
  std::iota(block.begin(), block.end(), 0);
  // Blocks move only inside the run of s belonging to their replicate, so replicates keep their
  // order and row range in the output.
  for (std::int64_t r = 0; r < nr; ++r) ShuffleRange(block.data() + r * s, s, random);
  std::vector<std::int32_t> order;
  order.reserve(rows.size());
  for (std::int32_t g : block)
    for (std::int64_t p = 0; p < k; ++p) order.push_back(rows[static_cast<std::size_t>(g * std::int64_t(k) + p)]);
  return order;
}

std::string TextoRelatorioLatice(const data::DataTable& table, const std::string& fileName) {
  std::string out;
  out += "\r\n\r\n\r\n";
  out += "Arquivo: " + fileName + "\r\n";
  out += "\r\n\r\n\r\n";
  out += "Plantio (implementação) em __/__/____  Colheita (resultados) em __/__/____\r\n";
  out += "\r\n\r\n\r\n";
  std::string h2 = "Parcela Repetição Blocos Tratamento ";
  for (int c = 1; c <= 6; ++c) h2 += "   " + std::to_string(c) + "   ";
  const std::string heading =
      std::string(38, ' ') + "Variáveis\r\n" + h2 + "\r\n" + RuleLine() + "\r\n";
  std::string cells;
  for (int c = 0; c < 6; ++c) cells += "|      ";
  cells += "|";
  // The four columns plot, replicate, block and treatment are 7, 9, 6 and 10 wide, followed by six
  // blank variable cells.
  AppendRuledTable(out, table, {7, 9, 6, 10}, heading, cells);
  return out;
}

}  // namespace tolmex::plans
