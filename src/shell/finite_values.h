#pragma once
// Samples that would give a report of "Nan" and "+Inf": a value that is not a finite number,
// or values whose sums of powers overflow. The procedures check their data with these before
// any table and refuse them with one message.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace tolmex::shell {

// "A variável " + name + " contém valores não finitos (linha " + row + ")".
std::string NonFiniteMessage(const std::string& variable, std::int64_t row);

// "A variável " + name + " contém valores grandes demais: a soma passa do limite (linha " +
// row + ")": finite values whose sums overflow.
std::string TooLargeMessage(const std::string& variable, std::int64_t row);

// The refusal of the value `x` at `row`, where a sample stopped being usable: the first
// message when `x` is not a finite number, the second when it is (its sums overflow).
std::string UnusableValueMessage(const std::string& variable, std::int64_t row, double x);

// The part after the subject: "contém valores não finitos" or "contém valores grandes demais:
// a soma passa do limite", for messages that name the sample in their own words.
std::string UnusableValueText(double x);

// Accumulates the values of a sample one by one and tells at which value the sample stops
// being usable: the value is not finite, or the sum of |2x|^power of the values so far
// overflows. |2x| bounds the distance of x to any centre within the sample's range, so the
// sums, the centred sums of squares (power 2) and the moments up to `power` of the accepted
// values stay finite.
class FiniteSums {
 public:
  explicit FiniteSums(int power = 2) : power_(power) {}
  // False when the sample is no longer usable with `x` added.
  bool Add(double x);

 private:
  int power_;
  double sum_ = 0.0;
};

// 0-based index of the first value at which the sample stops being usable, nullopt when all are.
std::optional<std::size_t> FirstUnusableValue(const double* values, std::size_t n, int power = 2);

}  // namespace tolmex::shell
