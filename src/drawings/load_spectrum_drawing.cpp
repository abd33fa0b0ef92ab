#include "drawings/load_spectrum_drawing.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "drawings/mesh_diagrams.h"
#include "foundation/calc_messages.h"
#include "foundation/generic_dialogs.h"
#include "foundation/message_help.h"
#include "foundation/numeric.h"
#include "foundation/number_text.h"
#include "foundation/program_hooks.h"
#include "foundation/program_state.h"
#include "foundation/db_access.h"
#include "foundation/data_file.h"
#include "graphics/aus_tabelle.h"
#include "graphics/cad.h"
#include "graphics/cad_state.h"
#include "graphics/diagram.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/gear_set.h"
#include "kernel/life.h"
#include "kernel/mesh_transfer.h"
#include "kernel/strength.h"
#include "kernel/tooth_thickness.h"
#include "reports/report_engine.h"
#include "reports/report_table.h"

namespace qir8::drawings {

namespace fd = foundation;
using fd::ProgramState;
using fd::CurrentCalc;
using kernel::Doc;

namespace {

constexpr const char* kLifeTable = "qirlife.dbf";

struct CurveValues {
  Real T0, Tn, N0, Nn;
};

int32_t ItemCount() {
  return std::clamp<int32_t>(Doc().PairOperatingData.LoadSpectrumCount, 0, kernel::kLoadSpectrumSize - 1);
}

// The pair's load steps: its items with load changes (an item with N = 0 is no step, as the life
// calculation takes it), by their numbers in the spectrum.
std::vector<int32_t> LoadSteps() {
  std::vector<int32_t> steps;
  for (int32_t i = 1; i <= ItemCount(); ++i)
    if (kernel::IsLoadStep(Doc().PairOperatingData.LoadSpectrumItems[static_cast<size_t>(i)])) steps.push_back(i);
  return steps;
}

bool HasLoadSteps() { return kernel::LoadStepCount(Doc().PairOperatingData.LoadSpectrumItems, ItemCount()) > 0; }

// A value for a drawing or a file: never NaN or infinity.
Real Finite(Real x) { return std::isfinite(x) ? x : 0; }

std::string TorqueLabel(const std::string& name, Real t) {
  return name + fd::TorqueStr(t) + fd::TorqueUnit();
}

// A torque's label just above its line at (x, y) (diagram values): where a line drawn since the
// grid was held back (a step of the spectrum, a curve) or a label placed before runs through it
// there, it moves along its line, a character at a time either way, to the nearest place inside
// the diagram clear of them.
void DrawTorqueLabel(const std::string& text, Real x, Real y) {
  // On a logarithmic axis the diagram places the value's logarithm, as its texts do.
  const uint16_t mode = graphics::GetDiagramAxisMode();
  if (mode == 3 || mode == 4) x = foundation::Log10OrZero(x);
  if (mode == 2 || mode == 3) y = foundation::Log10OrZero(y);
  const Real X0 = graphics::DiagramX(x), Y = graphics::DiagramY(y);
  const Real h = graphics::CadState.CadTextHeight, w = h * graphics::CadState.CadTextWidthRatio;
  const Real width = static_cast<Real>(text.size()) * w, m = 0.25L * h;
  const Real left = graphics::DiagramState.originX, right = left + graphics::DiagramState.width;
  Real best = X0;
  for (int k = 0; k <= 40; ++k) {
    // 0, right, left, two right, two left ...
    const Real X = X0 + w * ((k + 1) / 2) * (k % 2 == 1 ? 1 : -1);
    if (k > 0 && (X < left || X + width > right)) continue;
    // Above its own line, which runs just under the text's foot.
    if (graphics::DiagramLinesThrough(X - m, Y + 0.1L * h, X + width + m, Y + h + m, 1) == 0) {
      best = X;
      break;
    }
  }
  graphics::DiagramKeepTextClear(text, best, Y);
  graphics::CadText(text, best, Y);
}

// One load curve: horizontal at T0 up to N0, the life line T0 / (N / N0)^B in fixed steps up to
// the end of the diagram or Nn (whichever comes first), horizontal at Tn beyond Nn.
void DrawLoadCurve(const CurveValues& c, Real nSum, Real firstTorque, const std::string& name) {
  graphics::DiagramMoveTo(0, c.T0);
  graphics::DiagramLineTo(std::min(c.N0, nSum), c.T0);
  const Real end = std::min(c.Nn, nSum);
  const Real dx = (end - c.N0) / kLoadCurveSteps;
  if (!(dx > 0) || !(c.T0 > 0) || !(c.Tn > 0) || !(c.Nn > c.N0)) return;
  const Real B = std::log(c.T0 / c.Tn) / std::log(c.Nn / c.N0);
  if (!std::isfinite(B)) return;
  for (int k = 1; k <= kLoadCurveSteps; ++k) {
    // The last step lands exactly on the end point.
    const Real x = k == kLoadCurveSteps ? end : c.N0 + k * dx;
    graphics::DiagramLineTo(x, Finite(c.T0 / std::pow(x / c.N0, B)));
  }
  if (c.Nn < nSum) graphics::DiagramLine(c.Nn, c.Tn, nSum, c.Tn);
  if (0.8L * nSum > c.Nn && c.Tn < firstTorque)
    DrawTorqueLabel(TorqueLabel(name, c.Tn), 0.8L * nSum, 1.01L * c.Tn);
}

// Whether the spectrum fails the tooth root (root) or the flank, as the calculation's warning says.
bool SpectrumBeyond(const kernel::PairOperatingRecord& o, bool root) { return kernel::SpectrumFails(o, root); }

// The damage of a spectrum that fails with what decides: "D F 8.27 > 1 !" or "D F static (step 1) !".
std::string DamageVerdict(const kernel::PairOperatingRecord& o, bool root) {
  const bool atOnce = (root ? o.StaticStepF : o.StaticStepH) > 0;
  return std::string(root ? "D F " : "D H ") + kernel::SpectrumDamageText(o, root) + (atOnce ? " !" : " > 1 !");
}

// The life table's path: the DBF directory's copy in any letter case, else the name there.
std::string LifeTablePath() {
  const std::string dir = ProgramState.DbfDir;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(fd::NativePath(dir), ec)) {
    std::string name = entry.path().filename().string();
    for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (name == kLifeTable) return entry.path().string();
  }
  return fd::AddBackslash(dir) + kLifeTable;
}

}  // namespace

