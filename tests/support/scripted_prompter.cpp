/*
 * Replays queues of expected prompts and modal windows. Each Expect call appends a step, and each
 * Prompter or WindowHost call pops the front step. It then checks the step's kind and text with
 * gtest and returns the scripted answer. Every shown text or form name is recorded, even
 * unexpected ones. Steps left over fail the test in VerifyDone, which the destructor runs when the
 * test has not called it itself.
 */
#include "scripted_prompter.h"

#include <gtest/gtest.h>

namespace tolmex::testing {

namespace {
// Indexed by the Kind enum's order, so the nine names must stay in the same order as its members.
const char* KindName(int k) {
  static const char* names[] = {"message box",   "Yes/No question", "Yes/No/Cancel question",
                                "OK/Cancel question", "input box",  "open dialog",
                                "save dialog",   "colour dialog",   "font dialog"};
  return names[k];
}
}  // namespace

ScriptedPrompter::~ScriptedPrompter() {
  // VerifyDone clears the script and sets verified_, so a test that already checked gets no second
  // round of failures here.
  if (!verified_) VerifyDone();
}

void ScriptedPrompter::VerifyDone() {
  verified_ = true;
  for (const Step& s : script_)
    ADD_FAILURE() << "expected " << KindName(static_cast<int>(s.kind)) << " never shown: \""
                  << s.text << "\"";
  script_.clear();
}

ScriptedPrompter& ScriptedPrompter::ExpectMessage(std::string text, std::optional<BoxKind> kind) {
  // The brace order is kind, text, prompt, box. The prompt stays empty and the answer keeps its
  // default Ok.
  script_.push_back({Kind::Message, std::move(text), {}, kind});
  return *this;
}
ScriptedPrompter& ScriptedPrompter::ExpectYesNo(std::string text, Answer answer) {
  Step s{Kind::YesNo, std::move(text)};
  s.answer = answer;
  script_.push_back(std::move(s));
  return *this;
}
ScriptedPrompter& ScriptedPrompter::ExpectYesNoCancel(std::string text, Answer answer) {
  Step s{Kind::YesNoCancel, std::move(text)};
  s.answer = answer;
  script_.push_back(std::move(s));
  return *this;
}
ScriptedPrompter& ScriptedPrompter::ExpectOkCancel(std::string text, Answer answer) {
  Step s{Kind::OkCancel, std::move(text)};
  s.answer = answer;
  script_.push_back(std::move(s));
  return *this;
}
ScriptedPrompter& ScriptedPrompter::ExpectInput(std::string title, std::string prompt,
                                                std::optional<std::string> answer) {
  // An input step keeps the title in text and the prompt separately, so InputBox can compare both.
  Step s{Kind::Input, std::move(title), std::move(prompt)};
  s.input = std::move(answer);
  script_.push_back(std::move(s));
  return *this;
}
ScriptedPrompter& ScriptedPrompter::ExpectOpenFile(
    std::optional<FileDialogResult> answer, std::function<void(const FileDialogRequest&)> check) {
  // The fixed label only appears in failure messages. The request's real title is never compared;
  // only the optional check sees it.
  Step s{Kind::Open, "open file"};
  s.file = std::move(answer);
  s.check = std::move(check);
  script_.push_back(std::move(s));
  return *this;
}
ScriptedPrompter& ScriptedPrompter::ExpectSaveFile(
    std::optional<FileDialogResult> answer, std::function<void(const FileDialogRequest&)> check) {
  Step s{Kind::Save, "save file"};
  s.file = std::move(answer);
  s.check = std::move(check);
  script_.push_back(std::move(s));
  return *this;
}
ScriptedPrompter& ScriptedPrompter::ExpectColor(std::optional<shell::Rgb> answer) {
  Step s{Kind::Color, "colour"};
  s.color = answer;
  script_.push_back(std::move(s));
  return *this;
}
ScriptedPrompter& ScriptedPrompter::ExpectFont(std::optional<shell::FontChoice> answer,
                                               std::function<void(const shell::FontChoice&)> fontCheck) {
  Step s{Kind::Font, "font"};
  s.font = std::move(answer);
  s.fontCheck = std::move(fontCheck);
  script_.push_back(std::move(s));
  return *this;
}

std::optional<ScriptedPrompter::Step> ScriptedPrompter::Next(Kind kind, const std::string& what) {
  // Recorded before any check, so Shown also lists prompts that fail the test.
  shown_.push_back(what);
  if (script_.empty()) {
    ADD_FAILURE() << "unexpected " << KindName(static_cast<int>(kind)) << ": \"" << what << "\"";
    return std::nullopt;
  }
  // The step is popped before its kind is checked. A prompt of the wrong kind still consumes it,
  // so later prompts are matched against the steps after it.
  Step s = std::move(script_.front());
  script_.pop_front();
  if (s.kind != kind) {
    ADD_FAILURE() << "expected " << KindName(static_cast<int>(s.kind)) << " \"" << s.text
                  << "\", got " << KindName(static_cast<int>(kind)) << " \"" << what << "\"";
    return std::nullopt;
  }
  return s;
}

void ScriptedPrompter::Message(BoxKind kind, const std::string& text, const std::string&) {
  auto s = Next(Kind::Message, text);
  if (!s) return;
  EXPECT_EQ(s->text, text) << "message box text";
  // The box kind is checked only when the step gave one. The enums are cast to int so gtest can
  // print them.
  if (s->box) {
    EXPECT_EQ(static_cast<int>(*s->box), static_cast<int>(kind)) << "box kind of \"" << text << "\"";
  }
}

Answer ScriptedPrompter::AskYesNo(const std::string& text, const std::string&) {
  auto s = Next(Kind::YesNo, text);
  // With no usable step, the caller gets a fixed answer: No here and Cancel for the three-button
  // and OK/Cancel questions.
  if (!s) return Answer::No;
  EXPECT_EQ(s->text, text) << "question text";
  return s->answer;
}

Answer ScriptedPrompter::AskYesNoCancel(const std::string& text, const std::string&) {
  auto s = Next(Kind::YesNoCancel, text);
  if (!s) return Answer::Cancel;
  EXPECT_EQ(s->text, text) << "question text";
  return s->answer;
}

Answer ScriptedPrompter::AskOkCancel(const std::string& text, const std::string&) {
  auto s = Next(Kind::OkCancel, text);
  if (!s) return Answer::Cancel;
  EXPECT_EQ(s->text, text) << "question text";
  return s->answer;
}

std::optional<std::string> ScriptedPrompter::InputBox(const std::string& title,
                                                      const std::string& prompt,
                                                      const std::string&) {
  // Both parts are joined for Shown and failure messages. For example, title "Nome" and prompt
  // "Valor" record "Nome / Valor".
  auto s = Next(Kind::Input, title + " / " + prompt);
  if (!s) return std::nullopt;
  EXPECT_EQ(s->text, title) << "input box title";
  EXPECT_EQ(s->prompt, prompt) << "input box prompt";
  return s->input;
}

std::optional<FileDialogResult> ScriptedPrompter::OpenFile(const FileDialogRequest& request) {
  auto s = Next(Kind::Open, request.title);
  if (!s) return std::nullopt;
  // The check runs before the answer is returned, so its expectations see the request exactly as
  // the caller built it.
  if (s->check) s->check(request);
  return s->file;
}

std::optional<FileDialogResult> ScriptedPrompter::SaveFile(const FileDialogRequest& request) {
  auto s = Next(Kind::Save, request.title);
  if (!s) return std::nullopt;
  if (s->check) s->check(request);
  return s->file;
}

std::optional<shell::Rgb> ScriptedPrompter::ChooseColor(const shell::Rgb&) {
  auto s = Next(Kind::Color, "colour");
  return s ? s->color : std::nullopt;
}

std::optional<shell::FontChoice> ScriptedPrompter::ChooseFont(const shell::FontChoice& initial) {
  auto s = Next(Kind::Font, "font");
  // The font check receives the font the caller passed in, not the scripted answer.
  if (s && s->fontCheck) s->fontCheck(initial);
  return s ? s->font : std::nullopt;
}

// ---- ScriptedWindowHost ----

ScriptedWindowHost::~ScriptedWindowHost() {
  if (!verified_) VerifyDone();
}

ScriptedWindowHost& ScriptedWindowHost::Expect(std::string formName, Handler handler) {
  script_.emplace_back(std::move(formName), std::move(handler));
  return *this;
}

void ScriptedWindowHost::ShowModal(shell::Form& form) {
  const std::string name(form.FormName());
  // Recorded before matching, so formsShown also lists unexpected or mismatched forms.
  formsShown.push_back(name);
  if (script_.empty()) {
    ADD_FAILURE() << "unexpected window shown: " << name;
    return;
  }
  // The pair is moved out and popped first, so a mismatched name still consumes its step.
  auto [expected, handler] = std::move(script_.front());
  script_.pop_front();
  if (expected != name) {
    ADD_FAILURE() << "expected window " << expected << ", got " << name;
    return;
  }
  // The handler runs only when the name matches. An empty handler just accepts the form as shown.
  if (handler) handler(form);
}

void ScriptedWindowHost::VerifyDone() {
  verified_ = true;
  for (auto& [name, h] : script_) ADD_FAILURE() << "expected window never shown: " << name;
  script_.clear();
}

// Only a "\r" directly followed by "\n" is dropped. For example, "a\r\nb\r" becomes "a\nb\r".
std::string Visible(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out.push_back(text[i]);
  }
  return out;
}

}  // namespace tolmex::testing
