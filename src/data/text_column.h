#pragma once
// TextColumn: the cells of a text column, each distinct text stored once. A cell holds the
// index of its text, so a column of repeated level names, or a spreadsheet that repeats one
// long cell over many rows, costs four bytes per cell beyond its distinct texts. Texts no
// cell uses any more are released, and their slots reused.
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tolmex::data {

class TextColumn {
 public:
  TextColumn();
  TextColumn(const TextColumn& other);
  TextColumn& operator=(const TextColumn& other);
  // Moves keep the texts where they are (a deque moves its blocks), so the index stays valid.
  TextColumn(TextColumn&&) noexcept = default;
  TextColumn& operator=(TextColumn&&) noexcept = default;

  std::size_t size() const { return ids_.size(); }
  bool empty() const { return ids_.empty(); }
  const std::string& at(std::size_t row) const { return texts_[ids_[row]]; }
  // Sets a cell; `text` may view a text of this same column.
  void set(std::size_t row, std::string_view text);
  void clear(std::size_t row) { set(row, {}); }
  void push_back_empty() { ids_.push_back(0); }
  void insert_empty(std::size_t row);
  void erase(std::size_t row);
  void reserve(std::size_t rows) { ids_.reserve(rows); }
  // Distinct texts held, the empty one included (for tests and memory reports).
  std::size_t distinct() const { return index_.size(); }

 private:
  std::uint32_t Acquire(std::string_view text);
  void Release(std::uint32_t id);
  void RebuildIndex();

  std::vector<std::uint32_t> ids_;  // per row
  std::deque<std::string> texts_;   // slot 0 is the empty text, never released
  std::vector<std::uint32_t> uses_;  // cells using each slot (slot 0 not counted)
  std::vector<std::uint32_t> free_;  // released slots
  std::unordered_map<std::string_view, std::uint32_t> index_;  // views into texts_
};

}  // namespace tolmex::data
