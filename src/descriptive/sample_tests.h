#pragma once
// The port through which the tests on a sample (normality, tests on the mean) join the
// descriptive analysis. The descriptive procedure knows nothing of those tests: it shows
// their boxes enabled only when a port is installed, asks the port for the mean m0 whose
// counts the basic statistics collect, and hands each sample to the port after the
// percentiles, in the order normality, tests on the mean.
#include <optional>
#include <string>

#include "descriptive/estat_amostra.h"
#include "descriptive/matrizes.h"

namespace tolmex::shell {
class Report;
}

namespace tolmex::descriptive {

// One sample, as the blocks after the basic statistics see it.
struct AmostraAnalisada {
  // Sorted values in column 0 (never to be changed); column 1 is free working storage.
  Matrizes& amostra;
  const Estat_Amostra& estat;
  double alpha;  // the run's significance level
  int D;         // the run's number of decimals
  shell::Report& report;  // the main report, where the blocks go
};

class SampleTestsPort {
 public:
  virtual ~SampleTestsPort() = default;
  // Whether "Teste de normalidade" / "Teste de hipótese para média" can be ticked.
  virtual bool NormalityAvailable() const = 0;
  virtual bool MeanTestsAvailable() const = 0;
  // "Teste de hipótese para média" became ticked: shows the dialog of the tests on the mean.
  virtual void MeanTestsTicked() = 0;
  // m0 when the chosen tests on the mean need n_maior and n_dif, else nullopt.
  virtual std::optional<double> CountingMean() const = 0;
  // The blocks of one sample.
  virtual void Normality(AmostraAnalisada& s) = 0;
  virtual void MeanTests(AmostraAnalisada& s) = 0;
};

}  // namespace tolmex::descriptive
