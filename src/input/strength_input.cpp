/*
 * Supplies the strength inputs with what can be worked out without a form: micron texts in the
 * unit on display, proposals derived from the current document, and the prompts for factors typed
 * by hand. The proposal functions return their result and leave storing it to the caller. The
 * prompts come from one constant table: StrengthFactorPrompts expands its rows per mesh, member or
 * side into a list of pointers to GearSet fields, and AskStrengthFactors walks that list and hands
 * each pointer to the number input. The list therefore holds only while the document's GearSet
 * stays in place.
 */
#include "input/strength_input.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "foundation/field_ranges.h"
#include "foundation/generic_dialogs.h"
#include "foundation/number_text.h"
#include "foundation/program_state.h"
#include "kernel/bearing_records.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/mesh_naming.h"

namespace qir8::input {

namespace fd = foundation;
using kernel::Doc;
using kernel::qir1type;

namespace {

// About 39.37, so a stored 10 µm shows as about 393.7 µin, and TextToMicron divides by the same
// factor to get back to 10.
constexpr Real kMicroInchPerMicron = 1000 / 25.4L;

bool Imperial() { return fd::WinConfig.UnitSystem == 1; }

// What a prompt row is repeated for.
enum class Repeat { kMeshGroup, kMesh, kMember, kSide };

using MeshField = kernel::MeshArray<Real> qir1type::*;
using MemberField = kernel::MemberArray<Real> qir1type::*;

// The pointers to members name a GearSet field without an instance, so the table can be constant.
// The repeat kind decides which of them is set: mesh for the mesh-group, mesh and side rows,
// member for the member rows, side2 for the side rows alone; the others are null and must not be
// used.
struct PromptRow {
  // Also the row's position in the table plus one: AskStrengthFactors finds the row again as
  // kPromptRows[order - 1].
  int order;
  const char* text;
  Repeat repeat;
  int32_t help;
  MeshField mesh;      // for the mesh rows
  MemberField member;  // for the member rows
  MeshField side2;     // the second side's field of the YF and YS rows
  const char* factor;  // the factor's row of the field table
};

// The prompt table of the factors entered by hand; "\xE1" is the OEM beta.
const PromptRow kPromptRows[] = {
    {1, "dynamic load factor Kv", Repeat::kMeshGroup, 5680, &qir1type::Kv, nullptr, nullptr, "Kv"},
    {2, "face load factor flank KH\xE1", Repeat::kMeshGroup, 5690, &qir1type::KHbeta, nullptr, nullptr, "KHbeta"},
    {3, "face load factor tooth root KF\xE1", Repeat::kMeshGroup, 5700, &qir1type::KFbeta, nullptr, nullptr, "KFbeta"},
    {4, "transverse load factor flank KHal.", Repeat::kMeshGroup, 5710, &qir1type::KHalpha, nullptr, nullptr,
     "KHalpha"},
    {5, "transverse load factor tooth root KFal.", Repeat::kMeshGroup, 5720, &qir1type::KFalpha, nullptr, nullptr,
     "KFalpha"},
    {6, "zone factor ZH", Repeat::kMeshGroup, 5730, &qir1type::ZH, nullptr, nullptr, "ZH"},
    {7, "single contact factor ZB", Repeat::kMeshGroup, 5740, &qir1type::ZB, nullptr, nullptr, "ZB"},
    {8, "contact ratio factor flank  Z eps.", Repeat::kMeshGroup, 5750, &qir1type::Zeps, nullptr, nullptr, "Zeps"},
    {9, "helix angle factor flank Z\xE1", Repeat::kMeshGroup, 5760, &qir1type::Zbeta, nullptr, nullptr, "Zbeta"},
    {10, "lubrication factor ZL ", Repeat::kMesh, 5770, &qir1type::ZL, nullptr, nullptr, "ZL"},
    {11, "velocity factor Zv ", Repeat::kMesh, 5775, &qir1type::Zv, nullptr, nullptr, "Zv"},
    {12, "roughness factor ZR ", Repeat::kMesh, 5785, &qir1type::ZR, nullptr, nullptr, "ZR"},
    {13, "work hardening factor ZW", Repeat::kMesh, 5780, &qir1type::ZW, nullptr, nullptr, "ZW"},
    {14, "size factor flank ZX ", Repeat::kMember, 5790, nullptr, &qir1type::ZX, nullptr, "ZX"},
    {15, "tooth form factor YF", Repeat::kSide, 5800, &qir1type::YF1, nullptr, &qir1type::YF2, "YF"},
    {16, "stress correction factor YS", Repeat::kSide, 5810, &qir1type::YS1, nullptr, &qir1type::YS2, "YS"},
    {17, "helix angle factor tooth root Ybeta", Repeat::kMesh, 5820, &qir1type::Ybeta, nullptr, nullptr, "Ybeta"},
    {18, "rel.notch sensitiv.factor YdrelT ", Repeat::kMember, 5830, nullptr, &qir1type::YdrelT, nullptr, "YdrelT"},
    {19, "rel.surface-condition factor YRrelt ", Repeat::kMember, 5840, nullptr, &qir1type::YRrelT, nullptr, "YRrelT"},
    {20, "size factor tooth root YX ", Repeat::kMember, 5850, nullptr, &qir1type::YX, nullptr, "YX"},
    {21, "alternating load factor YA ", Repeat::kMember, 5855, nullptr, &qir1type::YA, nullptr, "YA"},
};

void Add(std::vector<StrengthFactorPrompt>* out, const PromptRow& row, std::string suffix, Real* target) {
  out->push_back({row.order, row.text, std::move(suffix), row.help, target});
}

}  // namespace

std::string MicronStr(Real um) { return fd::RealStr(Imperial() ? um * kMicroInchPerMicron : um); }

Real TextToMicron(const std::string& text, bool* valid) {
  const Real v = fd::TextToReal(text, valid);
  return Imperial() ? v / kMicroInchPerMicron : v;
}

Real KgammaProposal(int32_t q) { return q <= 3 ? 1 : 1 + 0.25L * std::sqrt(static_cast<Real>(q - 3)); }

// Element 0 is a filler. Only the planets are independent of q: for q = 3, members 1 to 5 get e =
// 3, 2, 2, 3, 3 and Np = 0, 1, 1, 0, 0.
ContactsProposal ContactsAndReversalsProposal(int32_t q) {
  ContactsProposal p;
  p.e = {0, static_cast<Real>(q), 2, 2, static_cast<Real>(q), static_cast<Real>(q)};
  p.Np = {0, 0, 1, 1, 0, 0};
  return p;
}

std::array<std::optional<Real>, 6> RimInnerDiameterProposal(bool onePage) {
  std::array<std::optional<Real>, 6> di{};
  // Bearing row 1 belongs to Pi and row 2 to Pe; an outside diameter not above 0 leaves the entry
  // empty.
  const Real dPi = kernel::Doc().PlanetBearingData[1].D, dPe = kernel::Doc().PlanetBearingData[2].D;
  if (dPi > 0) di[kernel::kMemberPi] = dPi;
  if (dPe > 0) di[kernel::kMemberPe] = dPe;
  di[kernel::kMemberH] = kernel::DefaultRimInnerDiameter(kernel::kMemberH);
  // Runs last, so it replaces the bearing diameter entered for Pi above; Pe is not in the list and
  // gets its entry from bearing row 2 alone.
  if (onePage)
    for (int member : {kernel::kMemberSi, kernel::kMemberPi, kernel::kMemberSe})
      di[member] = kernel::DefaultRimInnerDiameter(member);
  return di;
}

namespace {

// The member whose shaft a mesh's face-load page describes: Si, Pi, Pe, Se for meshes 1..4.
int32_t PageMember(int mesh) {
  // The leading 0 lets the mesh number index directly. Member 0 means no such mesh, and both
  // proposals test for it before they read GearSet.
  constexpr int32_t kMembers[] = {0, kernel::kMemberSi, kernel::kMemberPi, kernel::kMemberPe, kernel::kMemberSe};
  return mesh >= 1 && mesh <= 4 ? kMembers[mesh] : 0;
}

}  // namespace

Real BearingDistanceProposal(int mesh) {
  // In the default rounding mode a half goes to the even number: b = 15.5 gives 46.5 and so 46.
  const int32_t g = PageMember(mesh);
  return g == 0 ? 0 : std::nearbyint(3 * Doc().GearSet.b[g]);
}

Real ShaftDiameterProposal(int mesh) {
  const int32_t g = PageMember(mesh);
  if (g == 0) return 0;
  const Real df = Doc().GearSet.df[g];
  if (g == kernel::kMemberPi || g == kernel::kMemberPe) {
    const Real d = kernel::Doc().PlanetBearingData[g == kernel::kMemberPi ? 1 : 2].d;
    if (d != 0) return d;
    // A bore of 0.01 mm or less counts as none, and the root diameter is used.
    if (Doc().GearSet.dB[g] > 0.01L) return Doc().GearSet.dB[g];
    return std::trunc(df);
  }
  Real d0 = 0;
  if (Doc().GearSet.SigmaFE[g] > 0) {
    // Solid shaft in torsion, d = cube root of 16 T / (pi tau), with 0.3 sigma FE as tau and 1000
    // turning Nm into Nmm. T = 100 Nm and sigma FE = 500 give the cube root of about 3395, rounded
    // to 15 mm.
    d0 = std::nearbyint(fd::PowerChecked(
        "dsh", std::fabs(Doc().GearSet.T[g]) * 16 / std::numbers::pi_v<Real> * 1000 / (0.3L * Doc().GearSet.SigmaFE[g]),
        1.0L / 3));
    // A NaN would pass through the std::min below and be returned as the proposal.
    if (!std::isfinite(d0)) d0 = 0;
  }
  if (Doc().GearSet.dB[g] > 0) return Doc().GearSet.dB[g];
  // The root diameter caps the torque-based one: d0 = 48 with df = 42.7 gives 42.
  return std::min(d0, std::trunc(df));
}

std::string MeshLabelSuffix(int mesh) {
  if (mesh < 1 || mesh > 4) return "";
  return std::string(" ") + kernel::MeshNames[mesh];
}

// Two passes over the table: 9 group rows for 4 meshes make 36 prompts, then 5 mesh rows make 20,
// 5 member rows make 25 and the YF and YS pair makes 16, together 97.
std::vector<StrengthFactorPrompt> StrengthFactorPrompts() {
  std::vector<StrengthFactorPrompt> prompts;
  auto& g = Doc().GearSet;
  // Prompts 1 to 9 together for each mesh.
  for (int m = 1; m <= 4; ++m)
    for (const auto& row : kPromptRows)
      if (row.repeat == Repeat::kMeshGroup) Add(&prompts, row, MeshLabelSuffix(m), &(g.*row.mesh)[m]);
  // The first side row issues all 16 YF and YS prompts; the flag keeps the second side row from
  // issuing them again.
  bool sidesDone = false;
  for (const auto& row : kPromptRows) {
    switch (row.repeat) {
      case Repeat::kMeshGroup:
        break;
      case Repeat::kMesh:
        for (int m = 1; m <= 4; ++m) Add(&prompts, row, MeshLabelSuffix(m), &(g.*row.mesh)[m]);
        break;
      case Repeat::kMember:
        // The member name is appended without a blank, so the table texts of the member rows end
        // in one.
        for (int i = 1; i <= 5; ++i) Add(&prompts, row, kernel::MemberNames[i], &(g.*row.member)[i]);
        break;
      case Repeat::kSide:
        // YF and YS asked in pairs: side 1 for meshes 1..4, then side 2.
        if (sidesDone) break;
        sidesDone = true;
        {
          // Fixed positions of the rows with order 15 and 16: a row inserted above them must move
          // these indexes too.
          const PromptRow& yf = kPromptRows[14];
          const PromptRow& ys = kPromptRows[15];
          for (int side = 1; side <= 2; ++side)
            for (int m = 1; m <= 4; ++m) {
              // Side 2 of mesh 1 gives "2 Si-Pi", so the prompt reads "tooth form factor YF2
              // Si-Pi".
              const std::string suffix = std::to_string(side) + MeshLabelSuffix(m);
              Add(&prompts, yf, suffix, &(g.*(side == 1 ? yf.mesh : yf.side2))[m]);
              Add(&prompts, ys, suffix, &(g.*(side == 1 ? ys.mesh : ys.side2))[m]);
            }
        }
        break;
    }
  }
  return prompts;
}

void AskStrengthFactors() {
  for (const auto& p : StrengthFactorPrompts()) {
    fd::SetHelpNumber(p.help);
    // Each factor within its row of the field table: the same wide range for all of them.
    const fd::FieldRange* range = fd::FindFieldRange("StrengthFactor", kPromptRows[p.order - 1].factor);
    // The range is used without a test, so every factor name in the prompt table needs its row
    // under "StrengthFactor" in the field table.
    fd::InputReal(p.text + p.suffix, p.target, range->min, range->max);
    if (fd::CurrentCalc().AbortFlag) return;
  }
}

}  // namespace qir8::input
