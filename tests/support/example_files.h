#pragma once
// The example tables shipped with the program, as the tests find them: under the source
// folder that ctest gives in TOLMEX_SOURCE_DIR (or the current folder).
#include <cstdlib>
#include <string>

namespace tolmex::testing {

inline std::string Example(const std::string& name) {
  const char* src = std::getenv("TOLMEX_SOURCE_DIR");
  return std::string(src ? src : ".") + "/examples/" + name;
}

}  // namespace tolmex::testing