Real LoadSpectrumItemTextHeight(int32_t n, Real h, Real maxHeight) {
  if ((n + 1) * 2 * h > maxHeight) return maxHeight / (n + 1) / 2;
  return h;
}

void DrawLoadSpectrumDiagram(uint16_t kind) {
  const auto& o = Doc().PairOperatingData;
  const bool root = kind == kSpectrumRootDiagram;
  const std::vector<int32_t> steps = LoadSteps();
  const Real nSum = Finite(o.Nsum);
  const Real firstTorque = steps.empty() ? 0 : o.LoadSpectrumItems[static_cast<size_t>(steps.front())].T;

  graphics::SetDiagramSize(125, 95);
  graphics::SetDiagramOrigin(18, 10);
  graphics::SetDiagramAxisMode(o.LoadSpectrumLogView ? 4 : 1);
  // The grid is drawn last, clear of the torque labels.
  graphics::DiagramHoldGrid();
  graphics::DrawDiagram(" cycles", "T [" + fd::TorqueUnit() + "]  ",
                        root ? "   load spectrum with load curve tooth root"
                             : "    load spectrum with load curve pitting",
                        0, 0, nSum, fd::TorqueToUnit(1.1L * firstTorque), 2);
  graphics::DiagramScaleLimits(1, fd::TorqueToUnit(1));
  graphics::CadSetTextStyle(2, 0, 2, 1.4L);

  graphics::CadSetLayer(kLayerSpectrumSteps);
  Real a = 0;
  for (const int32_t i : steps) {
    const auto& item = o.LoadSpectrumItems[static_cast<size_t>(i)];
    graphics::DiagramMoveTo(a, item.T);
    graphics::DiagramLineTo(a + item.N, item.T);
    graphics::DiagramLineTo(a + item.N, 0);
    a += item.N;
  }

  const Real tn = o.T[1];
  graphics::CadSetLayer(kLayerNominalTorque);
  graphics::DiagramLine(0, tn, nSum, tn);
  DrawTorqueLabel(TorqueLabel("TN=", tn), 0.8L * nSum, 1.01L * tn);

  const Real teq = root ? o.TeqF : o.TeqH;
  graphics::CadSetLayer(kLayerEquivalentTorque);
  graphics::DiagramLine(0, teq, nSum, teq);
  // A spectrum beyond the gear's life line says so beside its equivalent torque, with the damage
  // that decides, in the words of the calculation's warning.
  const std::string beyond = SpectrumBeyond(o, root) ? "  " + DamageVerdict(o, root) : "";
  DrawTorqueLabel(TorqueLabel(root ? "TeqF=" : "TeqH=", teq) + beyond, 0.6L * nSum, 1.01L * teq);

  const Real n0 = root ? Doc().LifeRecord.N0F : Doc().LifeRecord.N0H;
  const Real nn = root ? Doc().LifeRecord.NnF : Doc().LifeRecord.NnH;
  graphics::CadSetLayer(kLayerLoadCurve);
  DrawLoadCurve({root ? o.T0F : o.T0H, root ? o.TnF : o.TnH, n0, nn}, nSum, firstTorque,
                root ? "TnF=" : "TnH=");
  graphics::CadSetLayer(kLayerEquivalentLoadCurve);
  DrawLoadCurve({root ? o.T0Feq : o.T0Heq, root ? o.TnFeq : o.TnHeq, n0, nn}, nSum, firstTorque,
                root ? "TnFeq=" : "TnHeq=");
  graphics::DiagramDrawGrid();
}

