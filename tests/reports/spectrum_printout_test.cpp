// The load spectrum's printout says what its verdict says: in each mesh's block the damage line
// shows a step past the static point of a life line as "static (step k)" (never a number a lighter
// spectrum exceeds), the warning beside it names what decides in the words of that line ("D F > 1
// (1/D) !", "D F static (step k) !"), past the endurance end the equivalent torques are the load
// curve's ends, a mesh without torque says so as its views do and a mesh with a "Fatal" message
// names it. A property over the sets the tests hold with seeded spectra made heavier step by step:
// the printed damage never falls, and the words and figures of every block agree.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "drawings/load_spectrum_drawing.h"
#include "foundation/calc_messages.h"
#include "foundation/numeric.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/gear_set.h"
#include "kernel/life.h"
#include "reports/loaded_sets.h"
#include "reports/project_sweep.h"
#include "reports/report_fixture.h"
#include "support/test_support.h"

#ifdef QIR8_BUILT_DATA_DIR
namespace qir8::reports::spectrum_printout_testing {

using foundation::CurrentCalc;
using foundation::Real;
using kernel::Doc;
using testing::LoadSet;
using testing::MeshMessageListed;

// One mesh's block of the printout: its rows (label -> value) and its other lines, as printed.
struct Block {
  bool printed = false;
  std::map<std::string, std::string> rows;  // by symbol: "D F", "T nFeq" ...
  std::vector<std::string> lines;           // lines that are no rows (warnings, notices)
};

std::string Trim(std::string s) {
  s.erase(0, s.find_first_not_of(' '));
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// The blocks of the meshes by name, from "MESH <name>" to the next empty line (rules left out), and
// the lines outside them (a mesh without a block among them) under "".
std::map<std::string, Block> Blocks(const std::vector<std::string>& lines) {
  std::map<std::string, Block> out;
  Block* current = nullptr;
  for (const std::string& line : lines) {
    if (line.rfind("MESH ", 0) == 0) {
      current = &out[line.substr(5)];
      current->printed = true;
      continue;
    }
    if (Trim(line).empty()) {
      current = nullptr;
      continue;
    }
    if (current == nullptr) {
      out[""].lines.push_back(line);
      continue;
    }
    const auto f = testing::Fields(line);
    const bool rule =
        std::none_of(line.begin(), line.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
    if (f.size() >= 4) current->rows[f[1]] = Trim(f[3]);
    else if (!rule) current->lines.push_back(line);
  }
  return out;
}

bool Has(const std::vector<std::string>& lines, const std::string& text) {
  return std::find(lines.begin(), lines.end(), text) != lines.end();
}

class SpectrumPrintout : public testing::ReportTest {
 protected:
  std::map<std::string, Block> PrintedBlocks() {
    return Blocks(TxtLines([] { drawings::PrintSetLoadSpectrumReport(); }));
  }
  static std::string Set(const char* name) { return std::string(testing::kSpectrumSetsFolder) + "/" + name; }
};

// The words of a damage above 1: the bracket is 1/D with two significant digits cut in plain
// decimals, one format whatever its size, never shown as 1; a damage just above 1 shows above 1.
TEST(SpectrumVerdictWords, BracketIsOneOverTheDamageInOneFormat) {
  struct Case {
    double damage;
    const char* shown;    // the damage line's figure
    const char* warning;  // the warning without prefix
  } cases[] = {
      {8.27, "8.27", "D F > 1 (0.12) !"},
      {1.25, "1.25", "D F > 1 (0.80) !"},
      {1.0004, "1.0004", "D F > 1 (0.99) !"},
      {3.6E5, "360000", "D F > 1 (0.0000027) !"},
      {2.2439E8, "224390000", "D F > 1 (0.0000000044) !"},
      {0.52, "0.52", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.damage);
    kernel::PairOperatingRecord o;
    o.DamageF = static_cast<Real>(c.damage);
    EXPECT_EQ(kernel::SpectrumDamageText(o, true), c.shown);
    const auto words = kernel::SpectrumLimitWarnings(o);
    if (c.warning == nullptr) {
      EXPECT_TRUE(words.empty());
    } else {
      ASSERT_EQ(words.size(), 1u);
      EXPECT_EQ(words[0], c.warning);
    }
  }
  // A static step is said as such whatever the damage of the other steps, once, for its kind.
  kernel::PairOperatingRecord o;
  o.DamageH = 0.0084L, o.StaticStepH = 2, o.DamageF = 0.3L;
  EXPECT_EQ(kernel::SpectrumDamageText(o, false), "static (step 2)");
  EXPECT_EQ(kernel::SpectrumLimitWarnings(o), std::vector<std::string>{"D H static (step 2) !"});
}

// A static step prints as such. spectrum-nominal-3e9 (the example, 1,000 cycles then 3E9 at its
// 350 Nm) with its first step raised to 1,600 and to 1,800 Nm: Si-Pi takes 1,600 x 66.111/350 =
// 302.2 Nm, Si's SF 0.4057, x = 2.4649 on the ISO root line of a case-hardened gear from (1E3, 2.5)
// to (3E6, 1.0), slope ln 3000 / ln 2.5 = 8.7378: NL = 3E6 / 2.4649^8.7378 = 1,131 cycles, D F =
// 1,000 / 1,131 = 0.884 (the 3E9 cycles at SF 1.91 endure). At 1,800 Nm (340.0 Nm, SF about 0.36,
// x = 2.8 past the line's static point 2.5, and past T0F = 324.3 Nm) the step breaks the tooth at
// once: the damage line reads "static (step 1)", not the 0 of the steps that are left.
TEST_F(SpectrumPrintout, AStaticStepPrintsAsSuchNeverAsALowerNumber) {
  for (const Real peak : {1600.0L, 1800.0L}) {
    SCOPED_TRACE(static_cast<double>(peak));
    ASSERT_TRUE(LoadSet(Set("spectrum-nominal-3e9.qr8")));
    Doc().GearSetData.StoredLoadSpectrum[1].T = peak;
    kernel::CalcGearSet();
    ASSERT_EQ(CurrentCalc().FatalFlag, 0);
    const auto blocks = PrintedBlocks();
    ASSERT_TRUE(blocks.count("Si-Pi"));
    const Block& b = blocks.at("Si-Pi");
    // The root's words (the flank's verdict at these peaks is its own line's, not held here).
    std::vector<std::string> root;
    for (const std::string& line : b.lines)
      if (line.rfind("Warning: D F", 0) == 0) root.push_back(line);
    if (peak < 1700) {
      EXPECT_NEAR(std::atof(b.rows.at("D F").c_str()), 0.884, 0.005);
      EXPECT_TRUE(root.empty()) << root.front();
    } else {
      EXPECT_EQ(b.rows.at("D F"), "static (step 1)");
      EXPECT_EQ(root, std::vector<std::string>{"Warning: D F static (step 1) ! (Si-Pi)"});
      EXPECT_TRUE(MeshMessageListed("Warning: D F static (step 1) !", kernel::kMeshSiPi));
    }
  }
}

// A reversed step is said where the steps are listed: spectrum-nominal-3e9 with its first step at
// -1,600 Nm prints the notice under the table and Si-Pi's D F as for +1,600 Nm (0.884, worked above);
// the same spectrum at +1,600 Nm prints no notice.
TEST_F(SpectrumPrintout, AReversedStepIsSaidAndCountsAsItsMagnitude) {
  const std::string notice = "reversed steps (Ti < 0) count by their magnitude |Ti|";
  for (const Real peak : {1600.0L, -1600.0L}) {
    SCOPED_TRACE(static_cast<double>(peak));
    ASSERT_TRUE(LoadSet(Set("spectrum-nominal-3e9.qr8")));
    Doc().GearSetData.StoredLoadSpectrum[1].T = peak;
    kernel::CalcGearSet();
    ASSERT_EQ(CurrentCalc().FatalFlag, 0);
    const auto blocks = PrintedBlocks();
    ASSERT_TRUE(blocks.count("Si-Pi"));
    EXPECT_NEAR(std::atof(blocks.at("Si-Pi").rows.at("D F").c_str()), 0.884, 0.005);
    EXPECT_EQ(blocks.count("") && Has(blocks.at("").lines, notice), peak < 0);
  }
}

// The words beside the figures: peaks.qr8's Si-Pi root fails its line with D F 8.27 (worked in
// spectrum_verdict_test.cpp): its block prints D F 8.272 and "Warning: D F > 1 (0.12) ! (Si-Pi)"
// (1/8.27 = 0.121), the set's message list the same words; no block names an equivalent torque
// against a limit (Pi-Pe printed T nHeq 91.3 < T nH 93.6 under "TnHeq>TnH (0.00) !"), and
// spectrum-nominal-3e9's Pe-H (T nHeq 130.0 > T nH 99.1, D H 0.52) is rightly named nothing.
TEST_F(SpectrumPrintout, TheWarningNamesWhatDecidesBesideItsFigure) {
  ASSERT_TRUE(LoadSet(Set("peaks.qr8")));
  kernel::CalcGearSet();
  ASSERT_EQ(CurrentCalc().FatalFlag, 0);
  auto blocks = PrintedBlocks();
  ASSERT_TRUE(blocks.count("Si-Pi"));
  EXPECT_EQ(blocks.at("Si-Pi").rows.at("D F"), "8.272");
  EXPECT_TRUE(Has(blocks.at("Si-Pi").lines, "Warning: D F > 1 (0.12) ! (Si-Pi)"));
  EXPECT_TRUE(MeshMessageListed("Warning: D F > 1 (0.12) !", kernel::kMeshSiPi));
  for (const auto& [mesh, block] : blocks)
    for (const std::string& line : block.lines) EXPECT_EQ(line.find("eq>T"), std::string::npos) << line;

  ASSERT_TRUE(LoadSet(Set("spectrum-nominal-3e9.qr8")));
  kernel::CalcGearSet();
  blocks = PrintedBlocks();
  ASSERT_TRUE(blocks.count("Pe-H"));
  EXPECT_EQ(blocks.at("Pe-H").rows.at("D H"), "0.52");
  EXPECT_TRUE(blocks.at("Pe-H").lines.empty());
}

// Past the endurance end the equivalent torques are the load curve's ends. The example: 1.111E7 of
// its 1.111E8 cycles at T1/2 and more (N eq), past NnF = 3E6 of life row 2 (N0F 1E3, pF 8.738) and
// short of NnH = 5E7 (N0H 1E5, pH 6.611). Si-Pi's T eqF 54.33 Nm: T nFeq = T eqF = 54.33 and T 0Feq
// = 54.33 (3E6/1E3)^(1/8.738) = 54.33 x 2.500 = 135.8 Nm (the line carried on past NnF gave 63.12
// and 157.8). The flank keeps its curve through (N eq, T eqH 53.51): T nHeq = 53.51 (1.111E7/5E7)^
// (1/6.611) = 42.62 Nm. The root's diagram draws its equivalent curve from those ends.
TEST_F(SpectrumPrintout, PastTheEnduranceEndTheEquivalentsAreTheCurvesEnds) {
  LoadExample();
  kernel::CalcGearSet();
  ASSERT_EQ(CurrentCalc().FatalFlag, 0);
  const auto blocks = PrintedBlocks();
  ASSERT_TRUE(blocks.count("Si-Pi"));
  const Block& b = blocks.at("Si-Pi");
  EXPECT_EQ(b.rows.at("T eqF"), "54.33");
  EXPECT_EQ(b.rows.at("T nFeq"), "54.33");
  EXPECT_EQ(b.rows.at("T 0Feq"), "135.8");
  EXPECT_EQ(b.rows.at("T nHeq"), "42.62");
  const auto& g = Doc().GearSet;
  const auto& l = Doc().LifeRecord;
  for (int32_t m = 1; m <= 3; ++m) {
    EXPECT_EQ(g.TnFeq[m], g.TeqF[m]) << m;
    EXPECT_NEAR(static_cast<double>(g.T0Feq[m] / g.TeqF[m]), std::pow(static_cast<double>(l.NnF) / l.N0F, 1 / l.pF),
                1E-9);
  }
}

// A mesh without torque: the example with the ring free and the large sun held (as example-Hfree
// was found): Pe-H carries none (its torque is of rounding size), and its block was one of zeros
// where its views say "Not for a mesh without torque". A mesh with a "Fatal" message: the example
// with a machining allowance q of 3 mm on Pe, past its tooth (q max 0.226 mm): "Fatal  : Sigma F = 0
// ! (Pe-H)" stands in the report, and Pe-H's block, whose figures mean nothing then, names it.
TEST_F(SpectrumPrintout, AMeshWithoutTorqueOrWithAFatalSaysSo) {
  LoadExample();
  Doc().GearSetData.DriveControlled = 4;
  Doc().GearSetData.DriveFree = 3;
  kernel::CalcGearSet();
  ASSERT_EQ(CurrentCalc().FatalFlag, 0);
  auto blocks = PrintedBlocks();
  EXPECT_FALSE(blocks.count("Pe-H"));
  EXPECT_TRUE(Has(blocks[""].lines, "Not for a mesh without torque: Pe-H carries none in this drive. Choose a drive in "
                                   "which it carries load (Edit > Drive) !"));
  for (const char* mesh : {"Si-Pi", "Pi-Pe", "Se-Pe"}) EXPECT_TRUE(blocks.count(mesh)) << mesh;

  LoadExample();
  Doc().GearSet.q[kernel::kMemberPe] = 3;
  kernel::CalcGearSet();
  ASSERT_EQ(CurrentCalc().FatalFlag, 0);
  ASSERT_TRUE(MeshMessageListed("Fatal  : Sigma F = 0 !", kernel::kMeshPeH));
  blocks = PrintedBlocks();
  ASSERT_TRUE(blocks.count("Pe-H"));
  EXPECT_TRUE(Has(blocks.at("Pe-H").lines, "Fatal  : Sigma F = 0 ! (Pe-H)"));
  EXPECT_TRUE(blocks.at("Pe-H").rows.empty());
  // The other meshes keep their figures.
  EXPECT_TRUE(blocks.at("Pi-Pe").rows.count("D F"));
}

// A seeded spectrum of the set's torque TIn: 0 mild (falling steps 1.2 to 0.5 TIn), 1 with peaks
// (two short steps of 2 to 4.5 TIn), 2 a short step far above (6 TIn, past most static points), 3
// one step (0.8 to 2 TIn), 4 with a reversed step (-1 to -3 TIn among mild ones); one factor of 0.6
// to 1.8 on all torques.
std::vector<kernel::LoadSpectrumItem> SeededSpectrum(int kind, Real tIn, std::mt19937_64& rng) {
  auto uniform = [&](Real a, Real b) { return a + (b - a) * std::uniform_real_distribution<double>(0, 1)(rng); };
  auto cycles = [&](Real a, Real b) { return std::round(std::exp(uniform(std::log(a), std::log(b)))); };
  const Real scale = uniform(0.6L, 1.8L);
  std::vector<kernel::LoadSpectrumItem> out;
  if (kind == 3) return {{cycles(1E5L, 1E9L), scale * uniform(0.8L, 2) * tIn}};
  if (kind == 1) {
    std::vector<Real> peaks = {uniform(2, 4.5L), uniform(2, 4.5L)};
    std::sort(peaks.rbegin(), peaks.rend());
    for (Real f : peaks) out.push_back({cycles(50, 5000), scale * f * tIn});
  }
  if (kind == 2) out.push_back({cycles(10, 100), scale * 6 * tIn});
  std::vector<Real> steps = {1.2L, uniform(0.8L, 1.2L), uniform(0.5L, 0.8L)};
  std::sort(steps.rbegin(), steps.rend());
  for (Real f : steps) out.push_back({cycles(1E5L, 5E7L), scale * f * tIn});
  if (kind == 4) out.insert(out.begin() + 1, {cycles(1E3L, 1E5L), -scale * uniform(1, 3) * tIn});
  return out;
}

// The printed damage as a number: a static step above every number.
double PrintedDamage(const std::string& text) {
  return text.rfind("static (step ", 0) == 0 ? INFINITY : std::atof(text.c_str());
}

// Over every project file the tests hold (their own, the saved ones, those that once showed a fault,
// the spectrum sets) with seeded spectra (QIR8_SWEEP_SEED chooses another seed), each made heavier
// three times (torques x 1.3, then x 2, then the cycles x 3): in every block of the printout the
// printed damage never falls as the spectrum gets heavier, and the words agree with the figures: a
// warning "D F > 1 (x) !" exactly when the printed D F exceeds 1, x being 1/D F cut to two digits in
// plain decimals, "D F static (step k) !" exactly when the damage line reads "static (step k)" (the
// same for D H); the set's message list holds the block's words; past the endurance end T nFeq
// prints T eqF. The counts are printed.
TEST_F(SpectrumPrintout, HeavierNeverPrintsLessAndWordsAgreeWithFigures) {
  std::vector<std::string> sets = testing::SpectrumPropertySets();
  const uint64_t seed = testing::SweepSeed();
  std::mt19937_64 rng(seed);
  const std::regex bracket(R"(D ([FH]) > 1 \((0\.\d+|< 0\.000000000001)\) ! \((.+)\))");
  const std::regex atOnce(R"(D ([FH]) static \(step (\d+)\) ! \((.+)\))");
  int spectra = 0, blocks = 0, named = 0, silent = 0, staticSteps = 0, rose = 0;
  struct Load {
    Real torque, cycles;
  };
  const Load loads[] = {{1, 1}, {1.3L, 1}, {2, 1}, {2, 3}};
  for (size_t si = 0; si < sets.size(); ++si) {
    const std::string& set = sets[si];
    for (int kind = 0; kind < 5; ++kind) {
      if (!LoadSet(set) || Doc().GearSetData.TIn == 0) continue;
      const auto items = SeededSpectrum(kind, std::fabs(Doc().GearSetData.TIn), rng);
      const int32_t fromSpectrum = static_cast<int32_t>(rng() % 2);
      // Drawn before the share is taken: the spectra taken are those of the whole sweep, each
      // set's kinds shifted from set to set.
      if (!qir8::testing::SweepTakes(static_cast<size_t>(kind) + si)) continue;
      std::map<std::string, double> before;  // mesh + kind -> printed damage of the lighter load
      for (const Load& load : loads) {
        ASSERT_TRUE(LoadSet(set));
        auto& d = Doc();
        for (size_t i = 0; i < items.size(); ++i)
          d.GearSetData.StoredLoadSpectrum[i + 1] = {load.cycles * items[i].N, load.torque * items[i].T};
        d.PairOperatingData.LoadSpectrumCount = static_cast<int32_t>(items.size());
        if (d.PairOperatingData.LifeRow < 1 || d.PairOperatingData.LifeRow > 4) d.PairOperatingData.LifeRow = 2;
        d.PairOperatingData.KAFromSpectrum = fromSpectrum;
        kernel::CalcGearSet();
        if (CurrentCalc().FatalFlag) break;
        if (load.torque == 1) ++spectra;
        const std::string where = set + " spectrum " + std::to_string(kind) + " load " +
                                  std::to_string(static_cast<double>(load.torque)) + "/" +
                                  std::to_string(static_cast<double>(load.cycles));
        const auto printed = Blocks(TxtLines([] { drawings::PrintLoadSpectrumReport(); }));
        const auto& g = Doc().GearSet;
        const auto& l = Doc().LifeRecord;
        for (const auto& [mesh, block] : printed) {
          if (mesh.empty() || block.rows.empty()) continue;
          int32_t m = 0;
          for (int32_t k = 1; k <= 4; ++k)
            if (mesh == kernel::MeshNames[static_cast<size_t>(k)]) m = k;
          ASSERT_GT(m, 0) << mesh;
          ++blocks;
          // The block's warnings, by kind: "F" / "H" -> the words.
          std::map<std::string, std::string> said;
          for (const std::string& line : block.lines) {
            ASSERT_EQ(line.rfind("Warning: ", 0), 0u) << where << ": " << line;
            const std::string words = line.substr(9);
            std::smatch match;
            const bool damage = std::regex_match(words, match, bracket);
            const bool step = !damage && std::regex_match(words, match, atOnce);
            ASSERT_TRUE(damage || step) << where << ": " << line;
            EXPECT_EQ(match[3].str(), mesh) << where << ": " << line;
            EXPECT_FALSE(said.count(match[1].str())) << where << ": two verdicts for one kind: " << line;
            said[match[1].str()] = words;
            // The set's report lists the same words.
            EXPECT_TRUE(MeshMessageListed(line.substr(0, line.size() - mesh.size() - 3), m)) << where << ": " << line;
          }
          for (const char* kind : {"F", "H"}) {
            const std::string symbol = std::string("D ") + kind;
            ASSERT_TRUE(block.rows.count(symbol)) << where << " " << mesh;
            const std::string shown = block.rows.at(symbol);
            const double value = PrintedDamage(shown);
            const auto words = said.find(kind);
            if (std::isinf(value)) {
              ++staticSteps;
              ASSERT_NE(words, said.end()) << where << " " << mesh << " " << symbol << " " << shown;
              EXPECT_EQ(words->second, symbol + " " + shown + " ! (" + mesh + ")") << where;
            } else if (value > 1) {
              ASSERT_NE(words, said.end()) << where << " " << mesh << " " << symbol << " " << shown;
              std::smatch match;
              ASSERT_TRUE(std::regex_match(words->second, match, bracket)) << where << ": " << words->second;
              // 1/D cut to two digits: within 11 % below 1/D (D printed to three digits).
              const double inverse = std::atof(match[2].str().c_str());
              if (match[2].str()[0] != '<') {
                EXPECT_LE(inverse, 1.006 / value) << where << ": " << words->second << " beside " << shown;
                EXPECT_GE(inverse, 0.89 / value) << where << ": " << words->second << " beside " << shown;
              }
            } else {
              EXPECT_EQ(words, said.end()) << where << " " << mesh << ": " << words->second << " beside " << shown;
            }
            (words != said.end() ? named : silent) += 1;
            // Never less for a heavier spectrum (the figures are rounded alike).
            const std::string key = mesh + " " + symbol;
            if (before.count(key)) {
              EXPECT_GE(value, before[key] * (1 - 1E-9)) << where << " " << key << ": " << shown << " after "
                                                            << before[key];
              if (value > before[key]) ++rose;
            }
            before[key] = value;
          }
          // Past the endurance end the root's equivalent torque is T eqF.
          if (g.Neq[static_cast<size_t>(m)] > l.NnF) {
            EXPECT_EQ(block.rows.at("T nFeq"), block.rows.at("T eqF")) << where;
          }
        }
      }
    }
  }
  if (qir8::testing::SweepShare() != 1) std::printf("one spectrum in %d: ", qir8::testing::SweepShare());
  std::printf("seed %llu: %zu sets, %d spectra x 4 loads, %d blocks, %d damages named (%d static), %d not, "
              "%d rose when heavier\n",
              static_cast<unsigned long long>(seed), sets.size(), spectra, blocks, named, staticSteps, silent, rose);
  EXPECT_GT(named, 0);
  EXPECT_GT(silent, 0);
  EXPECT_GT(staticSteps, 0);
}

}  // namespace qir8::reports::spectrum_printout_testing
#endif
