/*
 * Report keeps its text in text_ but lets an editor window hold newer edits: MarkEdited flags
 * text_ as stale, and every read or change first calls Sync to pull the editor's text.
 */
#include "shell/report.h"

#include <utility>

namespace tolmex::shell {

void Report::Sync() const {
  if (!stale_) return;
  stale_ = false;
  // Without an observer, the old text_ is kept.
  if (observer_) text_ = observer_->EditedText();
}

const std::string& Report::Text() const {
  Sync();
  return text_;
}

void Report::SetText(std::string text) {
  Sync();
  publication = {};  // the tables and charts were about the text now replaced
  if (text != text_) Alterado = true;
  text_ = std::move(text);
  if (observer_) observer_->TextReplaced();
}

void Report::AppendText(std::string_view piece) {
  if (piece.empty()) return;
  Sync();
  const std::size_t from = text_.size();
  text_.append(piece);
  Alterado = true;
  if (observer_) observer_->TextAppended(from);
}

void Report::MarkEdited(bool changed) {
  stale_ = true;
  if (changed) Alterado = true;
}

}  // namespace tolmex::shell