void DrawLoadSpectrumItemTable(Real x, Real y, Real h, Real maxHeight) {
  const auto& o = Doc().PairOperatingData;
  const std::vector<int32_t> steps = LoadSteps();
  const bool millions = o.Nsum > 1000000;
  graphics::TAusTabelle t;
  t.Init(x, y, LoadSpectrumItemTextHeight(static_cast<int32_t>(steps.size()), h, maxHeight), 3, 6, 6, 0, 0, 0, 0,
         " i ", millions ? "N mill." : "N", "T [" + fd::TorqueUnit() + "]");
  for (const int32_t i : steps) {
    const auto& item = o.LoadSpectrumItems[static_cast<size_t>(i)];
    t.AddRow(fd::IntStrRight(i, 2),
             millions ? fd::RealStrFixed(item.N / 1000000, 2, 3) : fd::RealStrFixed(item.N, 7, 0),
             fd::TorqueStrFixed(item.T, 6, 0));
  }
  t.Done();
}

int32_t FirstSpectrumMesh() {
  if (!HasLoadSteps()) return 0;
  const auto& g = kernel::Doc().GearSet;
  for (int32_t m = 1; m <= 4; ++m) {
    if (kernel::MeshCarriesLoad(m) && g.Nsum[static_cast<size_t>(m)] > 0) return m;
  }
  return 0;
}

LoadSpectrumSummary SpectrumSummary() {
  if (!HasLoadSteps()) return {};
  const auto& o = Doc().PairOperatingData;
  // The pair loaded carries the spectrum: its own results.
  if (o.Nsum > 0) return {Finite(o.Nsum), Finite(o.Neq), Finite(o.KAFspectrum), Finite(o.KAHspectrum)};
  // An idle pair (the one a set calculation leaves loaded, for instance): the set's.
  const int32_t m = FirstSpectrumMesh();
  if (m == 0) return {};
  const auto& g = kernel::Doc().GearSet;
  const auto k = static_cast<size_t>(m);
  return {Finite(g.Nsum[k]), Finite(g.Neq[k]), Finite(g.KAFspectrum[k]), Finite(g.KAHspectrum[k])};
}

void DrawLoadSpectrumSummary(Real x, Real y, Real h) {
  const LoadSpectrumSummary s = SpectrumSummary();
  graphics::TAusTabelle t;
  t.Init(x, y, h, 5, 6, 0, 0, 0, 0, 0, "load spectrum", "");
  t.AddRow("N sum", fd::RealStrSciDec(s.Nsum, 2));
  t.AddRow("N eq", fd::RealStrSciDec(s.Neq, 2));
  t.AddRow("KA F", fd::RealStrFixed(s.KAF, 4, 2));
  t.AddRow("KA H", fd::RealStrFixed(s.KAH, 4, 2));
  t.Done();
}

