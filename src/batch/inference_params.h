#pragma once
// The parameters of the estimation and hypothesis-test windows as tolmex-batch names them:
// the word after the subcommand, and for each option the edit of the window it fills.
#include <initializer_list>
#include <map>
#include <string>

#include "batch/panel_batch.h"

namespace tolmex::batch {

struct InferenceParam {
  const char* word;
  std::map<std::string, const char*> fields;  // option -> edit
};

// The parameter named by the one word of `a`, among the window's choices `offered` (in the
// window's order); `choice` receives its position there. Refuses a missing or unknown word
// (`usage` says what to give) and an option that the parameter does not take (besides
// "saida" and `alsoAllowed`).
const InferenceParam& ChosenInferenceParam(const SimpleArgs& a,
                                           std::initializer_list<const char*> offered,
                                           const std::string& usage, int& choice,
                                           std::initializer_list<const char*> alsoAllowed = {});

}  // namespace tolmex::batch
