#include "kernel/life.h"

#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <string_view>

#include "foundation/bundled_data.h"
#include "foundation/calc_messages.h"
#include "foundation/db_access.h"
#include "foundation/data_file.h"
#include "foundation/generic_dialogs.h"
#include "foundation/numeric.h"
#include "foundation/number_text.h"
#include "foundation/program_state.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/strength.h"
#include "kernel/table_reads.h"

namespace qir8::kernel {

namespace fd = qir8::foundation;

namespace {

constexpr const char* kLifeTable = "qirlife.dbf";

// Cycles on a DIN life line through (Nb/ratio, za) and (nb, 1) for the overload f = 1/S:
// nb / f^(1/k) with k = ln(za/zLvR)/ln(ratio). The line starts at its static point (nb/ratio
// cycles, f = za/zLvR: the lubricant, speed and roughness factors are 1 there, while S is rated
// with their endurance value zLvR); a greater overload fails at once, the line is not carried on
// below those cycles. A flat or rising line (k <= 0: static strength no higher than the endurance
// strength) means failure at once for any overload.
Real DinFlankLine(Real nb, Real za, Real ratio, Real f, Real zLvR) {
  Real k = std::log(fd::DivideChecked("", za, zLvR)) / std::log(ratio);
  if (k < 1E-6L) return 0;
  if (zLvR > 0 && f > za / zLvR) return 0;
  return nb / fd::PowerChecked({fd::MessageSeverity::Error, "LtH"}, f, 1 / k);
}

struct LinePoint {
  Real n;
  Real z;
};

// Cycles on a life line of straight log-log segments for the factor x = 1/S. The segment from
// (Na, xa) to (Nb, xb) serves xb < x <= xa (the segment inclusiveSegment also x = xb); above the
// first point the result is 0. Each segment runs through its two points.
Real SegmentedLine(const LinePoint* pts, int count, Real x, int inclusiveSegment) {
  if (x > pts[0].z) return 0;
  for (int s = 0; s + 1 < count; ++s) {
    const LinePoint& a = pts[s];
    const LinePoint& b = pts[s + 1];
    const bool inside = (s == inclusiveSegment) ? (x >= b.z && x <= a.z) : (x > b.z && x <= a.z);
    if (!inside) continue;
    const Real den = std::log(fd::DivideChecked("", a.z, b.z));
    if (std::fabs(den) < 1E-12L) return 0;  // flat segment: any overload fails at once
    return b.n / fd::PowerChecked({fd::MessageSeverity::Error, "qirrech4: Ylog"}, x / b.z, std::log(b.n / a.n) / den);
  }
  return kEnduranceCycles;
}

// The flank line's points (cycles, ZNT) in terms of x = 1/SH, SH being rated with ZL·Zv·ZR at
// their endurance value zLvR: from the static point (where the lubricant, speed and roughness
// factors are 1) to the knee (ZNT = 1, where they take their value) their share grows on a
// straight log-log line; from the knee on they keep it, so x = ZNT there. A product that is not
// positive (no rating formed it) leaves the line as the life factors give it.
template <size_t Count>
std::array<LinePoint, Count> FlankPoints(const LinePoint (&zn)[Count], Real zLvR) {
  if (!(zLvR > 0)) zLvR = 1;
  size_t knee = Count - 1;
  for (size_t i = 0; i < Count; ++i)
    if (zn[i].z == 1) knee = i;
  std::array<LinePoint, Count> out{};
  const Real span = std::log(zn[knee].n / zn[0].n);
  for (size_t i = 0; i < Count; ++i) {
    // ZL·Zv·ZR at this point relative to their endurance value: zLvR^(share - 1), the share growing
    // with log N from 0 at the static point to 1 at the knee.
    const Real share = i >= knee ? Real{1} : std::log(zn[i].n / zn[0].n) / span;
    out[i] = {zn[i].n, zn[i].z * std::pow(zLvR, share - 1)};
  }
  return out;
}

// The life table of the DBF directory, its name matched without regard to case, else the bundled
// one; empty when neither is there.
std::string FindLifeTable() { return fd::ResolveDbfFile(kLifeTable); }

// The columns the evaluation reads, by position: a table whose columns are named otherwise holds
// other values there.
constexpr std::array<const char*, 7> kLifeColumns = {"CLASS", "N0F", "NNF", "PF", "N0H", "NNH", "PH"};

// The first column of the open life table that is not where the evaluation reads it; empty when
// all are.
std::string MisplacedLifeColumn() {
  for (size_t i = 0; i < kLifeColumns.size(); ++i) {
    std::string name;
    fd::DbFieldName(static_cast<int>(i + 1), &name);
    for (char& c : name) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    if (name != kLifeColumns[i]) return kLifeColumns[i];
  }
  return {};
}

Real SpectrumPower(Real base, Real exponent) { return fd::PowerChecked({fd::MessageSeverity::Error, "Lastkoll."}, base, exponent); }

// The load-spectrum results of the current pair, the mean torque factor last.
std::array<Real*, 19> SpectrumResults(PairOperatingRecord& o) {
  return {&o.Nsum,    &o.Neq,     &o.KAFspectrum, &o.KAHspectrum, &o.TeqF,  &o.TeqH,  &o.TnF,
          &o.TnH,     &o.T0F,     &o.T0H,         &o.TnFeq,       &o.TnHeq, &o.T0Feq, &o.T0Heq,
          &o.DamageF, &o.DamageH, &o.StaticStepF, &o.StaticStepH, &o.MeanTorqueFactor};
}

// Results that are not formed are 0 (the mean torque factor 1, which leaves a set torque as it
// is), so that nothing of an earlier mesh or evaluation stands in for them.
void ClearSpectrumResults(PairOperatingRecord& o) {
  for (Real* r : SpectrumResults(o)) *r = 0;
  o.MeanTorqueFactor = 1;
}

// A life-table row describes two life lines only with positive cycle numbers and exponents.
bool LifeRowUsable(const QIRLIFE_Record& r) {
  return r.N0F > 0 && r.NnF > 0 && r.pF > 0 && r.N0H > 0 && r.NnH > 0 && r.pH > 0;
}

}  // namespace

void ClearLoadSpectrumResults() { ClearSpectrumResults(Doc().PairOperatingData); }

bool HasReversedSteps(const LoadSpectrum& items, int32_t count) {
  for (int32_t i = 1; i <= count && i < kLoadSpectrumSize; ++i)
    if (IsLoadStep(items[static_cast<size_t>(i)]) && items[static_cast<size_t>(i)].T < 0) return true;
  return false;
}

bool SetSpectrumHasReversedSteps() {
  return HasReversedSteps(Doc().GearSetData.StoredLoadSpectrum, Doc().PairOperatingData.LoadSpectrumCount);
}

Real HoursFromCycles(Real nl, Real n, Real e) {
  if (n == 0) return 0;
  Real h = nl / (std::fabs(n) * 60);
  if (e > 1) h /= e;
  return h;
}

Real FlankCyclesDin(uint16_t heatTreatment, uint16_t materialClass, int kind, Real sh, Real zLvR) {
  if (sh >= 1) return kEnduranceCycles;
  const Real f = 1 / sh;
  Real limit;
  Real nl1;
  Real nl2;
  if (heatTreatment == 7) {
    limit = 1.1L;
    nl1 = nl2 = DinFlankLine(2E6L, 1.1L, 20, f, zLvR);
  } else if (materialClass == 6 || heatTreatment == 5 || heatTreatment == 6) {
    limit = 1.3L;
    nl1 = nl2 = DinFlankLine(2E6L, 1.3L, 20, f, zLvR);
  } else if (materialClass == 8) {
    limit = 1.1L;
    nl1 = nl2 = 0;
  } else {
    limit = 1.6L;
    nl1 = DinFlankLine(5E7L, 1.6L, 500, f, zLvR);
    nl2 = f <= 1.3L ? DinFlankLine(1E9L, 1.6L, 5000, f, zLvR) : DinFlankLine(3E8L, 1.6L, 500, f, zLvR);
  }
  if (f > limit) fd::AddCalcMessage(fd::MessageSeverity::Error, "Pitting");
  return kind == 2 ? nl2 : nl1;
}

Real FlankCyclesIso(uint16_t heatTreatment, uint16_t materialClass, int kind, Real sh, Real zLvR) {
  if (sh >= 1 / 0.85L) return kEnduranceCycles;
  const Real x = 1 / sh;
  static const LinePoint kNitro[] = {{1E5L, 1.1L}, {2E6L, 1.0L}, {1E10L, 0.85L}};
  static const LinePoint kNitrided[] = {{1E5L, 1.3L}, {2E6L, 1.0L}, {1E10L, 0.85L}};
  static const LinePoint kPitting[] = {{1E5L, 1.6L}, {5E7L, 1.0L}, {1E10L, 0.85L}};
  static const LinePoint kExtreme[] = {{6E5L, 1.6L}, {1E7L, 1.3L}, {1E9L, 1.0L}, {1E10L, 0.85L}};
  if (heatTreatment == 7) return SegmentedLine(FlankPoints(kNitro, zLvR).data(), 3, x, -1);
  if (materialClass == 5 || materialClass == 6 || heatTreatment == 5 || heatTreatment == 6) {
    return SegmentedLine(FlankPoints(kNitrided, zLvR).data(), 3, x, -1);
  }
  if (kind == 2) return SegmentedLine(FlankPoints(kExtreme, zLvR).data(), 4, x, 1);
  return SegmentedLine(FlankPoints(kPitting, zLvR).data(), 3, x, -1);
}

Real RootCyclesDin(uint16_t heatTreatment, uint16_t materialClass, Real sf) {
  if (sf >= 1) return kEnduranceCycles;
  const Real f = 1 / sf;
  Real limit;
  Real q;
  // The line's static point: 1E4 cycles for through-hardened and structural steel, 1E3 for the
  // hardened ones (there YNT reaches 2.5, 2.5, 1.6 and 1.1); fewer cycles are failure at once.
  Real staticCycles = 1E3L;
  if (heatTreatment == 7) {
    limit = 1.1L;
    q = 83.333333333333333L;
  } else if (materialClass == 6 || heatTreatment == 5 || heatTreatment == 6) {
    limit = 1.1L;
    q = 16.949152542372881L;
  } else if (materialClass == 8) {
    if (f > 1.1L) fd::AddCalcMessage(fd::MessageSeverity::Error, "fatigue fract.");
    return 0;
  } else if (heatTreatment >= 2 && heatTreatment <= 4) {
    limit = 1.6L;
    q = 8.695652173913043L;
  } else {
    limit = 2.5L;
    q = 6.25L;
    staticCycles = 1E4L;
  }
  if (f > limit) fd::AddCalcMessage(fd::MessageSeverity::Error, "fatigue fract.");
  const Real nl = 3E6L / fd::PowerChecked({fd::MessageSeverity::Error, "LtF"}, f, q);
  return nl < staticCycles ? 0 : nl;
}

Real RootCyclesIso(uint16_t heatTreatment, uint16_t materialClass, Real sf) {
  if (sf >= 1 / 0.85L) return kEnduranceCycles;
  const Real x = 1 / sf;
  static const LinePoint kNitro[] = {{1E3L, 1.1L}, {3E6L, 1.0L}, {1E10L, 0.85L}};
  static const LinePoint kNitrided[] = {{1E3L, 1.6L}, {3E6L, 1.0L}, {1E10L, 0.85L}};
  static const LinePoint kTempered[] = {{1E4L, 2.5L}, {3E6L, 1.0L}, {1E10L, 0.85L}};
  static const LinePoint kHardened[] = {{1E3L, 2.5L}, {3E6L, 1.0L}, {1E10L, 0.85L}};
  if (heatTreatment == 7) return SegmentedLine(kNitro, 3, x, -1);
  if (heatTreatment == 5 || heatTreatment == 6 || materialClass == 5 || materialClass == 6) {
    return SegmentedLine(kNitrided, 3, x, -1);
  }
  if (heatTreatment <= 1 || heatTreatment > 4) return SegmentedLine(kTempered, 3, x, -1);
  return SegmentedLine(kHardened, 3, x, -1);
}

Real LifeFromSafetyFlank(uint16_t heatTreatment, uint16_t materialClass, int kind, Real sh, Real n,
                         Real e, Real zLvR, Real /*scale*/, Real* nl) {
  *nl = Doc().PairWorkData.CalcMethodCode == 4 ? FlankCyclesIso(heatTreatment, materialClass, kind, sh, zLvR)
                                         : FlankCyclesDin(heatTreatment, materialClass, kind, sh, zLvR);
  return HoursFromCycles(*nl, n, e);
}

Real LifeFromSafetyRoot(uint16_t heatTreatment, uint16_t materialClass, Real* nl, Real sf, Real n,
                        Real e) {
  *nl = Doc().PairWorkData.CalcMethodCode == 4 ? RootCyclesIso(heatTreatment, materialClass, sf)
                                         : RootCyclesDin(heatTreatment, materialClass, sf);
  return HoursFromCycles(*nl, n, e);
}

void ReadLifeRow() {
  std::string text;
  fd::DbFieldText(1, &text);
  Doc().LifeRecord.MaterialClassText = text;
  fd::DbFieldText(2, &text);
  Doc().LifeRecord.N0F = fd::TextToInt(text);
  fd::DbFieldText(3, &text);
  Doc().LifeRecord.NnF = fd::TextToInt(text);
  fd::DbFieldText(4, &text);
  Doc().LifeRecord.pF = static_cast<double>(fd::TextToReal(text));
  fd::DbFieldText(5, &text);
  Doc().LifeRecord.N0H = fd::TextToInt(text);
  fd::DbFieldText(6, &text);
  Doc().LifeRecord.NnH = fd::TextToInt(text);
  fd::DbFieldText(7, &text);
  Doc().LifeRecord.pH = static_cast<double>(fd::TextToReal(text));
}

void ReadLifeRowChecked() {
  if (fd::CurrentCalc().AbortFlag) return;
  ReadLifeRow();
}

void SelectLifeMaterial(uint16_t mode) {
  const std::string found = FindLifeTable();
  fd::CheckFileReadable(found.empty() ? fd::AddBackslash(fd::ProgramState.DbfDir) + kLifeTable : found);
  if (fd::CurrentCalc().AbortFlag) return;
  fd::DbOpen(kLifeTable);
  if (fd::CurrentCalc().AbortFlag) return;
  fd::DbGo(Doc().PairOperatingData.LifeRow);
  fd::DbSetTitles("", "select material and heat treatment");
  fd::SetHelpNumber(6510);
  fd::DbBrowse("", mode);
  if (!fd::CurrentCalc().AbortFlag && mode == 1) {
    Doc().PairOperatingData.LifeRow = fd::DbRecNo();
    ReadLifeRow();
  }
  fd::DbClose();
}

namespace {
thread_local LifeTableMessageKeeper* g_lifeMessageKeeper = nullptr;
}  // namespace

LifeTableMessageKeeper::LifeTableMessageKeeper() : previous_(g_lifeMessageKeeper) {
  g_lifeMessageKeeper = this;
}

LifeTableMessageKeeper::~LifeTableMessageKeeper() { g_lifeMessageKeeper = previous_; }

void LifeTableMessageKeeper::Keep(fd::MessageSeverity severity, const std::string& text) {
  for (const Kept& k : kept_)
    if (k.severity == severity && k.text == text) return;
  kept_.push_back({severity, text});
}

void LifeTableMessageKeeper::PutBack() const {
  for (const Kept& k : kept_) fd::AddCalcMessage(k.severity, k.text);
}

bool LifeTableMessageKeeper::Keeps(std::string_view listed) const {
  for (const Kept& k : kept_) {
    const std::string_view prefix = fd::MessagePrefix(k.severity);
    if (listed.size() == prefix.size() + k.text.size() && listed.starts_with(prefix) && listed.ends_with(k.text))
      return true;
  }
  return false;
}

int32_t LoadStepCount(const LoadSpectrum& items, int32_t count) {
  int32_t steps = 0;
  for (int32_t i = 1; i <= count && i < kLoadSpectrumSize; ++i)
    if (IsLoadStep(items[static_cast<size_t>(i)])) ++steps;
  return steps;
}

int32_t SetLoadStepCount() {
  return LoadStepCount(Doc().GearSetData.StoredLoadSpectrum, Doc().PairOperatingData.LoadSpectrumCount);
}

void EvalLoadSpectrum(Real rootCapacity, Real flankCapacity) {
  auto& o = Doc().PairOperatingData;
  fd::CurrentCalc().AbortFlag = 0;
  const int32_t count = std::min<int32_t>(o.LoadSpectrumCount, kLoadSpectrumSize - 1);
  // Items without load changes are no load steps: a spectrum of none is no spectrum.
  if (LoadStepCount(o.LoadSpectrumItems, count) <= 0) return;
  ClearSpectrumResults(o);
  // A table the evaluation cannot use (missing, refused by the table engine, without the row, or
  // with other columns) leaves the spectrum unevaluated: an error of the reference table, named in
  // the messages and kept for the batch's exit code.
  auto tableProblem = [](const std::string& text) {
    fd::ReportReferenceTableProblem(fd::MessageSeverity::Error, text);
    if (g_lifeMessageKeeper != nullptr) g_lifeMessageKeeper->Keep(fd::MessageSeverity::Error, text);
    fd::CurrentCalc().AbortFlag = 1;
  };
  const std::string rowName = "QIRLIFE.DBF row " + fd::IntStr(o.LifeRow);
  if (FindLifeTable().empty()) {
    tableProblem("QIRLIFE.DBF not found");
    return;
  }
  // The calculation only reads the table, and only the row the project names.
  std::string problem;
  {
    const auto& list = fd::CurrentCalc().CalcMessageList;
    const int before = list.Count;
    const auto tableLock = LockTableReads();
    fd::DbOpenReadOnly(kLifeTable);
    if (fd::CurrentCalc().AbortFlag) {
      problem = rowName + " ! (unreadable)";
    } else if (const std::string column = MisplacedLifeColumn(); !column.empty()) {
      problem = rowName + " ! (no column " + column + " in its place)";
    } else if (o.LifeRow < 1 || o.LifeRow > fd::DbRecCount()) {
      problem = rowName + " ! (the table holds rows 1 to " + fd::IntStr(fd::DbRecCount()) + ")";
    } else {
      fd::DbGo(o.LifeRow);
      if (fd::DbRecordDeleted()) problem = rowName + " ! (the row is deleted)";
      else ReadLifeRowChecked();
      if (problem.empty() && fd::CurrentCalc().AbortFlag) problem = rowName + " ! (unreadable)";
    }
    fd::DbClose();
    for (int i = before + 1; i <= list.Count; ++i) {
      if (g_lifeMessageKeeper == nullptr) break;
      const std::string_view prefix = fd::MessagePrefix(list.Severities[i]);
      const std::string& text = list.Texts[i];
      if (text.compare(0, prefix.size(), prefix) == 0)
        g_lifeMessageKeeper->Keep(list.Severities[i], text.substr(prefix.size()));
      else
        g_lifeMessageKeeper->Keep(fd::MessageSeverity::Note, text);
    }
  }
  if (problem.empty() && !LifeRowUsable(Doc().LifeRecord)) problem = rowName + " ! (no usable life line)";
  if (!problem.empty()) {
    tableProblem(problem);
    return;
  }

  const Real t1 = o.T[1];
  const auto& items = o.LoadSpectrumItems;
  Real nsum = 0;
  Real neq = 0;
  int32_t previous = 0;  // the load step before, items without load changes left out
  for (int32_t i = 1; i <= count; ++i) {
    if (!IsLoadStep(items[i])) continue;
    nsum += items[i].N;
    // A reversed step (negative torque) loads the teeth by its magnitude.
    if (std::fabs(items[i].T) >= t1 / 2) neq += items[i].N;
    if (previous >= 1 && std::fabs(items[i].T) > std::fabs(items[previous].T)) {
      fd::AddCalcMessage(fd::MessageSeverity::Warning, "Lastkoll: T" + fd::IntStr(i) + " > T" + fd::IntStr(previous));
    }
    previous = i;
  }
  o.Nsum = nsum;
  o.Neq = neq;
  if (neq <= 0) {
    fd::AddCalcMessage(fd::MessageSeverity::Fatal, "no load-spectrum torque T reaches half of T in !");
    fd::CurrentCalc().FatalFlag = 1;
    return;
  }
  if (t1 == 0) {
    fd::AddCalcMessage(fd::MessageSeverity::Error, "no torque in this mesh: no life under the spectrum !");
    fd::CurrentCalc().FatalFlag = 1;
    return;
  }
  const Real pF = Doc().LifeRecord.pF;
  const Real pH = Doc().LifeRecord.pH;
  Real sf = 0;
  Real sh = 0;
  for (int32_t i = 1; i <= count; ++i) {
    sf += SpectrumPower(std::fabs(items[i].T) / t1, pF) * items[i].N / neq;
    sh += SpectrumPower(std::fabs(items[i].T) / t1, pH) * items[i].N / neq;
  }
  o.KAFspectrum = SpectrumPower(sf, 1 / pF);
  o.KAHspectrum = SpectrumPower(sh, 1 / pH);
  o.TeqF = o.KAFspectrum * t1;
  o.TeqH = o.KAHspectrum * t1;

  const Real n0F = Doc().LifeRecord.N0F;
  const Real nnF = Doc().LifeRecord.NnF;
  const Real n0H = Doc().LifeRecord.N0H;
  const Real nnH = Doc().LifeRecord.NnH;
  // The load curves are the gear's: its capacity at the endurance end, whatever spectrum it takes.
  o.TnF = rootCapacity;
  o.T0F = o.TnF * SpectrumPower(fd::DivideChecked("", nnF, n0F), 1 / pF);
  o.TnH = flankCapacity;
  o.T0H = o.TnH * SpectrumPower(fd::DivideChecked("", nnH, n0H), 1 / pH);

  // Equivalent torques at the two ends of the load curve through the equivalent torque teq at the
  // equivalent cycles neq: short of the static end it is the static end's torque, past the
  // endurance end the endurance end's (the curve is flat there), in between the curve's slope
  // carries it to both ends. They draw the equivalent curve; the verdict is Miner's damage on each
  // gear's own line and reads none of them.
  auto equivalents = [&](Real n0, Real nn, Real p, Real teq, Real* t0eq, Real* tneq) {
    const Real span = fd::Power10(fd::Log10OrZero(fd::DivideChecked("", nn, n0)) / p);
    if (neq < n0) {
      *t0eq = teq;
      *tneq = teq / span;
    } else if (neq > nn) {
      *tneq = teq;
      *t0eq = teq * span;
    } else {
      *t0eq = teq * SpectrumPower(fd::DivideChecked("", neq, n0), 1 / p);
      *tneq = teq * SpectrumPower(fd::DivideChecked("", neq, nn), 1 / p);
    }
  };
  equivalents(n0F, nnF, pF, o.TeqF, &o.T0Feq, &o.TnFeq);
  equivalents(n0H, nnH, pH, o.TeqH, &o.T0Heq, &o.TnHeq);

  Real cube = 0;
  if (nsum != 0) {  // cycles of both signs may cancel out in a spectrum read from a file
    for (int32_t i = 1; i <= count; ++i) {
      const Real t = std::fabs(items[i].T);  // a reversed step loads the bearings as hard
      cube += t * t * t * items[i].N / nsum;
    }
  }
  const Real tm = fd::PowerChecked("mean torque Fm", cube, 1.0L / 3);
  o.MeanTorqueFactor = (t1 == 0 || tm == 0) ? Real{1} : tm / t1;
  // Torques and cycle numbers far outside a gear's range can overflow; such a result counts as
  // not formed.
  bool overflow = false;
  for (Real* r : SpectrumResults(o)) {
    if (!std::isfinite(*r)) {
      *r = 0;
      overflow = true;
    }
  }
  if (o.MeanTorqueFactor == 0) o.MeanTorqueFactor = 1;
  if (overflow || o.T0F == 0 || o.T0H == 0) fd::AddCalcMessage(fd::MessageSeverity::Error, "error at load spectrum");
}

void EvalSpectrumDamage() {
  auto& o = Doc().PairOperatingData;
  o.DamageF = o.DamageH = o.StaticStepF = o.StaticStepH = 0;
  const int32_t count = std::min<int32_t>(o.LoadSpectrumCount, kLoadSpectrumSize - 1);
  if (LoadStepCount(o.LoadSpectrumItems, count) <= 0 || o.T[1] == 0) return;
  const Real savedT1 = o.T[1];
  const Real savedP = o.P;
  const Real savedKAF = o.KAF;
  const Real savedKAH = o.KAH;
  const int32_t savedLifeFactorMode = o.LifeFactorMode;
  // The spectrum's torques are the loads themselves (no application factor on them), rated on the
  // life lines whatever life factors were typed for the safeties.
  o.KAF = o.KAH = 1;
  o.LifeFactorMode = 0;
  // The spectrum counts the load cycles of gear 1; gear 2 takes as many of its own as its speed
  // and contacts per rotation give against gear 1's, as its hours of life are formed.
  auto rate = [&](int i) { return std::fabs(o.n[i]) * (o.e[i] > 1 ? o.e[i] : 1); };
  const Real share[3] = {0, 1, rate(1) > 0 ? rate(2) / rate(1) : Real{1}};
  Real damage[2][3] = {};  // [root, flank][gear]
  int32_t staticStep[2] = {0, 0};
  const auto& items = o.LoadSpectrumItems;
  for (int32_t i = 1; i <= count; ++i) {
    if (!IsLoadStep(items[static_cast<size_t>(i)]) || items[static_cast<size_t>(i)].T == 0) continue;
    // A reversed step loads the other flanks of the teeth as hard: it counts by its magnitude.
    const Real t = std::fabs(items[static_cast<size_t>(i)].T);
    const Real cycles = std::fabs(items[static_cast<size_t>(i)].N);
    o.T[1] = t;
    o.P = t * 2 * fd::kPi * o.n[1] / 60 / 1000;  // keeps the power check of the rating quiet
    CalcPairStrength();
    for (int k = 0; k < 2; ++k) {
      // Only the gears' own lines decide: T0F/T0H, formed from the life table's load curve, do not.
      bool broken = false;
      for (int g = 1; g <= 2; ++g) {
        const Real safety = k == 0 ? o.SF[g] : o.SH[g];
        if (!(safety > 0)) continue;  // no stress: nothing wears
        const Real nl = k == 0 ? o.NLF[g] : o.NLH1[g];
        if (!(nl > 0)) {
          broken = true;  // the line's static point passed: fails at once
        } else if (nl < kEnduranceCycles) {
          damage[k][g] += cycles * share[g] / nl;
        }
      }
      if (broken && staticStep[k] == 0) staticStep[k] = i;
    }
  }
  o.T[1] = savedT1;
  o.P = savedP;
  o.KAF = savedKAF;
  o.KAH = savedKAH;
  o.LifeFactorMode = savedLifeFactorMode;
  auto finite = [](Real d) { return std::isfinite(d) ? d : Real{1E300L}; };
  o.DamageF = finite(std::max(damage[0][1], damage[0][2]));
  o.DamageH = finite(std::max(damage[1][1], damage[1][2]));
  o.StaticStepF = staticStep[0];
  o.StaticStepH = staticStep[1];
}

bool SpectrumFails(const PairOperatingRecord& o, bool root) {
  return root ? o.StaticStepF > 0 || o.DamageF > 1 : o.StaticStepH > 0 || o.DamageH > 1;
}

namespace {

// 1/damage, two significant digits cut (not rounded) in plain decimals, so that a damage above 1
// never shows 1 or more, whatever the decimals the user set; 1/damage below 1E-12 is written
// "< 0.000000000001".
std::string InverseDamageText(Real damage) {
  const Real x = 1 / damage;
  if (!(x >= 1E-12L)) return "< 0.000000000001";  // (called for a damage above 1: x below 1)
  int decimals = 2;
  while (x * fd::Power10(decimals) < 10) ++decimals;
  // The product of a decimal fraction carries a rounding error of its own: 0.8 must stay 0.80.
  const auto digits = static_cast<int>(std::floor(x * fd::Power10(decimals) * (1 + 1E-12L)));
  return "0." + std::string(static_cast<size_t>(decimals - 2), '0') + std::to_string(std::min(digits, 99));
}

}  // namespace

std::string SpectrumDamageText(const PairOperatingRecord& o, bool root) {
  const Real step = root ? o.StaticStepF : o.StaticStepH;
  if (step > 0) return "static (step " + fd::IntStr(static_cast<int32_t>(step)) + ")";
  const Real damage = root ? o.DamageF : o.DamageH;
  std::string shown = fd::RealStr(damage);
  // A damage above 1 shows above 1: decimals are added while its digits round it to 1.
  for (int32_t decimals = 3; damage > 1 && fd::TextToReal(shown) <= 1 && decimals <= 12; ++decimals)
    shown = fd::RealStrFixed(damage, 1, decimals);
  return shown;
}

std::vector<std::string> SpectrumLimitWarnings(const PairOperatingRecord& o) {
  std::vector<std::string> out;
  // One verdict each for the tooth root and the flank, in the words of the damage line the
  // printout shows beside it: "D F static (step 2) !" for a step past the static point of the line,
  // else "D F > 1 (0.12) !" for a damage above 1, in brackets 1/damage (the spectrum's safety on
  // the life line).
  auto verdict = [&](bool root) {
    if (!SpectrumFails(o, root)) return;
    const std::string symbol = root ? "D F" : "D H";
    if ((root ? o.StaticStepF : o.StaticStepH) > 0)
      out.push_back(symbol + " " + SpectrumDamageText(o, root) + " !");
    else
      out.push_back(symbol + " > 1 (" + InverseDamageText(root ? o.DamageF : o.DamageH) + ") !");
  };
  verdict(true);
  verdict(false);
  return out;
}

}  // namespace qir8::kernel