void DrawLoadSpectrumTorqueTable(Real x, Real y, Real h) {
  const auto& o = Doc().PairOperatingData;
  graphics::TAusTabelle t;
  t.Init(x, y, h, 6, 3, 6, 0, 0, 0, 0, "load spectrum", "", "");
  const std::string unit = fd::TorqueUnit();
  const std::pair<const char*, Real> rows[] = {
      {"T N", o.T[1]},     {"T eqF", o.TeqF},   {"T eqH", o.TeqH},   {"T nF", o.TnF},
      {"T nH", o.TnH},     {"T 0F", o.T0F},     {"T 0H", o.T0H},     {"T nFeq", o.TnFeq},
      {"T nHeq", o.TnHeq}, {"T 0Feq", o.T0Feq}, {"T 0Heq", o.T0Heq},
  };
  for (const auto& [label, value] : rows) t.AddRow(label, unit, fd::TorqueStr(value));
  // Miner's damage on the gears' own life lines decides, not the torques above: each under them,
  // with what a failing one passes ("8.27 > 1 !", "static (step 1) !").
  for (const bool root : {true, false}) {
    const bool atOnce = (root ? o.StaticStepF : o.StaticStepH) > 0;
    const std::string verdict = !SpectrumBeyond(o, root) ? "" : atOnce ? " !" : " > 1 !";
    t.AddRowSpan23(root ? "D F" : "D H", kernel::SpectrumDamageText(o, root) + verdict);
  }
  t.Done();
}

void DrawLifeParameterTable(Real x, Real y, Real h) {
  const auto& l = Doc().LifeRecord;
  graphics::TAusTabelle t;
  t.Init(x, y, h, 7, 8, 0, 0, 0, 0, 0, l.MaterialClassText, "");
  t.AddRow("N0F", fd::RealStrSci(l.N0F));
  t.AddRow("NnF", fd::RealStrSci(l.NnF));
  t.AddRow("p F", fd::RealStr(l.pF));
  t.AddRow("N0H", fd::RealStrSci(l.N0H));
  t.AddRow("NnH", fd::RealStrSci(l.NnH));
  t.AddRow("p H", fd::RealStr(l.pH));
  t.Done();
}

void DrawLoadSpectrum(uint16_t kind, uint16_t device) {
  const auto& o = Doc().PairOperatingData;
  // A set calculation that stopped formed no spectrum of this mesh: what the pair holds is an
  // earlier calculation's. Its messages say why.
  if (CurrentCalc().FatalFlag) {
    fd::ShowCalcMessages();
    return;
  }
  if (!HasLoadSteps()) {
    fd::ShowErrorIfEnabled("no load spectrum defined");
    return;
  }
  // A mesh of a gear without teeth is not rated, as its safety and life views say.
  if (kernel::PairToothMissing()) {
    RefuseUnratedPair(device);
    return;
  }
  if (o.T[1] == 0 || !kernel::PairCarriesLoad()) {
    RefuseUnloadedPair(device);
    return;
  }
  if (o.T0F == 0 || o.T0H == 0) {
    fd::ShowErrorIfEnabled("error at load spectrum");
    return;
  }
  graphics::CadBeginOutput(device);
  if (CurrentCalc().AbortFlag) return;
  graphics::CadBeginDrawingStd();
  graphics::CadTables(2);
  if (kind == kSpectrumSheet) {
    graphics::CadBeginBlocks();
    graphics::CadBeginBlock("lkf");
    DrawLoadSpectrumDiagram(kSpectrumRootDiagram);
    graphics::CadEndBlock();
    graphics::CadBeginBlock("lkh");
    DrawLoadSpectrumDiagram(kSpectrumPittingDiagram);
    graphics::CadEndBlock();
    graphics::CadEndSection();
  }
  do {
    graphics::CadBeginEntities();
    switch (kind) {
      case kSpectrumRootDiagram:
      case kSpectrumPittingDiagram:
        DrawLoadSpectrumDiagram(kind);
        break;
      case kSpectrumItemTable:
        DrawLoadSpectrumItemTable(0, 100, 3.5L, 100);
        break;
      case kSpectrumSummaryTable:
        DrawLoadSpectrumSummary(0, 100, 3.5L);
        break;
      case kSpectrumTorqueTable:
        DrawLoadSpectrumTorqueTable(0, 100, 3.5L);
        break;
      case kSpectrumLifeTable:
        DrawLifeParameterTable(0, 100, 3.5L);
        break;
      case kSpectrumSheet:
        graphics::CadInsert("lkf", 0, 2, 0, 0.5L, 0.5L);
        graphics::CadInsert("lkh", 0, 62, 0, 0.5L, 0.5L);
        DrawLoadSpectrumItemTable(124, 118, 1.8L, 116);
        DrawLoadSpectrumSummary(90, 118, 1.8L);
        DrawLoadSpectrumTorqueTable(90, 50, 1.8L);
        DrawLifeParameterTable(90, 86, 1.8L);
        break;
      default:
        break;
    }
    graphics::CadEndSection();
  } while (!graphics::CadLastPass());
  graphics::CadEndOutput();
  fd::ResetCursor();
}

