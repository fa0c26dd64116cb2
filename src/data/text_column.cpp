/*
 * Stores each distinct text of a column once: Acquire finds or stores a text and counts a use,
 * Release drops a use and frees the slot at zero, and set, erase and the row inserts keep the
 * per-row ids consistent through these two.
 */
#include "data/text_column.h"

namespace tolmex::data {

TextColumn::TextColumn() {
  texts_.emplace_back();
  uses_.push_back(0);
  // Slot 0 holds the empty text from construction, so new and cleared cells need no storage.
  index_.emplace(std::string_view(texts_[0]), 0);
}

TextColumn::TextColumn(const TextColumn& other)
    : ids_(other.ids_), texts_(other.texts_), uses_(other.uses_), free_(other.free_) {
  // The copied index would still view the other column's strings, so it is rebuilt over this
  // copy's own texts.
  RebuildIndex();
}

TextColumn& TextColumn::operator=(const TextColumn& other) {
  if (this != &other) {
    TextColumn copy(other);
    *this = std::move(copy);
  }
  return *this;
}

void TextColumn::RebuildIndex() {
  index_.clear();
  index_.emplace(std::string_view(texts_[0]), 0);
  for (std::uint32_t id = 1; id < texts_.size(); ++id)
    if (uses_[id] > 0) index_.emplace(std::string_view(texts_[id]), id);
}

std::uint32_t TextColumn::Acquire(std::string_view text) {
  if (auto it = index_.find(text); it != index_.end()) {
    // Slot 0 is never counted, so empty cells cost no bookkeeping.
    if (it->second != 0) ++uses_[it->second];
    return it->second;
  }
  std::uint32_t id;
  if (!free_.empty()) {
    id = free_.back();
    texts_[id].assign(text.data(), text.size());
    free_.pop_back();
  } else {
    id = static_cast<std::uint32_t>(texts_.size());
    texts_.emplace_back(text);
    uses_.push_back(0);
  }
  uses_[id] = 1;
  index_.emplace(std::string_view(texts_[id]), id);
  return id;
}

void TextColumn::Release(std::uint32_t id) {
  if (id == 0 || --uses_[id] > 0) return;
  index_.erase(std::string_view(texts_[id]));
  // Swapping with an empty string frees the text's memory, which clear() would keep.
  std::string().swap(texts_[id]);
  free_.push_back(id);
}

void TextColumn::set(std::size_t row, std::string_view text) {
  // The new text is taken before the old one is let go: `text` may view the old one.
  const std::uint32_t id = Acquire(text);
  Release(ids_[row]);
  ids_[row] = id;
}

void TextColumn::insert_empty(std::size_t row) {
  ids_.insert(ids_.begin() + static_cast<std::ptrdiff_t>(row), 0);
}

void TextColumn::erase(std::size_t row) {
  Release(ids_[row]);
  ids_.erase(ids_.begin() + static_cast<std::ptrdiff_t>(row));
}

}  // namespace tolmex::data
