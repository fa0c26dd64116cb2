/*
 * Runs one means comparison test, chosen by its code, and writes its block to the report.
 * RunMeansTest may first sort the means in place, then dispatches on the code. Tukey, Bonferroni,
 * LSD and Waller-Duncan share one path that computes a single DMS and groups the means by it. SNK
 * computes a DMS for each range size through a callback that GruposSNK calls, and Scott-Knott
 * groups the means directly from the error line. Each path prints its own header and then the
 * shared means table, returning the groups and the DMS values.
 */
#include <string>

#include "anova/means/means_tests.h"
#include "anova/means/print_blocks.h"
#include "shell/format.h"

namespace tolmex::anova {

namespace {

constexpr std::string_view kCrLf = "\r\n";

// The default branch also gives the Waller-Duncan title. It is only reached from TesteAgrupa,
// which receives just these four codes.
std::string Titulo(std::int32_t code) {
  switch (code) {
    case kTukey: return "   Teste Tukey para a FV ";
    case kBonferroni: return "   Teste t (Bonferroni) para a FV ";
    case kLSD: return "   Teste t (LSD) para a FV ";
    default: return "   Teste Waller-Duncan para a FV ";
  }
}

// Header of Tukey, Bonferroni, LSD and Waller-Duncan.
void ImprimeCabecalhoAgrupa(const MeansTestInput& in, double dms, double alpha, double t_waller,
                            shell::Report& out) {
  const std::string& rule = RegraMedias();
  std::string text = rule;
  text += kCrLf;
  // In the splitting the Waller-Duncan title line is left empty.
  if (!(in.code == kWallerDuncan && in.titles == TitleStyle::Splitting)) text += Titulo(in.code) + in.name;
  text += kCrLf;
  text += rule;
  text += "\r\n\r\n\r\n";
  text += "DMS: " + shell::FormatGeneral(dms);
  // Waller-Duncan shows its K and its critical t in place of the significance level, because its
  // DMS comes from t_waller and not from alpha.
  if (in.code == kWallerDuncan) {
    text += "  K: " + shell::FormatGeneral(in.k_waller);
    text += kCrLf;
    text += "t crítico: " + shell::FormatGeneral(t_waller);
  } else {
    text += "  NMS: " + shell::FormatGeneral(alpha);
  }
  text += kCrLf;
  text += rule;
  text += "\r\n\r\n\r\n";
  out.AppendText(text);
}

MeansTestOutcome TesteAgrupa(const MeansTestInput& in, const std::vector<LevelMean>& means,
                             double r, SignificanceRefs st, shell::Report& out) {
  const auto k = static_cast<std::int32_t>(means.size());
  MeansTestOutcome res;
  // Every test on this path takes its level from NivelAgrupa except Tukey. Tukey uses NivelTukey
  // and also writes the result back to op_alpha.
  double alpha = NivelAgrupa(st.op_alpha);
  if (in.code == kTukey) {
    alpha = NivelTukey(st.op_alpha);
    st.op_alpha = alpha;
  }
  st.alpha = alpha;
  switch (in.code) {
    case kTukey: res.dms = DmsTukey(alpha, in.error, r, k); break;
    case kWallerDuncan:
      // The critical t is only recomputed when the error has degrees of freedom. Otherwise the
      // t_waller carried in st is used as it came.
      if (in.error.gl > 0) st.t_waller = TWallerMedias(in.k_waller, k, in.error, in.fc);
      res.dms = DmsWaller(st.t_waller, in.error, r);
      break;
    case kBonferroni: res.dms = DmsBonferroni(alpha, in.error, r, k); break;
    default: res.dms = DmsLSD(alpha, in.error, r); break;
  }
  // Groups are formed over the means in the order received, so the positions in the groups match
  // the rows printed next.
  res.groups = AgrupaMedias(means, res.dms);
  ImprimeCabecalhoAgrupa(in, res.dms, alpha, st.t_waller, out);
  // With only_own_group false, each group keeps a fixed column in the table.
  ImprimeTabelaMedias(out, means, r, in.error, res.groups, false, in.adjusted);
  return res;
}

MeansTestOutcome TesteSNK(const MeansTestInput& in, const std::vector<LevelMean>& means,
                          double r, SignificanceRefs st, shell::Report& out) {
  MeansTestOutcome res;
  const double alpha = NivelSNK(st.op_alpha);
  st.alpha = alpha;
  // Both the level used and the option are overwritten with the SNK level.
  st.op_alpha = alpha;
  const std::string& rule = RegraMedias();
  std::string head = rule;
  head += kCrLf;
  if (in.titles == TitleStyle::MainEffect) {
    head += "Teste SNK para a FV " + in.name;
    head += kCrLf;
  }
  head += "Médias                DMS ";
  head += kCrLf;
  head += "  NMS: " + shell::FormatGeneral(alpha);
  head += kCrLf;
  head += rule;
  head += kCrLf;
  out.AppendText(head);
  // GruposSNK calls this with a range size s. Each call computes the Tukey DMS for s means,
  // appends it to dms_snk in call order, and prints an "s DMS" row. The DMS table is therefore
  // written between the header and the closing rule, in the order the grouping asks for sizes.
  res.groups = GruposSNK(means, [&](std::int32_t s) {
    const double dms = DmsTukey(alpha, in.error, r, s);
    res.dms_snk.push_back(dms);
    out.AppendText(std::to_string(s) + "          " + shell::FormatGeneral(dms) + "\r\n");
    return dms;
  });
  out.AppendText(rule + "\r\n");
  ImprimeTabelaMedias(out, means, r, in.error, res.groups, false, in.adjusted);
  return res;
}

MeansTestOutcome TesteScottKnott(const MeansTestInput& in, const std::vector<LevelMean>& means,
                                 double r, SignificanceRefs st, shell::Report& out) {
  const std::string& rule = RegraMedias();
  std::string head = rule;
  head += kCrLf;
  if (in.titles == TitleStyle::MainEffect) {
    head += "Teste Scott-Knott (1974) para a FV " + in.name;
    head += kCrLf;
  }
  head += rule;
  head += kCrLf;
  out.AppendText(head);
  const double alpha = NivelScottKnott(st.op_alpha);
  st.alpha = alpha;
  MeansTestOutcome res;
  // Scott-Knott needs no DMS; the groups come from the means, the level, the error line and r.
  res.groups = GruposScottKnott(means, alpha, in.error, r);
  // Here the significance level is printed after grouping, below the title, unlike the other tests
  // where it goes in the header.
  out.AppendText("\r\n  NMS: " + shell::FormatGeneral(alpha) + "\r\n" + rule + "\r\n\r\n\r\n");
  // With only_own_group true, each row lists only the groups that contain it, without blank
  // placeholders.
  ImprimeTabelaMedias(out, means, r, in.error, res.groups, true, in.adjusted);
  return res;
}

}  // namespace

MeansTestOutcome RunMeansTest(const MeansTestInput& in, std::vector<LevelMean>& means, double r,
                              SignificanceRefs st, shell::Report& out) {
  // Sorting changes the caller's vector, so later users of the same means see them in the tested
  // order.
  if (SortsMeans(in.code)) OrdenaMedias(means);
  switch (in.code) {
    case kTukey:
    case kBonferroni:
    case kLSD:
    case kWallerDuncan: return TesteAgrupa(in, means, r, st, out);
    case kSNK: return TesteSNK(in, means, r, st, out);
    case kScottKnott: return TesteScottKnott(in, means, r, st, out);
    // An unknown code prints nothing and returns an empty outcome.
    default: return {};
  }
}

}  // namespace tolmex::anova