void OutputLoadSpectrum(uint16_t kind, uint16_t device) {
  if (!HasLoadSteps()) {
    ProgramState.ErrorBoxSwitch = 1;
    fd::ShowErrorIfEnabled("no load spectrum defined");
    return;
  }
  uint16_t choice = kind;
  if (kind == 0) {
    ProgramState.ItemText[1] = "Text";
    ProgramState.ItemText[2] = "diagram of tooth root stress";
    ProgramState.ItemText[3] = "diagram of pitting";
    fd::SetHelpNumber(6500);
    if (ProgramState.OutputChoice == 0 || ProgramState.OutputChoice > 3) ProgramState.OutputChoice = 1;
    choice = ProgramState.OutputChoice;
    fd::ChooseItem("output", 3, &choice);
    if (CurrentCalc().AbortFlag) return;
  }
  switch (choice) {
    case 1:
      PrintLoadSpectrumReport();
      break;
    case 2:
      DrawLoadSpectrum(kSpectrumRootDiagram, device);
      break;
    case 3:
      DrawLoadSpectrum(kSpectrumPittingDiagram, device);
      break;
    default:
      break;
  }
  // The next question proposes the next output.
  if (kind == 0) ProgramState.OutputChoice = static_cast<uint16_t>(choice % 3 + 1);
}

