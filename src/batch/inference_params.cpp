/*
 * Maps the parameter words of the batch estimation command to the edits of the parameter window,
 * and checks the options given for one parameter. AllParams holds that table, built once on first
 * call. ChosenInferenceParam looks the word up both in the caller's offered list, which gives the
 * window's choice index, and in the table, which gives the edits. It then checks every option
 * against the parameter and against the kind of number it must hold.
 */
#include "batch/inference_params.h"

#include <vector>

#include "batch/batch_common.h"
#include "shell/plain_number.h"

namespace tolmex::batch {

namespace {

// Each entry maps an option name to the edit it fills; "diferenca" has seven such pairs and the
// others have three or four.
const std::vector<InferenceParam>& AllParams() {
  static const std::vector<InferenceParam> p = {
      {"media", {{"media", "Ed_m_media"}, {"n", "Ed_m_n"}, {"alfa", "Ed_m_alfa"}, {"variancia", "Ed_m_var"}}},
      {"proporcao", {{"y", "Ed_p_y"}, {"n", "Ed_p_n"}, {"alfa", "Ed_p_alfa"}}},
      {"variancia", {{"variancia", "Ed_v_var"}, {"n", "Ed_v_n"}, {"alfa", "Ed_v_alfa"}}},
      {"desvio-padrao", {{"desvio", "Ed_s_desvio"}, {"n", "Ed_s_n"}, {"alfa", "Ed_s_alfa"}}},
      {"cv", {{"cv", "Ed_c_cv"}, {"n", "Ed_c_n"}, {"alfa", "Ed_c_alfa"}}},
      {"diferenca",
       {{"media1", "Ed_d_media1"}, {"n1", "Ed_d_n1"}, {"media2", "Ed_d_media2"}, {"n2", "Ed_d_n2"},
        {"variancia1", "Ed_d_var1"}, {"variancia2", "Ed_d_var2"}, {"alfa", "Ed_d_alfa"}}},
  };
  return p;
}

}  // namespace

const InferenceParam& ChosenInferenceParam(const SimpleArgs& a,
                                           std::initializer_list<const char*> offered,
                                           const std::string& usage, int& choice,
                                           std::initializer_list<const char*> alsoAllowed) {
  if (a.words.size() != 1) throw BatchRefusal(usage);
  const std::string& word = a.words[0];
  choice = -1;
  int i = 0;
  for (const char* o : offered) {
    // The loop does not stop at a match, so a word offered twice would take its last position.
    if (word == o) choice = i;
    ++i;
  }
  const InferenceParam* found = nullptr;
  for (const InferenceParam& p : AllParams())
    if (word == p.word) found = &p;
  // A word must be in both lists: one present in AllParams but not offered by this caller is
  // refused as unknown.
  if (choice < 0 || !found) throw BatchRefusal("parâmetro desconhecido \"" + word + "\"");
  for (const auto& [name, v] : a.values) {
    bool allowed = name == "saida" || found->fields.count(name) > 0;
    // alsoAllowed widens the accepted options without adding edits, so those options are checked
    // here but are not typed into the window.
    for (const char* also : alsoAllowed) allowed = allowed || name == also;
    if (!allowed) throw BatchRefusal("--" + name + " não se aplica ao parâmetro " + found->word);
    // Every field holds one number: a text that is not one is refused, naming the option.
    if (name == "saida") continue;
    const std::string& text = a.Get(name);
    // Counts must be plain integers: "--n 12.5" is refused here, while every other field only has
    // to be a number.
    if (name == "n" || name == "n1" || name == "n2" || name == "y") {
      if (!shell::PlainInteger(text))
        throw BatchRefusal("--" + name + " \"" + text + "\": use um número inteiro");
    } else {
      NumberOption("--" + name, text);
    }
  }
  return *found;
}

}  // namespace tolmex::batch
