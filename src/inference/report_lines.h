#pragma once
// Lines shared by the estimation and test reports.
#include <string>

namespace tolmex::inference {

inline constexpr const char* kCrLf = "\r\n";
// 80 "-" and 80 "_", each with CR LF.
std::string Rule();
std::string Underline();
// A line: the text and CR LF.
std::string Line(const std::string& text);

}  // namespace tolmex::inference