namespace {

// The "Fatal" messages of a mesh in a set's message list (those ending with the mesh's name).
std::vector<std::string> MeshFatalMessages(const fd::CalcMessageListRecord& list, const std::string& mesh) {
  std::vector<std::string> out;
  const std::string end = " (" + mesh + ")";
  for (int i = 1; i <= list.Count && i < static_cast<int>(list.Texts.size()); ++i) {
    const std::string& text = list.Texts[static_cast<size_t>(i)];
    if (list.Severities[static_cast<size_t>(i)] == fd::MessageSeverity::Fatal && text.ends_with(end))
      out.push_back(text);
  }
  return out;
}

// The printout; setMessages: the message list of the set calculation whose meshes it prints.
void PrintSpectrumReport(const fd::CalcMessageListRecord& setMessages) {
  namespace rp = reports;
  const auto& o = Doc().PairOperatingData;
  const auto& texts = kernel::Doc().PairDrawingTexts;
  std::string line1, line2;
  rp::FormatNameNumberLine(texts.zname[1], texts.znr[1], &line1);
  rp::FormatNameNumberLine(texts.zname[2], texts.znr[2], &line2);
  rp::ReportSetHeader(ProgramState.ProductName + "  load spectrum (Niemann/Winter)", line1, line2,
                      foundation::CurrentProject().CommentLines[1], foundation::CurrentProject().CommentLines[2], 0);
  rp::ReportSetColumns("", "symbol", "unit", "", "");
  rp::ReportOpen(rp::kDeviceConfigured, foundation::CurrentProject().CurrentFileName);
  if (CurrentCalc().AbortFlag) return;
  rp::ReportRewrite();
  if (CurrentCalc().AbortFlag) {
    rp::ReportStop();
    return;
  }

  // Without a readable life table the printout stays empty.
  fd::CheckFileReadable(LifeTablePath());
  bool body = !CurrentCalc().AbortFlag;
  CurrentCalc().AbortFlag = 0;
  if (body) {
    fd::DbOpen(kLifeTable);
    if (!CurrentCalc().AbortFlag) {
      fd::DbGo(o.LifeRow);
      kernel::ReadLifeRow();
      fd::DbClose();
    }
    body = !CurrentCalc().AbortFlag;
    CurrentCalc().AbortFlag = 0;
  }
  if (body) {
    rp::ReportPageHeader(0, 1);
    if (CurrentCalc().AbortFlag) {
      rp::ReportStop();
      return;
    }
    const auto& l = Doc().LifeRecord;
    rp::ReportLine("");
    rp::ReportLine("MATERIAL LIFE EXPECTATION PARAMETERS");
    rp::ReportLine(rp::ReportDoubleRule());
    rp::ReportLine("material class: " + l.MaterialClassText);
    rp::ReportLine(rp::ReportThinRule());
    rp::ReportRow1("tooth root lifetime const.", "N0F", "LW", fd::RealStrSci(l.N0F));
    rp::ReportRow1("tooth root lifetime const.", "NnF", "LW", fd::RealStrSci(l.NnF));
    rp::ReportRow1("tooth root lifetime exponent", "p F", "", fd::RealStr(l.pF));
    rp::ReportRow1("pitting lifetime const.", "N0H", "LW", fd::RealStrSci(l.N0H));
    rp::ReportRow1("pitting lifetime const.", "NnH", "LW", fd::RealStrSci(l.NnH));
    rp::ReportRow1("pitting lifetime exponent", "p H", "", fd::RealStr(l.pH));

    rp::ReportLine("");
    rp::ReportLine("LOAD SPECTRUM");
    rp::TReportTable table;
    table.Init(5, 20, 20, 0, 0, 0, 0, " i ", "delta Ni [Mill.LW]", "Ti [Nm]", "", "", "", "");
    for (const int32_t i : LoadSteps()) {
      const auto& item = o.LoadSpectrumItems[static_cast<size_t>(i)];
      table.AddRow(fd::IntStrRight(i, 2), fd::RealStrFixed(item.N / 1000000, 11, 6),
                   fd::RealStr(item.T), "", "", "", "");
    }
    table.Done();
    // A negative torque is a load on the other flanks: it counts by its magnitude, and the reader of
    // the table above is told so.
    if (kernel::HasReversedSteps(o.LoadSpectrumItems, o.LoadSpectrumCount))
      rp::ReportLine("reversed steps (Ti < 0) count by their magnitude |Ti|");

    const LoadSpectrumSummary summary = SpectrumSummary();
    rp::ReportLine("");
    rp::ReportRow1("sum of load changes", "N sum", "", fd::RealStrSci(summary.Nsum));
    rp::ReportRow1("equiv.number of load cycles", "N eq", "", fd::RealStrSci(summary.Neq));
    rp::ReportRow1("application factor tooth break", "KA F", "", fd::RealStrFixed(summary.KAF, 4, 2));
    rp::ReportRow1("application factor pitting", "KA H", "", fd::RealStrFixed(summary.KAH, 4, 2));
    rp::ReportRow1("nominal torque", "T N", "Nm", fd::RealStr(kernel::Doc().GearSetData.TIn));
    // Each mesh's equivalent torques, limits and verdict together, under the mesh's name.
    const auto& g = kernel::Doc().GearSet;
    for (int32_t m = 1; m <= 4; ++m) {
      const auto k = static_cast<size_t>(m);
      const std::string name = kernel::MeshNames[k];
      rp::ReportLine("");
      // A mesh without torque (an idle member's, a torque of rounding size) says so as its views
      // do, whatever its pair's evaluation left behind.
      if (!kernel::MeshCarriesLoad(m)) {
        rp::ReportLine(UnloadedMeshNotice(name));
        continue;
      }
      if (!(g.Nsum[k] > 0)) {
        rp::ReportLine(name + ": no load spectrum (no torque or no tooth in this mesh)");
        continue;
      }
      rp::ReportLine("MESH " + name);
      rp::ReportLine(rp::ReportThinRule());
      // A "Fatal" message of the mesh (a machining allowance past the tooth, say) leaves its
      // figures without meaning: the block names the message in place of them.
      if (const auto fatal = MeshFatalMessages(setMessages, name); !fatal.empty()) {
        for (const std::string& text : fatal) rp::ReportLine(text);
        rp::ReportLine("no life under the load spectrum for this mesh while the message stands");
        continue;
      }
      rp::ReportRow1("equival.torque tooth root", "T eqF", "Nm", fd::RealStr(g.TeqF[k]));
      rp::ReportRow1("equival.torque pitting", "T eqH", "Nm", fd::RealStr(g.TeqH[k]));
      rp::ReportRow1("limit fatigue str. tooth root", "T nF", "Nm", fd::RealStr(g.TnF[k]));
      rp::ReportRow1("limit fatigue str. pitting", "T nH", "Nm", fd::RealStr(g.TnH[k]));
      rp::ReportRow1("limit breakage tooth root", "T 0F", "Nm", fd::RealStr(g.T0F[k]));
      rp::ReportRow1("limit breakage pitting", "T 0H", "Nm", fd::RealStr(g.T0H[k]));
      rp::ReportRow1("Eq.limit fatigue str. tooth root", "T nFeq", "Nm", fd::RealStr(g.TnFeq[k]));
      rp::ReportRow1("Eq.limit fatigue str. pitting", "T nHeq", "Nm", fd::RealStr(g.TnHeq[k]));
      rp::ReportRow1("Eq.limit breakage tooth root", "T 0Feq", "Nm", fd::RealStr(g.T0Feq[k]));
      rp::ReportRow1("Eq.limit breakage pitting", "T 0Heq", "Nm", fd::RealStr(g.T0Heq[k]));
      // Miner's damage decides; a step past the static point of a line shows as such, never as a
      // number a lighter spectrum could exceed.
      kernel::PairOperatingRecord verdict;
      verdict.DamageF = g.DamageF[k], verdict.DamageH = g.DamageH[k];
      verdict.StaticStepF = g.StaticStepF[k], verdict.StaticStepH = g.StaticStepH[k];
      rp::ReportRow1("Miner damage tooth root", "D F", "", kernel::SpectrumDamageText(verdict, true));
      rp::ReportRow1("Miner damage pitting", "D H", "", kernel::SpectrumDamageText(verdict, false));
      // The mesh's spectrum beyond its life lines, in the words of the calculation's warning.
      for (const std::string& text : kernel::SpectrumLimitWarnings(verdict))
        rp::ReportLine(std::string(fd::MessagePrefix(fd::MessageSeverity::Warning)) + text + " (" + name + ")");
    }
    rp::ReportPageEnd();
  }
  rp::ReportClose();
  fd::ResetCursor();
}

}  // namespace

void PrintLoadSpectrumReport() {
  const fd::CalcMessageListRecord messages = CurrentCalc().CalcMessageList;
  PrintSpectrumReport(messages);
}

void PrintSetLoadSpectrumReport() {
  if (CurrentCalc().FatalFlag) {
    fd::ShowCalcMessages();
    return;
  }
  const int32_t mesh = FirstSpectrumMesh();
  if (mesh == 0) {
    ProgramState.ErrorBoxSwitch = 1;
    fd::ShowErrorIfEnabled(!HasLoadSteps() ? "no load spectrum defined" : "error at load spectrum");
    return;
  }
  // Printed from a copy: the set's records and message list stay the set calculation's.
  kernel::Document copy = kernel::Doc();
  const kernel::DocumentScope scope(copy);
  // The meshes' blocks name the set calculation's messages, not those of the mesh recalculated.
  const fd::CalcMessageListRecord setMessages = copy.CalcMessageList;
  kernel::RecalcMesh(mesh);
  PrintSpectrumReport(setMessages);
}

}  // namespace qir8::drawings
