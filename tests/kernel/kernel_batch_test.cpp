// tolmex-batch kernel against the menu chain driven by a scripted user with the same inputs,
// and its refusals.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "batch/batch_run.h"
#include "data/table_file.h"
#include "data/table_source.h"
#include "kernel/kernel_chain.h"
#include "scripted_prompter.h"
#include "shell/number_locale.h"
#include "shell/report.h"
#include "memory_table_source.h"
#include "example_files.h"

namespace tolmex::kernel {
namespace {

using ::testing::HasSubstr;

using testing::Example;

// Holds one batch run's exit status and the full text it wrote to standard output and to standard
// error.
struct Result {
  int status;
  std::string out, err;
};

// Runs the batch entry point in-process with string streams, so the tests compare the exact text
// written rather than a console.
Result RunBatch(std::vector<std::string> args) {
  std::ostringstream out, err;
  const int status = batch::Main(args, out, err);
  return {status, out.str(), err.str()};
}

// Turns each CRLF pair into a single LF and keeps any other '\r', so "a\r\nb\r" becomes "a\nb\r".
// The batch output is compared with the menu report only after this, so the two match when batch
// writes plain newlines where the report has CRLF.
std::string Lf(const std::string& crlf) {
  std::string r;
  for (std::size_t i = 0; i < crlf.size(); ++i)
    if (!(crlf[i] == '\r' && i + 1 < crlf.size() && crlf[i + 1] == '\n')) r += crlf[i];
  return r;
}

// Points a memory table source at the example file by path and name, so the menu chain opens the
// same table the batch run reads through --tabela.
struct FileSource : testing::MemoryTableSource {
  FileSource() {
    path = Example("dic_feijao.fdt");
    name = "dic_feijao.fdt";
  }
};

// The menu chain is scripted with the same choices the batch arguments give (column Prod, kernel
// index 2, typed h 35.5, 40 points), and both reports must be identical.
TEST(KernelBatch, SameReportAsTheMenuChain) {
  // The typed h "35.5" is read in the current number locale, so it parses to the same value as --h
  // 35.5 only under the dot locale.
  shell::SetCurrentNumberLocale(shell::NumberLocale::Dot());
  testing::ScriptedPrompter prompter;
  testing::ScriptedWindowHost host;
  FileSource source;
  shell::Report main;
  KernelWindows w(source, prompter, host, main);
  host.Expect(TKern_form1::kName, [&](shell::Form&) {
    w.form1.AbrirArquivo();
    w.form1.SelectColumn(2);  // Prod
    w.form1.Analisar();
  });
  host.Expect(TH_K_F::kName, [&](shell::Form&) {
    w.hkf.kernelIndex = 2;
    w.hkf.Ok();
  });
  host.Expect(TKern_densit::kName, [&](shell::Form&) {
    w.plot.n_pont = "40";
    w.plot.hesc = "35.5";
    w.plot.BotaoPontos();
  });
  // Both questions are answered Yes, so the typed h is kept and the full report is written into
  // main.
  prompter.ExpectYesNo(TKern_densit::kUsarH, shell::Answer::Yes);
  prompter.ExpectYesNo(TKern_form1::kPergunta, shell::Answer::Yes);
  RunKernelChain(w, host);
  prompter.VerifyDone();
  host.VerifyDone();

  const Result r = RunBatch({"kernel", "--tabela", Example("dic_feijao.fdt"), "--variavel", "Prod",
                             "--kernel", "epanechnikov", "--h", "35.5", "--pontos", "40"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, Lf(main.Text()));
  EXPECT_THAT(r.out, HasSubstr("Density kernel estimator"));

  // Without the report only the title is written.
  const Result bare = RunBatch({"kernel", "--tabela", Example("dic_feijao.fdt"), "--variavel",
                                "Prod", "--sem-relatorio"});
  ASSERT_EQ(bare.status, 0) << bare.err;
  EXPECT_EQ(bare.out, "   Kernel estimator  \n\n\n");
}

TEST(KernelBatch, RefusalsExitTwoWithTheWindowsMessage) {
  const std::string t = Example("dic_feijao.fdt");
  struct Case {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"--variavel", "Cultivar"}, "Erro: variável alfanumérica"},
      {{"--variavel", "Prod", "--pontos", "5"}, TKern_densit::kPoucosPontos},
      {{"--variavel", "Prod", "--pontos", "200000"}, TKern_densit::kMuitosPontos},
      {{"--variavel", "Nada"}, "a tabela não tem essa coluna"},
      {{"--variavel", "Prod", "--kernel", "caixa"}, "--kernel \"caixa\""},
      {{"--variavel", "Prod", "--h", "-1"}, "--h \"-1\""},
      {{"--variavel", "Prod", "--largura", "2"}, "argumento não reconhecido"},
      {{}, "falta --variavel"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"kernel", "--tabela", t};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Result r = RunBatch(args);
    EXPECT_EQ(r.status, 2) << c.message;
    EXPECT_THAT(r.err, HasSubstr(c.message));
    EXPECT_EQ(r.out, "");
  }
}

}  // namespace
}  // namespace tolmex::kernel
