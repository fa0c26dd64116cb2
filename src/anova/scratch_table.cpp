/*
 * Copies a DataTable into per-column vectors: numbers, or texts interned into a per-column
 * dictionary, each with a per-row empty flag. A column's dense ascending level codes are built the
 * first time it is used as a factor. `order_` maps records to stored rows; Restrict, Unrestrict
 * and OrderByFactors rewrite it. The record accessors go through RowOf, while the ByRow accessors
 * and CodesByRow index stored rows directly. CopyFrom must run first, and it ends with Unrestrict
 * so every row is visible in stored order.
 */
#include "anova/scratch_table.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>
#include <unordered_map>

#include "data/data_table.h"
#include "shell/text_utils.h"

namespace tolmex::anova {

const char* const ScratchTable::kTooManyColumnsMessage =
    "Tolmex não suporta arquivos com mais de 60 colunas\rPara fins de análise de variância!\r"
    "Quebre seu arquivo em dois, ou mais arquivos com parte das variáveis!";

namespace {

// Dense ascending ranks of the values of a column: distinct values are collected with a
// hash table (a table has few levels and many rows), sorted, and numbered.
template <typename T, typename Hash, typename Eq, typename Less>
std::int32_t RankValues(const std::vector<T>& values, std::vector<std::int32_t>& code, Hash hash,
                        Eq eq, Less less) {
  // The first pass numbers values by first appearance. `distinct` keeps pointers to map keys,
  // which stay valid because unordered_map nodes do not move on rehash.
  const std::size_t n = values.size();
  std::unordered_map<T, std::int32_t, Hash, Eq> first(16, hash, eq);
  std::vector<const T*> distinct;
  code.assign(n, 0);
  for (std::size_t i = 0; i < n; ++i) {
    auto [it, inserted] = first.try_emplace(values[i], static_cast<std::int32_t>(distinct.size()));
    if (inserted) distinct.push_back(&it->first);
    code[i] = it->second;
  }
  // Example: values {5, 2, 5, 9} get first-appearance ids 0,1,0,2. byValue sorts to [1,0,2], so
  // rank[1]=0, rank[0]=1 and rank[2]=2. The codes become 1,0,1,2 and the function returns 3.
  std::vector<std::int32_t> byValue(distinct.size());
  std::iota(byValue.begin(), byValue.end(), 0);
  std::sort(byValue.begin(), byValue.end(),
            [&](std::int32_t x, std::int32_t y) { return less(*distinct[x], *distinct[y]); });
  std::vector<std::int32_t> rank(distinct.size());
  for (std::size_t r = 0; r < byValue.size(); ++r) rank[static_cast<std::size_t>(byValue[r])] = static_cast<std::int32_t>(r);
  for (auto& c : code) c = rank[static_cast<std::size_t>(c)];
  return static_cast<std::int32_t>(distinct.size());
}

// Numbers compare by value: -0 equals 0, and every NaN is one level placed after the numbers.
struct NumHash {
  std::size_t operator()(double x) const {
    // -0 == 0 holds, so the assignment turns -0 into +0 and both hash alike.
    if (x == 0) x = 0;
    // NaN is the only value unequal to itself; every NaN gets one hash so NumEq can treat them as
    // one level.
    if (x != x) return 0x9e3779b9u;
    return std::hash<double>()(x);
  }
};
struct NumEq {
  // a == b is false for two NaNs, hence the second clause.
  bool operator()(double a, double b) const { return a == b || (a != a && b != b); }
};

}  // namespace

bool ScratchTable::CopyFrom(const data::DataTable& table) {
  Clear();
  // A table with too many columns is refused and left empty by the Clear above.
  if (table.FieldCount() > kMaxScratchColumns) return false;
  // An inactive table still gets its columns, with zero rows.
  rows_ = table.Active() ? table.RecordCount() : 0;
  cols_.resize(static_cast<std::size_t>(table.FieldCount()));
  for (int c = 0; c < table.FieldCount(); ++c) {
    Column& col = cols_[static_cast<std::size_t>(c)];
    col.text = !data::IsNumeric(table.DataType(c));
    col.empty.resize(static_cast<std::size_t>(rows_));
    if (col.text) {
      col.textId.resize(static_cast<std::size_t>(rows_));
      std::unordered_map<std::string, std::int32_t> ids;
      auto intern = [&](const std::string& t) {
        auto [it, inserted] = ids.try_emplace(t, static_cast<std::int32_t>(col.dict.size()));
        if (inserted) col.dict.push_back(t);
        return it->second;
      };
      // A null cell and a cell holding empty text intern to the same id and therefore the same
      // level; only `empty` tells them apart.
      const std::string none;  // an empty cell holds the empty text
      for (int r = 0; r < rows_; ++r) {
        const bool e = table.IsNull(r, c);
        col.empty[static_cast<std::size_t>(r)] = e;
        if (e) {
          col.textId[static_cast<std::size_t>(r)] = intern(none);
          continue;
        }
        // Longer texts are cut to kScratchTextLength characters, so texts sharing that prefix
        // become one level.
        const std::string& text = table.GetString(r, c);
        // Texts of at most 30 bytes have at most 30 characters: no cut needed.
        col.textId[static_cast<std::size_t>(r)] =
            intern(text.size() <= static_cast<std::size_t>(kScratchTextLength)
                       ? text
                       : shell::Utf8Left(text, kScratchTextLength));
      }

    } else {
      col.num.resize(static_cast<std::size_t>(rows_));
      for (int r = 0; r < rows_; ++r) {
        const bool e = table.IsNull(r, c);
        col.empty[static_cast<std::size_t>(r)] = e;
        // Empty numeric cells store 0 and are coded with the real zeros; only `empty` marks them.
        col.num[static_cast<std::size_t>(r)] = e ? 0.0 : table.GetFloat(r, c);
      }
    }
  }
  Unrestrict();
  return true;
}

// Level codes are computed the first time a column is used as a factor.
const ScratchTable::Column& ScratchTable::Coded(int column) const {
  const Column& col = cols_.at(static_cast<std::size_t>(column));
  // The codes are cached on the column; Clear or CopyFrom discards them with the columns.
  if (!col.coded) {
    if (col.text) {
      // The distinct texts in ordinal order of their bytes (UTF-8 keeps code-point order).
      std::vector<std::int32_t> byText(col.dict.size());
      std::iota(byText.begin(), byText.end(), 0);
      std::sort(byText.begin(), byText.end(), [&](std::int32_t x, std::int32_t y) {
        return col.dict[static_cast<std::size_t>(x)] < col.dict[static_cast<std::size_t>(y)];
      });
      std::vector<std::int32_t> rank(col.dict.size());
      for (std::size_t r = 0; r < byText.size(); ++r)
        rank[static_cast<std::size_t>(byText[r])] = static_cast<std::int32_t>(r);
      col.code.resize(col.textId.size());
      for (std::size_t i = 0; i < col.textId.size(); ++i)
        col.code[i] = rank[static_cast<std::size_t>(col.textId[i])];
      // The level count includes the empty text whenever any cell interned it.
      col.levels = static_cast<std::int32_t>(col.dict.size());
    } else {
      col.levels = RankValues(col.num, col.code, NumHash(), NumEq(), [](double a, double b) {
        // This is true only for a number before a NaN, and two NaNs compare equal, so NaN sorts
        // last.
        const bool na = a != a, nb = b != b;
        if (na || nb) return !na && nb;
        return a < b;
      });
    }
    col.coded = true;
  }
  return col;
}

void ScratchTable::Clear() {
  cols_.clear();
  rows_ = 0;
  order_.clear();
}

void ScratchTable::Restrict(const std::vector<std::uint8_t>& include) {
  // The mask covers every stored row. The order is rebuilt ascending from the kept rows, which
  // drops any earlier OrderByFactors sorting.
  if (include.size() != static_cast<std::size_t>(rows_))
    throw std::invalid_argument("ScratchTable::Restrict: wrong mask size");
  order_.clear();
  for (int r = 0; r < rows_; ++r)
    if (include[static_cast<std::size_t>(r)]) order_.push_back(r);
}

void ScratchTable::Unrestrict() {
  order_.resize(static_cast<std::size_t>(rows_));
  std::iota(order_.begin(), order_.end(), 0);
}

void ScratchTable::OrderByFactors(std::span<const int> columns) {
  // With fewer than two rows there is nothing to sort.
  if (columns.empty() || order_.size() < 2) return;
  // Least-significant-first stable counting sorts: the result is ordered by the first
  // column, then the second, ... and keeps the previous order between equal keys.
  std::vector<std::int32_t> tmp(order_.size());
  std::vector<std::int32_t> count;
  for (auto it = columns.rbegin(); it != columns.rend(); ++it) {
    const Column& col = Coded(*it);
    // Counts are shifted by one, so after the prefix sum count[l] is the first output slot of
    // level l. Example: codes 1,0,1 with 2 levels tally to [0,1,2], sum to [0,1,3], and place the
    // rows at slots 1, 0, 2.
    count.assign(static_cast<std::size_t>(col.levels) + 1, 0);
    const std::vector<std::int32_t>& code = col.code;
    // `order_` holds stored rows, which index `code` directly.
    for (std::int32_t row : order_) ++count[static_cast<std::size_t>(code[row]) + 1];
    for (std::size_t l = 1; l < count.size(); ++l) count[l] += count[l - 1];
    for (std::int32_t row : order_) tmp[static_cast<std::size_t>(count[code[row]]++)] = row;
    order_.swap(tmp);
  }
}

Var_arq_ord ScratchTable::ReadCell(int record, int column) const {
  const Column& col = cols_.at(static_cast<std::size_t>(column));
  const std::size_t row = static_cast<std::size_t>(RowOf(record));
  Var_arq_ord cell;
  // An empty cell reads as empty text or 0, with no flag; callers need IsEmpty to tell it apart.
  if (col.text) {
    cell.tipo = 2;
    cell.v2 = col.Str(row);
  } else {
    cell.tipo = 1;
    cell.v1 = col.num[row];
  }
  return cell;
}

double ScratchTable::Number(int record, int column) const {
  return NumberByRow(RowOf(record), column);
}

double ScratchTable::NumberByRow(int row, int column) const {
  const Column& col = cols_.at(static_cast<std::size_t>(column));
  // A text column reads as 0 here.
  return col.text ? 0.0 : col.num.at(static_cast<std::size_t>(row));
}

const std::string& ScratchTable::Text(int record, int column) const {
  return TextByRow(RowOf(record), column);
}

const std::string& ScratchTable::TextByRow(int row, int column) const {
  // A numeric column reads as the empty string; the static object keeps the returned reference
  // valid.
  static const std::string kEmpty;
  const Column& col = cols_.at(static_cast<std::size_t>(column));
  return col.text ? col.Str(static_cast<std::size_t>(row)) : kEmpty;
}

bool ScratchTable::IsEmpty(int record, int column) const {
  return cols_.at(static_cast<std::size_t>(column)).empty.at(static_cast<std::size_t>(RowOf(record)));
}

std::int32_t ScratchTable::LevelCode(int record, int column) const {
  // This may trigger the column's first coding, so its first call on a column costs a sort.
  return Coded(column).code.at(static_cast<std::size_t>(RowOf(record)));
}

std::int32_t ScratchTable::LevelCount(int column) const { return Coded(column).levels; }

// These codes are indexed by stored row, not by record position under the current order.
const std::vector<std::int32_t>& ScratchTable::CodesByRow(int column) const { return Coded(column).code; }

}  // namespace tolmex::anova
