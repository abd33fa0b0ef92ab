#include "project/project_file.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "kernel/document.h"
#include "project/doc_data.h"
#include "foundation/codepage.h"
#include "foundation/data_file.h"
#include "foundation/field_ranges.h"
#include "foundation/file_stamp.h"
#include "foundation/number_text.h"
#include "foundation/program_state.h"
#include "foundation/text_helpers.h"
#include "foundation/generic_dialogs.h"
#include "project/text_lines.h"
#include "kernel/bearing_records.h"
#include "kernel/bearing_section.h"
#include "kernel/gear_records.h"
#include "kernel/life.h"
#include "kernel/set_kinematics.h"

namespace qir8::project {

using foundation::ProgramState;
using foundation::CurrentCalc;
using foundation::Real;
using foundation::WinConfig;

namespace {

const std::string kRule(65, '-');
// A project file is a few kilobytes; its documentation and load spectrum may make it longer, but
// never by this much.
constexpr unsigned long long kMaxProjectFileBytes = 64ULL * 1024 * 1024;
constexpr int kMaxItems = kernel::kLoadSpectrumSize - 1;  // 128

struct Line;

// A number read from its line, checked against its field's range once the whole file is read; a
// code out of its range, which the load replaced by its start value (why names it).
struct ReadValue {
  const Line* line;
  int index;
  int lineNumber;
  std::string replaced;
};

// Everything the file carries, as a copy of the program data.
struct ProjectData {
  kernel::GearSetDataRecord gsd;
  kernel::qir1type gs;
  kernel::PairWorkRecord pw;
  kernel::PairOperatingRecord po;
  std::array<std::string, 4> comments;  // [1..3]
  uint8_t mathOff = 0;
  std::array<kernel::WaelzLagerTyp, 3> bearings;  // [1..2]
  project::DrawingInfoRecord info;
  project::DocumentLinkRecord links;
  int32_t titleBlockKind = 2;
  std::vector<ReadValue> read;  // of the load only
  // The n/T/P code of the drive value the load formed from the other two (0: none); -1 for a
  // project captured from the document, where it is formed again when asked.
  int16_t formedDrive = -1;
};

void Capture(ProjectData* d) {
  d->gsd = kernel::Doc().GearSetData;
  d->gs = kernel::Doc().GearSet;
  // The file keeps what the user typed where the calculation used another value.
  kernel::PutBackTypedValues(kernel::Doc().TypedValuesReplaced, &d->gs);
  d->pw = kernel::Doc().PairWorkData;
  // The pair record holds the mesh loaded last, which a view or drawing of another mesh replaces;
  // its mesh load factor fma is no input of the file (every mesh load takes the mesh's own). The
  // file keeps the set's: that of Se-Pe, the mesh the set calculation ends with, so that what was
  // looked at changes nothing a save writes.
  d->pw.fma = d->gs.fma[kernel::kMeshSePe];
  d->po = kernel::Doc().PairOperatingData;
  // ... and the set's application factors where a look left a mesh's in the pair record.
  kernel::PutBackSetFactors(kernel::Doc().SetFactors, &d->po);
  d->comments = foundation::CurrentProject().CommentLines;
  d->mathOff = foundation::CurrentProject().MathMessagesOff;
  d->bearings[1] = kernel::Doc().PlanetBearingData[1];
  d->bearings[2] = kernel::Doc().PlanetBearingData[2];
  // ... and the input left empty where the calculation formed a value: the reopened project forms
  // it again, from what it follows.
  kernel::PutBackFormedValues(kernel::Doc().FormedValues,
                              {&d->gs, &d->pw, {nullptr, &d->bearings[1].FrMin, &d->bearings[2].FrMin}});
  d->info = foundation::CurrentProject().DrawingInfoData;
  d->links = foundation::CurrentProject().DocumentLinkData;
  d->titleBlockKind = foundation::CurrentProject().TitleBlockKind;
}

void Commit(const ProjectData& d, kernel::Document* doc) {
  doc->GearSetData = d.gsd;
  doc->GearSet = d.gs;
  doc->PairWorkData = d.pw;
  doc->PairOperatingData = d.po;
  doc->Project.CommentLines = d.comments;
  doc->Project.MathMessagesOff = d.mathOff;
  doc->PlanetBearingData[1] = d.bearings[1];
  doc->PlanetBearingData[2] = d.bearings[2];
  doc->Project.DrawingInfoData = d.info;
  doc->Project.DocumentLinkData = d.links;
  doc->Project.TitleBlockKind = d.titleBlockKind;
}

// ---------------------------------------------------------------- the line table

enum class Kind : uint8_t { Real, Int, Word, Bool, Text, Letter };
bool IsNumberLine(Kind kind) { return kind == Kind::Real || kind == Kind::Int || kind == Kind::Word; }
// A number line with control bytes (NUL, the C0 codes, DEL): the line is damaged, whatever digits
// stand around them. (A text line keeps its printable text; its control bytes are left out.)
constexpr const char* kControlBytes = "no number (control bytes in the line)";
// How often a block of lines repeats: once, per member 1..5, per mesh 1..4, per mesh and gear side
// (index 1..8: mesh (i + 1) / 2, side 1 or 2), per drawing-text index 0..5, per bearing row 1..2.
// A load-spectrum item (1..128) is no block of the table: its two lines are read apart.
enum class Repeat : uint8_t { Once, Member, Mesh, MeshSide, Texts, Bearing, Item };

using Ref = std::variant<Real*, int32_t*, int16_t*, uint16_t*, uint8_t*, std::string*, char*>;

struct Line {
  char group;
  Repeat repeat;
  Kind kind;
  Ref (*ref)(ProjectData& d, int i);  // nullptr for a bearing-row line: the field below
  int32_t lo = 1, hi = 0;  // range of a code; lo > hi: any value
  kernel::BearingSectionLine bearingField{};
  // The field's name in messages, and its row of the field table: the form and the control that
  // edit it (per member or mesh the index is appended to the control's name); no form: no row.
  const char* label = nullptr;
  const char* form = nullptr;
  const char* control = nullptr;
  const char* unit = "";

  // The datum of instance i of the line in d.
  Ref At(ProjectData& d, int i) const {
    if (ref) return ref(d, i);
    return std::visit(
        [&](auto f) -> Ref {
          if constexpr (std::is_same_v<decltype(f), kernel::BearingSectionTitle>) {
            return static_cast<std::string*>(nullptr);
          } else {
            return &(d.bearings[i].*f);
          }
        },
        bearingField);
  }
};

using Row = kernel::WaelzLagerTyp;

// The codes of a bearing row and their ranges; other values take the row's start value.
struct BearingCode {
  uint16_t Row::*field;
  int32_t lo, hi;
  const char* label;
};
constexpr BearingCode kBearingCodes[] = {
    {&Row::TypeCode, 1, 10, "bearing type code"},
    {&Row::ReliabilityIndex, 1, 14, "reliability class"},
    {&Row::ClearanceCode, 1, 5, "clearance class"},
    {&Row::LifeMethod, 1, 4, "life method code"},
    {&Row::CleanlinessClass, 1, 8, "contamination class"},
    {&Row::Arrangement, 1, 2, "bearing arrangement code"},
    {&Row::BearingsPerPlanet, 1, 2, "bearings per planet"},
};

// The inputs of a bearing row that the bearing-use form edits.
struct BearingInput {
  Real Row::*field;
  const char* label;
  const char* control;
  const char* unit;
};
constexpr BearingInput kBearingInputs[] = {
    {&Row::FrMin, "Fr min", "Edit_frmin", "N"},   {&Row::Theta, "bearing temperature", "Edit_temp", "degC"},
    {&Row::Nu40, "bearing nu40", "Edit_visko", "mm2/s"}, {&Row::A23, "a23", "Edit_a23", ""},
    {&Row::AIso, "aISO", "Edit_aiso", ""},        {&Row::EC, "eC", "Edit_ec", ""},
};

// The bearing's table values of a bearing row: taken from the bearing tables with the bearing, no
// form edits them; their ranges are rows of the record's own name. The row's other reals (P, P0,
// Frm, FaPerm, L10, S, S0, Nu1, Nu, Kappa, Lnm) are the rating's results, formed again by every
// calculation: the file's value is not used, so it is not checked.
constexpr const char* kBearingRow = "PlanetBearingRow";
constexpr BearingInput kBearingTableValues[] = {
    {&Row::C0, "static load rating C0", "C0", "N"},
    {&Row::C, "dynamic load rating C", "C", "N"},
    {&Row::Cu, "fatigue load limit Cu", "Cu", "N"},
    {&Row::X, "radial factor X", "X", ""},
    {&Row::Y, "axial factor Y", "Y", ""},
    {&Row::Y0, "static axial factor Y0", "Y0", ""},
    {&Row::Y1, "axial factor Y1", "Y1", ""},
    {&Row::Y2, "axial factor Y2", "Y2", ""},
    {&Row::e, "limit e of Fa / Fr", "e", ""},
    {&Row::D, "bearing outside diameter D", "D", "mm"},
    {&Row::d, "bearing bore d", "d", "mm"},
    {&Row::B, "bearing width B", "B", "mm"},
    {&Row::r, "corner dimension r", "r", "mm"},
    {&Row::DimA, "table dimension A", "DimA", "mm"},
    {&Row::DimB, "table dimension B2", "DimB", "mm"},
    {&Row::DimC, "table dimension C", "DimC", "mm"},
    {&Row::DimT, "total width T", "DimT", "mm"},
    {&Row::DimE, "second corner dimension", "DimE", "mm"},
    {&Row::DimF, "chamfer", "DimF", "mm"},
    {&Row::DimG, "table dimension G", "DimG", "mm"},
    {&Row::d1, "inner ring diameter d1", "d1", "mm"},
    {&Row::D1, "outer ring diameter D1", "D1", "mm"},
    {&Row::nRef, "reference speed", "nRef", "1/min"},
    {&Row::nLimit, "limiting speed", "nLimit", "1/min"},
    {&Row::nExtra, "table speed column", "nExtra", ""},
    {&Row::Alpha, "contact angle", "Alpha", "deg"},
    {&Row::Mass, "bearing mass", "Mass", "kg"},
    {&Row::Price, "price", "Price", ""},
};

// Group T: the lines of one bearing row after its title "Lager " + row, taken from the kernel's
// list of the section, so that the project file and the section writer share one order.
std::vector<Line> BearingRowLines() {
  std::vector<Line> out;
  for (const kernel::BearingSectionLine& field : kernel::BearingSectionLines()) {
    Line line{'T', Repeat::Bearing, Kind::Real, nullptr};
    line.bearingField = field;
    bool title = false;
    std::visit(
        [&](auto f) {
          using F = decltype(f);
          if constexpr (std::is_same_v<F, kernel::BearingSectionTitle>) {
            title = true;
          } else if constexpr (std::is_same_v<F, uint16_t Row::*>) {
            line.kind = Kind::Word;
            for (const BearingCode& c : kBearingCodes)
              if (c.field == f) line.lo = c.lo, line.hi = c.hi, line.label = c.label;
          } else if constexpr (std::is_same_v<F, Real Row::*>) {
            for (const BearingInput& b : kBearingInputs)
              if (b.field == f)
                line.label = b.label, line.form = "TForm_lun1waelz", line.control = b.control, line.unit = b.unit;
            for (const BearingInput& b : kBearingTableValues)
              if (b.field == f)
                line.label = b.label, line.form = kBearingRow, line.control = b.control, line.unit = b.unit;
          } else if constexpr (std::is_same_v<F, int32_t Row::*>) {
            line.kind = Kind::Int;
          } else if constexpr (std::is_same_v<F, std::string Row::*>) {
            line.kind = Kind::Text;
          } else if constexpr (std::is_same_v<F, uint8_t Row::*>) {
            line.kind = Kind::Bool;
            line.lo = 0, line.hi = 1, line.label = "EP additive switch";
          }
        },
        field);
    if (!title) out.push_back(line);
  }
  return out;
}

// The forms whose fields the file's numbers are.
constexpr const char* kDrive = "TForm_qir8antr";
constexpr const char* kGeo = "TForm_qir8geo";
constexpr const char* kFaceWidth = "TForm_qir8beff";
constexpr const char* kTool = "TForm_qir8prof";
constexpr const char* kCutter = "TForm_qir1schn";
constexpr const char* kMeasuring = "TForm_qir8mes";
constexpr const char* kQuality = "TForm_qir8qual";
constexpr const char* kStrength = "TForm_qir8fs";
constexpr const char* kMaterial = "TForm_qir8wst";
constexpr const char* kLubricant = "TForm_qir1visk";
constexpr const char* kCarrier = "TForm_qir8carr";
// The load-capacity factors typed one by one with the method "Input K,Y,Z": their rows by name.
constexpr const char* kFactors = "StrengthFactor";

#define L(g, r, k, expr) {g, Repeat::r, Kind::k, [](ProjectData& d, int i) -> Ref { (void)i; return &(expr); }}
#define C(g, r, k, expr, lo, hi, label) \
  {g, Repeat::r, Kind::k, [](ProjectData& d, int i) -> Ref { (void)i; return &(expr); }, lo, hi, {}, label}
// A switch: "TRUE" or "FALSE". A yes/no letter: 'J' (or 'Y') or 'N'.
#define S(g, expr, label) C(g, Once, Bool, expr, 0, 1, label)
#define Y(expr, label) C('J', Once, Letter, expr, 0, 1, label)
// A number with a row of the field table.
#define V(g, r, k, expr, label, form, control, unit)                                                \
  {g,  Repeat::r, Kind::k, [](ProjectData& d, int i) -> Ref { (void)i; return &(expr); }, 1, 0, {}, \
   label, form, control, unit}

const std::vector<Line>& Lines() {
  static const std::vector<Line> lines = [] {
    std::vector<Line> all = {
        // B drive
        V('B', Once, Real, d.gsd.nIn, "n in", kDrive, "Edit_nantr", "1/min"),
        V('B', Once, Real, d.gsd.nControlled, "n controlled", kDrive, "Edit_ncontrol", "1/min"),
        V('B', Once, Real, d.gsd.PIn, "P in", kDrive, "Edit_Pantr", "kW"),
        // C drawing texts of the set (0) and the members
        L('C', Texts, Text, d.gs.zname[i]), L('C', Texts, Text, d.gs.extzname[i]),
        L('C', Texts, Text, d.gs.znr[i]),
        // D common geometry
        V('D', Once, Real, d.pw.alpha, "alpha", kGeo, "Edit_alpha", "deg"),
        V('D', Once, Real, d.pw.beta, "beta", kGeo, "Edit_beta", "deg"),
        V('D', Once, Real, d.pw.mn, "mn", kGeo, "Edit_mn", "mm"),
        // E per mesh
        L('E', Mesh, Real, d.gs.a[i]), C('E', Mesh, Int, d.gs.AaCode[i], 1, 9, "centre-distance tolerance code"),
        V('E', Mesh, Real, d.gs.Aae[i], "Aae", kQuality, "Edit_Aae", "mm"),
        V('E', Mesh, Real, d.gs.Aai[i], "Aai", kQuality, "Edit_Aai", "mm"),
        L('E', Mesh, Real, d.gs.beff[i]),
        V('E', Mesh, Real, d.gs.bctr[i], "face width offset", kFaceWidth, "Edit_mv", "mm"),
        // F per member
        V('F', Member, Real, d.gs.hfP0mn[i], "hfP0/mn", kTool, "Edit_hfp", ""),
        V('F', Member, Int, d.gs.z[i], "z", kGeo, "Edit_z", ""),
        V('F', Member, Real, d.gs.x[i], "x", kGeo, "Edit_x", ""),
        C('F', Member, Word, d.gs.ToolProfileCode[i], 0, 4, "tool profile code"),
        V('F', Member, Real, d.gs.haP0mn[i], "haP0/mn", kTool, "Edit_hap", ""),
        V('F', Member, Real, d.gs.rhoaP0mn[i], "raP0/mn", kTool, "Edit_rhoap", ""),
        V('F', Member, Real, d.gs.prP0mn[i], "prP0/mn", kTool, "Edit_prp", ""),
        V('F', Member, Real, d.gs.alprP0[i], "alpha prP0", kTool, "Edit_alprp", "deg"),
        V('F', Member, Real, d.gs.rhofP0mn[i], "rfP0/mn", kTool, "Edit_rhofp", ""),
        V('F', Member, Real, d.gs.b[i], "b", kGeo, "Edit_b", "mm"),
        L('F', Member, Real, d.gs.da[i]), C('F', Member, Int, d.gs.Quality[i], 1, 12, "quality"),
        C('F', Member, Word, d.gs.AllowanceSeries[i], 1, 11, "tooth thickness deviation series"),
        C('F', Member, Word, d.gs.ToleranceSeries[i], 1, 10, "tooth thickness tolerance series"),
        V('F', Member, Real, d.gs.q[i], "q", kQuality, "Edit_q", "mm"),
        V('F', Member, Real, d.gs.Dm[i], "DM", kMeasuring, "Edit_dm", "mm"),
        V('F', Member, Real, d.gs.hFfP0mn[i], "hFfP0/mn", kTool, "Edit_hffp", ""),
        V('F', Member, Real, d.gs.alkP0[i], "alpha KP0", kTool, "Edit_alkp", "deg"),
        V('F', Member, Real, d.gs.RzZ[i], "RzZ", kStrength, "Edit_rzflank", "um"),
        V('F', Member, Real, d.gs.RzY[i], "RzY", kStrength, "Edit_rzroot", "um"),
        V('F', Member, Real, d.gs.Asne[i], "Asne", kQuality, "Edit_asne", "mm"),
        V('F', Member, Real, d.gs.Asni[i], "Asni", kQuality, "Edit_asni", "mm"),
        L('F', Member, Text, d.gs.MaterialName[i]),
        C('F', Member, Word, d.gs.HeatTreatment[i], 0, 7, "heat treatment code"),
        V('F', Member, Real, d.gs.SigmaFE[i], "sigma FE", kMaterial, "Edit_sigfe", "N/mm2"),
        V('F', Member, Real, d.gs.SigmaHlim[i], "sigma Hlim", kMaterial, "Edit_sighlim", "N/mm2"),
        V('F', Member, Real, d.gs.E[i], "E", kMaterial, "Edit_e", "N/mm2"),
        V('F', Member, Real, d.gs.nue[i], "Poisson ratio", kMaterial, "Edit_mue", ""),
        V('F', Member, Real, d.gs.rho[i], "density", kMaterial, "Edit_rho", "kg/dm3"),
        V('F', Member, Real, d.gs.di[i], "Di", kStrength, "Edit_di", "mm"),
        V('F', Member, Real, d.gs.HB[i], "HB", kMaterial, "Edit_hb", ""),
        C('F', Member, Word, d.gs.MaterialClass[i], 1, 8, "material class code"),
        V('F', Member, Int, d.gs.k[i], "k", kMeasuring, "Edit_k", ""),
        V('F', Member, Real, d.gs.e[i], "tooth contacts per rotation", kStrength, "Edit_neingr", ""),
        V('F', Member, Real, d.gs.Np[i], "load reversions Np", kStrength, "Edit_nlastw", ""),
        L('F', Member, Word, d.gs.MaterialRow[i]), L('F', Member, Text, d.gs.ToothCorrectionText[i]),
        L('F', Member, Word, d.gs.ToolRow[i]), L('F', Member, Text, d.gs.ToolName[i]),
        V('F', Member, Real, d.gs.Aq[i], "Aq", kQuality, "Edit_aq", "mm"),
        L('F', Member, Word, d.gs.MemberInputMode[i]),
        V('F', Member, Real, d.gs.kmn[i], "k mn", kGeo, "Edit_kmn", "mm"),
        V('F', Member, Real, d.gs.tgrg[i], "tg / rg", kStrength, "Edit_tgrg", ""),
        V('F', Member, Real, d.gs.bcha[i], "chamfer", kFaceWidth, "Edit_fase", "mm"),
        // G methods, drawing settings, lubricant
        C('G', Once, Word, d.pw.CalcMethodCode, 1, 4, "calculation method code"),
        V('G', Once, Real, d.pw.Visc50, "nu50", kStrength, "Edit_visko", "mm2/s"),
        V('G', Once, Int, d.pw.PlanetCount, "planet pairs q", kGeo, "SpinEdit_q", ""),
        C('G', Once, Word, d.gsd.DriveIn, 1, 4, "drive member code"),
        C('G', Once, Word, d.gsd.DriveOut, 1, 4, "drive member code"),
        C('G', Once, Word, d.gsd.DriveControlled, 1, 4, "drive member code"),
        C('G', Once, Word, d.gsd.DriveFree, 1, 4, "drive member code"), L('G', Once, Int, d.pw.InvolutePointCount),
        L('G', Once, Int, d.pw.RingShapeCount), L('G', Once, Int, d.pw.ToothShapeCount),
        L('G', Once, Int, d.pw.FilletResolution), S('G', d.pw.DrawRootCurve, "draw tooth root curve switch"),
        C('G', Once, Int, d.po.QualityStandardCode, 0, 1, "quality standard code"),
        S('G', d.mathOff, "hide warnings switch"),
        C('G', Once, Int, d.po.KAFromSpectrum, 0, 1, "KAH, KAF source code"),
        C('G', Once, Int, d.po.AutoMeasuringSizes, 0, 1, "DM and k source code"),
        C('G', Once, Int, d.pw.StrengthShiftMode, 0, 6, "YF, YS basis code"),
        S('G', d.pw.PrintIntermediateValues, "detailed printout switch"),
        S('G', d.pw.InputFsh, "Input fsh switch"), S('G', d.pw.GrindingNotch, "notch in fillet switch"),
        S('G', d.pw.InputFma, "Input fma switch"), L('G', Once, Real, d.pw.fma),
        V('G', Once, Int, d.pw.CutterToothCount, "z0", kCutter, "Edit_z0", ""),
        V('G', Once, Real, d.pw.CutterProfileShift, "x0", kCutter, "Edit_x0", ""),
        L('G', Once, Text, d.pw.LubricantName),
        V('G', Once, Real, d.pw.Visc40, "nu40", kLubricant, "Edit_visko40", "mm2/s"),
        V('G', Once, Real, d.pw.Visc100, "nu100", kLubricant, "Edit_visko100", "mm2/s"),
        V('G', Once, Real, d.pw.rho15, "lubricant density", kLubricant, "Edit_rho", "kg/dm3"),
        V('G', Once, Real, d.pw.TOil, "oil temperature", kLubricant, "Edit_temp", "degC"),
        // H per mesh
        V('H', Mesh, Real, d.gs.fsh[i], "fsh", kStrength, "Edit_fsh", "um"),
        V('H', Mesh, Real, d.gs.fma[i], "fma", kStrength, "Edit_fma", "um"),
        C('H', Mesh, Word, d.gs.ContactPattern[i], 1, 6, "contact pattern code"),
        C('H', Mesh, Word, d.gs.BearingArrangement[i], 1, 5, "bearing arrangement code"),
        V('H', Mesh, Real, d.gs.l1[i], "l", kStrength, "Edit_l1", "mm"),
        V('H', Mesh, Real, d.gs.s1[i], "s", kStrength, "Edit_s1", "mm"),
        V('H', Mesh, Real, d.gs.dsh[i], "dsh", kStrength, "Edit_dsh", "mm"),
        // I load factors
        V('I', Once, Real, d.po.KAH, "KAH", kStrength, "Edit_kah", ""),
        V('I', Once, Real, d.po.KAF, "KAF", kStrength, "Edit_kaf", ""),
        // J yes/no letters
        Y(d.pw.DoubleHelical, "double helical"), Y(d.pw.SupportingEffect, "supporting effect"),
        Y(d.pw.LappingIn, "lapping-in"), Y(d.pw.TraceAngleCorrection, "tooth trace angle correction"),
        Y(d.pw.Crowning, "central crowning"), Y(d.pw.EndRelief, "end relief"),
        // K helix hand of Si, life mode
        C('K', Once, Word, d.gs.HelixHand[1], 0, 3, "hand of helix code"),
        C('K', Once, Int, d.po.LifeFactorMode, 0, 1, "life mode code"),
        // L per member
        V('L', Member, Real, d.gs.ZNT[i], "ZNT", kStrength, "Edit_znt", ""),
        V('L', Member, Real, d.gs.YNT[i], "YNT", kStrength, "Edit_ynt", ""),
        // M per mesh: factors entered by the user (typed with the method "Input K,Y,Z", else formed)
        V('M', Mesh, Real, d.gs.Kv[i], "Kv", kFactors, "Kv", ""),
        V('M', Mesh, Real, d.gs.KHbeta[i], "KHbeta", kFactors, "KHbeta", ""),
        V('M', Mesh, Real, d.gs.KFbeta[i], "KFbeta", kFactors, "KFbeta", ""),
        V('M', Mesh, Real, d.gs.KHalpha[i], "KHalpha", kFactors, "KHalpha", ""),
        V('M', Mesh, Real, d.gs.KFalpha[i], "KFalpha", kFactors, "KFalpha", ""),
        V('M', Mesh, Real, d.gs.ZH[i], "ZH", kFactors, "ZH", ""),
        V('M', Mesh, Real, d.gs.ZB[i], "ZB", kFactors, "ZB", ""),
        V('M', Mesh, Real, d.gs.Zeps[i], "Zeps", kFactors, "Zeps", ""),
        V('M', Mesh, Real, d.gs.Zbeta[i], "Zbeta", kFactors, "Zbeta", ""),
        V('M', Mesh, Real, d.gs.ZW[i], "ZW", kFactors, "ZW", ""),
        V('M', Mesh, Real, d.gs.ZL[i], "ZL", kFactors, "ZL", ""),
        V('M', Mesh, Real, d.gs.Zv[i], "Zv", kFactors, "Zv", ""),
        V('M', Mesh, Real, d.gs.ZR[i], "ZR", kFactors, "ZR", ""),
        V('M', Mesh, Real, d.gs.Ybeta[i], "Ybeta", kFactors, "Ybeta", ""),
        // N per member
        V('N', Member, Real, d.gs.ZX[i], "ZX", kFactors, "ZX", ""),
        V('N', Member, Real, d.gs.YdrelT[i], "YdrelT", kFactors, "YdrelT", ""),
        V('N', Member, Real, d.gs.YRrelT[i], "YRrelT", kFactors, "YRrelT", ""),
        V('N', Member, Real, d.gs.YX[i], "YX", kFactors, "YX", ""),
        V('N', Member, Real, d.gs.YA[i], "YA", kFactors, "YA", ""),
        // O per mesh and side
        V('O', MeshSide, Real, (i % 2 ? d.gs.YF1 : d.gs.YF2)[(i + 1) / 2], "YF", kFactors, "YF", ""),
        V('O', MeshSide, Real, (i % 2 ? d.gs.YS1 : d.gs.YS2)[(i + 1) / 2], "YS", kFactors, "YS", ""),
        // P drive and set switches
        V('P', Once, Real, d.gsd.TIn, "T in", kDrive, "Edit_tantr", "Nm"),
        C('P', Once, Word, d.po.NPTInputMode, 1, 3, "n/T/P choice code"),
        S('P', d.gsd.PowerSplit, "power sharing switch"), S('P', d.gsd.DriveDialogFlag, "locked switch"),
        S('P', d.gsd.aConst, "a const switch"),
        V('P', Once, Real, d.gsd.Kgamma, "Kgamma", kStrength, "Edit_kgamma", ""),
        // Q per member
        V('Q', Member, Real, d.gs.dB[i], "dB", kGeo, "Edit_db", "mm"),
        // R carrier shafts: dshPi, dshPe, dshSi, dshSe, dC, lC
        V('R', Once, Real, d.gs.dshMember[kernel::kMemberPi], "dshPi", kCarrier, "Edit_dshpi", "mm"),
        V('R', Once, Real, d.gs.dshMember[kernel::kMemberPe], "dshPe", kCarrier, "Edit_dshpe", "mm"),
        V('R', Once, Real, d.gs.dshMember[kernel::kMemberSi], "dshSi", kCarrier, "Edit_dshsi", "mm"),
        V('R', Once, Real, d.gs.dshMember[kernel::kMemberSe], "dshSe", kCarrier, "Edit_dshse", "mm"),
        V('R', Once, Real, d.gsd.CarrierValue1, "dC", kCarrier, "Edit_dcarrier", "mm"),
        V('R', Once, Real, d.gsd.CarrierValue2, "lC", kCarrier, "Edit_lcarrier", "mm"),
        // U carrier tail: form (1, 2, 3; 0 the other form, the planet bores round one plain
        // circle), coupling shaft, height hC
        C('U', Once, Int, d.gsd.CarrierForm, 0, 3, "carrier form code"),
        S('U', d.gsd.CarrierValue4, "coupling shaft switch"),
        V('U', Once, Real, d.gsd.CarrierValue3, "hC", kCarrier, "Edit_hcarrier", "mm"),
    };
    // T: the lines of a bearing row; the file holds the two rows after the load spectrum and the
    // documentation sections, each after its title "Lager " + row.
    std::vector<Line> bearing = BearingRowLines();
    auto tail = std::find_if(all.begin(), all.end(), [](const Line& l) { return l.group == 'U'; });
    all.insert(tail, bearing.begin(), bearing.end());
    return all;
  }();
  return lines;
}

// The two lines of a load-spectrum item, N and T, ranged as the item form's fields.
const Line kItemLines[] = {
    V('S', Item, Real, d.gsd.StoredLoadSpectrum[static_cast<size_t>(i)].N, "load changes N", "TForm_lki",
      "Edit_ni", ""),
    V('S', Item, Real, d.gsd.StoredLoadSpectrum[static_cast<size_t>(i)].T, "torque T", "TForm_lki", "Edit_T", "Nm"),
};

#undef L
#undef C
#undef S
#undef Y
#undef V

// The load spectrum's view switch after its items.
const Line kViewLine = {'S', Repeat::Once, Kind::Bool, [](ProjectData& d, int) -> Ref { return &d.po.LoadSpectrumLogView; },
                        0, 1, {}, "load spectrum view switch"};

// A run of consecutive lines of one group, repeated as its Repeat says.
struct Block {
  char group;
  Repeat repeat;
  size_t first, end;  // line indices [first, end)
};

const std::vector<Block>& Blocks() {
  static const std::vector<Block> blocks = [] {
    std::vector<Block> out;
    const auto& lines = Lines();
    for (size_t i = 0; i < lines.size(); ++i) {
      if (out.empty() || out.back().group != lines[i].group)
        out.push_back({lines[i].group, lines[i].repeat, i, i});
      out.back().end = i + 1;
    }
    return out;
  }();
  return blocks;
}

std::pair<int, int> IndexRange(Repeat r) {
  switch (r) {
    case Repeat::Member: return {1, 5};
    case Repeat::Mesh: return {1, 4};
    case Repeat::MeshSide: return {1, 8};
    case Repeat::Texts: return {0, 5};
    case Repeat::Bearing: return {1, 2};
    default: return {0, 0};
  }
}

int64_t IntegerOf(const Ref& ref) {
  return std::visit(
      [](auto* p) -> int64_t {
        using T = std::remove_pointer_t<decltype(p)>;
        if constexpr (std::is_same_v<T, std::string>) {
          return 0;
        } else if constexpr (std::is_same_v<T, Real>) {
          return *p != 0;
        } else {
          return static_cast<int64_t>(*p);
        }
      },
      ref);
}

void SetInteger(const Ref& ref, int64_t v) {
  std::visit(
      [v](auto* p) {
        using T = std::remove_pointer_t<decltype(p)>;
        if constexpr (!std::is_same_v<T, std::string>) *p = static_cast<T>(v);
      },
      ref);
}

std::string LineText(const Line& line, const Ref& ref) {
  switch (line.kind) {
    case Kind::Real: return foundation::DataRealText(*std::get<Real*>(ref));
    case Kind::Int: return foundation::IntStr(static_cast<int32_t>(IntegerOf(ref)));
    case Kind::Word: return foundation::IntStr(static_cast<uint16_t>(IntegerOf(ref)));
    case Kind::Bool: return IntegerOf(ref) ? "TRUE" : "FALSE";
    case Kind::Text: return *std::get<std::string*>(ref);
    case Kind::Letter: return std::string(1, *std::get<char*>(ref));
  }
  return "";
}

enum class LineRead : uint8_t {
  Ok,
  CodeOutOfRange,  // a number, but no code of its list: the field keeps its start value
  NoNumber,        // a number line without a finite number: the file is damaged
};

// A switch's or letter's text as a message shows it: printable, at most 20 characters.
std::string QuotedValue(const std::string& text) {
  std::string shown;
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F && shown.size() < 20) shown += c;
  return "\"" + shown + (shown.size() < text.size() && text.size() > 20 ? "...\"" : "\"");
}

// The values a code, switch or letter line takes, as its messages name them.
std::string ValidValues(const Line& line) {
  switch (line.kind) {
    case Kind::Bool: return "TRUE or FALSE";
    case Kind::Letter: return "J, Y or N";
    default: return std::to_string(line.lo) + " .. " + std::to_string(line.hi);
  }
}

// Sets the field from its line. A code out of its range leaves the field as it is (its start
// value); a number line that holds no finite number sets nothing.
LineRead SetFromLine(const Line& line, const Ref& ref, const std::string& text, std::string* why) {
  switch (line.kind) {
    case Kind::Real: {
      bool valid = false;
      Real x = foundation::DataTextToReal(text, &valid);
      if (!valid || !std::isfinite(x)) return *why = "no number", LineRead::NoNumber;
      *std::get<Real*>(ref) = x;
      return LineRead::Ok;
    }
    case Kind::Int:
    case Kind::Word: {
      bool valid = false;
      int32_t v = foundation::TextToInt(text, &valid);
      const bool coded = line.lo <= line.hi;
      if (!valid || (line.kind == Kind::Word && (v < 0 || v > 0xFFFF))) {
        // A code's line that holds another number (1E308, -1, 2.5) holds no code of its list.
        bool real = false;
        const Real x = foundation::DataTextToReal(text, &real);
        if (coded && real && std::isfinite(x))
          return *why = "code " + foundation::TrimBlanks(text) + " out of range", LineRead::CodeOutOfRange;
        // A count's line that holds a fraction (69.15), or a whole value not written as one (36.0),
        // holds no whole number; one beyond the count's range (1E308, 70000 on a 16-bit line) holds a
        // whole number out of range.
        if (!valid && real && std::isfinite(x) && (x != std::trunc(x) || std::fabs(x) <= INT32_MAX))
          return *why = "not a whole number", LineRead::NoNumber;
        return *why = valid || (real && std::isfinite(x)) ? "number out of range" : "no number", LineRead::NoNumber;
      }
      int64_t value = line.kind == Kind::Word ? static_cast<int64_t>(static_cast<uint16_t>(v)) : v;
      if (std::holds_alternative<int16_t*>(ref)) value = static_cast<int16_t>(static_cast<uint16_t>(value));
      if (line.lo <= line.hi && (value < line.lo || value > line.hi))
        return *why = "code " + std::to_string(value) + " out of range", LineRead::CodeOutOfRange;
      SetInteger(ref, value);
      return LineRead::Ok;
    }
    case Kind::Bool: {
      // "TRUE" or "FALSE" in any case; any other text is no switch: read as not set, and named.
      const std::string upper = foundation::UpperStr(text);
      SetInteger(ref, upper == "TRUE" ? 1 : 0);
      if (line.lo <= line.hi && upper != "TRUE" && upper != "FALSE")
        return *why = QuotedValue(text) + " out of range", LineRead::CodeOutOfRange;
      return LineRead::Ok;
    }
    case Kind::Text: *std::get<std::string*>(ref) = text; return LineRead::Ok;
    case Kind::Letter: {
      // The first character counts; one the calculation does not read as yes or no is named and
      // read as no.
      const char c = text.empty() ? ' ' : text[0];
      if (line.lo <= line.hi && c != 'J' && c != 'Y' && c != 'N') {
        *std::get<char*>(ref) = 'N';
        return *why = QuotedValue(text) + " out of range", LineRead::CodeOutOfRange;
      }
      *std::get<char*>(ref) = c;
      return LineRead::Ok;
    }
  }
  return LineRead::Ok;
}

// The start values of everything the file carries.
const ProjectData& StartValues() {
  static const std::unique_ptr<ProjectData> start = [] {
    // The start routines work on the program-wide records: everything they touch is kept aside
    // and put back afterwards.
    auto current = std::make_unique<ProjectData>();
    Capture(current.get());
    const auto texts = kernel::Doc().PairDrawingTexts;
    const auto life = kernel::Doc().LifeRecord;
    const auto view = kernel::Doc().View3DDefaults;
    const auto bearings = std::make_unique<kernel::PlanetBearingBlock>(kernel::Doc().PlanetBearingData);
    kernel::KernelStartValues();
    kernel::InitPlanetBearingData();
    auto s = std::make_unique<ProjectData>();
    Capture(s.get());
    kernel::Doc().PairDrawingTexts = texts;
    kernel::Doc().LifeRecord = life;
    kernel::Doc().View3DDefaults = view;
    kernel::Doc().PlanetBearingData = *bearings;
    s->comments = {};
    s->mathOff = 0;
    s->info = project::DrawingInfoStartValues();
    s->links = project::DocumentLinkStartValues();
    s->titleBlockKind = 2;
    Commit(*current, &kernel::Doc());
    return s;
  }();
  return *start;
}

// Calls f(line, index) for every line instance of the blocks of group g, in file order.
template <class F>
void ForGroup(char g, F f) {
  for (const Block& b : Blocks()) {
    if (b.group != g) continue;
    auto [lo, hi] = IndexRange(b.repeat);
    for (int i = lo; i <= hi; ++i)
      for (size_t k = b.first; k < b.end; ++k) f(Lines()[k], i);
  }
}

void WriteGroup(char g, ProjectData& d) {
  ForGroup(g, [&](const Line& line, int i) { foundation::WriteDataLine(LineText(line, line.At(d, i))); });
}

// Bearing rows are a Repeat::Bearing block of its own: one row at a time.
void WriteBearingRow(ProjectData& d, int row) {
  foundation::WriteDataLine("Lager " + std::to_string(row));
  for (const Block& b : Blocks())
    if (b.group == 'T')
      for (size_t k = b.first; k < b.end; ++k)
        foundation::WriteDataLine(LineText(Lines()[k], Lines()[k].At(d, row)));
}

// ---------------------------------------------------------------- reading

std::string FieldName(const Line& line, int i);

// Refused: nothing of the file is taken (not a project file, a damaged or cut-off file).
enum class Outcome { Loaded, Refused };

class Reader {
 public:
  Reader(TextLines& in, ProjectData& d, project::ReadProblem& p) : in_(in), d_(d), p_(p) {}

  // Reads group g; false when the file ended or a line is damaged (the problem is noted).
  bool Group(char g) {
    bool ok = true;
    ForGroup(g, [&](const Line& line, int i) {
      if (!ok) return;
      ok = Value(line, i);
    });
    return ok;
  }

  bool BearingRow(int row) {
    std::string title;
    if (!in_.Next(&title)) return Ended("Lager " + std::to_string(row));
    if (title != "Lager " + std::to_string(row))
      return Fail(in_.LineNumber(), "\"Lager " + std::to_string(row) + "\" expected");
    for (const Block& b : Blocks())
      if (b.group == 'T')
        for (size_t k = b.first; k < b.end; ++k)
          if (!Value(Lines()[k], row)) return false;
    return true;
  }

  bool Ended(const std::string& where) { return Fail(in_.LineNumber() + 1, "file ends before " + where); }

  // The problem that ends the load; it replaces a milder one noted before.
  bool Fail(int line, const std::string& what) {
    p_.line = line;
    p_.text = what;
    return false;
  }

  bool Value(const Line& line, int i) {
    std::string text;
    if (!in_.Next(&text)) return Ended("its last value");
    if (IsNumberLine(line.kind) && in_.LastLineHadControlBytes()) return Fail(in_.LineNumber(), kControlBytes);
    std::string why;
    switch (SetFromLine(line, line.At(d_, i), text, &why)) {
      case LineRead::Ok:
        if (line.form) d_.read.push_back({&line, i, in_.LineNumber(), {}});
        break;
      case LineRead::CodeOutOfRange:
        p_.Note(in_.LineNumber(), FieldName(line, i) + ": " + why);
        d_.read.push_back({&line, i, in_.LineNumber(), why});
        break;
      case LineRead::NoNumber: return Fail(in_.LineNumber(), why);
    }
    return true;
  }

  TextLines& in_;
  ProjectData& d_;
  project::ReadProblem& p_;
};

// Adapter of the file's lines for the documentation sections.
class SectionAdapter : public project::SectionLines {
 public:
  explicit SectionAdapter(TextLines& in) : in_(in) {}
  bool Next(std::string* line) override { return in_.Next(line); }
  int LineNumber() const override { return in_.LineNumber(); }
  size_t Remaining() const override { return in_.Remaining(); }

 private:
  TextLines& in_;
};

// The sections after the load spectrum, in file order, by the names a file that ends before one
// of them is told with.
constexpr const char* kTailSections[] = {
    "the title block",     "the list of changes", "the document links",
    "bearing row 1 (Pi)",  "bearing row 2 (Pe)",  "the carrier tail (form, coupling shaft, height hC)",
};
constexpr int kTailSectionCount = static_cast<int>(std::size(kTailSections));

// The name of the sections a file that ends before section s lacks.
std::string MissingSections(int s) {
  return std::string(kTailSections[s]) + (s + 1 < kTailSectionCount ? " and all after it" : "");
}

// How a file that loads ends: before some of the sections after the load spectrum (an older file;
// the sections it lacks, else empty), or with text after its last line (its first line, else 0).
// A rest of nothing but blanks is no text: the file ends before it.
struct FileEnd {
  std::string before;
  int textAfter = 0;
};

// Reads the next line of a number that is no field of the table (the load spectrum's row, count and
// items): false when the file ended; *damaged when the line holds control bytes.
bool NextNumberLine(TextLines& in, std::string* line, bool* damaged) {
  const bool read = in.Next(line);
  *damaged = read && in.LastLineHadControlBytes();
  return read;
}

// Reads the file into d.
Outcome ReadProject(TextLines& in, ProjectData& d, project::ReadProblem& p, FileEnd* end) {
  std::string line;
  Reader r(in, d, p);
  // A: the header. Lines 1 and 4 are the rules that every project file starts with.
  std::array<std::string, 8> header;
  for (int k = 1; k <= 7; ++k) {
    if (!in.Next(&header[k])) {
      if (k <= 4) return r.Fail(in.LineNumber() + 1, "not a project file"), Outcome::Refused;
      return r.Fail(in.LineNumber() + 1, "file ends in the header"), Outcome::Refused;
    }
    if ((k == 1 || k == 4) && header[k] != kRule)
      return r.Fail(k, "not a project file"), Outcome::Refused;
    if (k >= 5) d.comments[k - 4] = header[k];
  }
  for (char g : std::string("BCDEFGHIJKLMNOPQR"))
    if (!r.Group(g)) return Outcome::Refused;
  // S: the load spectrum. Its title is the first one of the file.
  if (!in.Next(&line)) return r.Ended("\"Load spectrum\""), Outcome::Refused;
  if (line != "Load spectrum")
    return r.Fail(in.LineNumber(), "not a project file (\"Load spectrum\" expected)"), Outcome::Refused;
  bool valid = false;
  bool damaged = false;
  if (!NextNumberLine(in, &line, &damaged)) return r.Ended("the life-table row"), Outcome::Refused;
  if (damaged) return r.Fail(in.LineNumber(), kControlBytes), Outcome::Refused;
  int32_t row = foundation::TextToInt(line, &valid);
  if (!valid) return r.Fail(in.LineNumber(), "no number"), Outcome::Refused;
  d.po.LifeRow = row;
  if (!NextNumberLine(in, &line, &damaged)) return r.Ended("the number of load-spectrum items"), Outcome::Refused;
  if (damaged) return r.Fail(in.LineNumber(), kControlBytes), Outcome::Refused;
  int32_t count = foundation::TextToInt(line, &valid);
  if (!valid) return r.Fail(in.LineNumber(), "no number"), Outcome::Refused;
  if (count < 0)
    return r.Fail(in.LineNumber(), "negative number of load-spectrum items"), Outcome::Refused;
  // Two lines an item and the view flag after them: a count the rest of the file cannot hold is
  // refused here, before the lines after the spectrum are taken for items.
  if (static_cast<size_t>(count) > (in.Remaining() - std::min<size_t>(in.Remaining(), 1)) / 2)
    return r.Fail(in.LineNumber(), std::to_string(count) +
                                       " load-spectrum items, more than the file holds"),
           Outcome::Refused;
  if (count > kMaxItems)
    p.Note(in.LineNumber(), std::to_string(count) + " load-spectrum items, " +
                                std::to_string(kMaxItems) + " kept");
  d.po.LoadSpectrumCount = 0;
  for (int32_t k = 1; k <= count; ++k) {
    kernel::LoadSpectrumItem item;
    for (Real* x : {&item.N, &item.T}) {
      if (!NextNumberLine(in, &line, &damaged)) return r.Ended("the last load-spectrum item"), Outcome::Refused;
      if (damaged) return r.Fail(in.LineNumber(), kControlBytes), Outcome::Refused;
      *x = foundation::DataTextToReal(line, &valid);
      if (!valid || !std::isfinite(*x)) return r.Fail(in.LineNumber(), "no number"), Outcome::Refused;
      if (k <= kMaxItems) d.read.push_back({&kItemLines[x == &item.N ? 0 : 1], k, in.LineNumber(), {}});
    }
    if (k <= kMaxItems) {
      d.gsd.StoredLoadSpectrum[k] = item;
      d.po.LoadSpectrumCount = k;
    }
  }
  if (!in.Next(&line)) return r.Ended("the load-spectrum view flag"), Outcome::Refused;
  std::string why;
  if (SetFromLine(kViewLine, kViewLine.At(d, 0), line, &why) == LineRead::CodeOutOfRange) {
    p.Note(in.LineNumber(), FieldName(kViewLine, 0) + ": " + why);
    d.read.push_back({&kViewLine, 0, in.LineNumber(), why});
  }
  // T: documentation, then the two bearing rows, then U. A file of an older version ends before
  // one of these sections: what it lacks keeps its start value. A section that has begun must be
  // whole.
  SectionAdapter sections(in);
  using project::SectionResult;
  auto endsHere = [&](int s) {
    if (in.NextNonBlankLine() != 0) return false;
    end->before = MissingSections(s);
    return true;
  };
  for (int s = 0; s < 3; ++s) {
    if (endsHere(s)) return Outcome::Loaded;
    project::ReadProblem sectionProblem;
    SectionResult result =
        s == 0   ? project::ReadTitleBlockSection(sections, &d.info, &d.titleBlockKind, &sectionProblem)
        : s == 1 ? project::ReadChangesSection(sections, &d.info, &sectionProblem)
                 : project::ReadDocumentsSection(sections, &d.links, &sectionProblem);
    if (result != SectionResult::Ok) return r.Fail(sectionProblem.line, sectionProblem.text), Outcome::Refused;
    if (sectionProblem.line > 0) p.Note(sectionProblem.line, sectionProblem.text);
  }
  for (int b = 1; b <= 2; ++b) {
    if (endsHere(2 + b)) return Outcome::Loaded;
    if (!r.BearingRow(b)) return Outcome::Refused;
  }
  // U: the carrier tail.
  if (endsHere(5)) return Outcome::Loaded;
  if (!r.Group('U')) return Outcome::Refused;
  // What follows is no part of the project: ignored, and named once the values are checked.
  end->textAfter = in.NextNonBlankLine();
  return Outcome::Loaded;
}

// The drive form's edit of the value the n/T/P choice derives; empty for a choice of none.
std::string_view DerivedDriveControl(int16_t mode) {
  switch (mode) {
    case kernel::kDerivedSpeed: return "Edit_nantr";
    case kernel::kDerivedTorque: return "Edit_tantr";
    case kernel::kDerivedPower: return "Edit_Pantr";
    default: return "";
  }
}

// The names of the two drive values that formed the one the code names (n/T/P code).
std::string TypedDriveValues(int16_t mode) {
  switch (mode) {
    case kernel::kDerivedSpeed: return "T in and P in";
    case kernel::kDerivedTorque: return "n in and P in";
    default: return "n in and T in";
  }
}

// The n/T/P code of the drive value formed from the other two: the one the n/T/P choice derives,
// or a torque of 0 formed from the power and the input speed (kernel::FormDerivedDriveValues); 0
// where none could be formed.
int16_t FormedDriveValue(const ProjectData& d) {
  if (d.formedDrive >= 0) return d.formedDrive;
  kernel::GearSetDataRecord s = d.gsd;
  return kernel::FormDerivedDriveValues(&s, d.po.NPTInputMode);
}

// Whether the line's field is the drive value the load formed from the two others: checked
// against its range as formed, named with the two it came from. One that cannot be formed (n from
// a torque of 0) keeps the file's value, which is then checked as typed.
bool IsFormedDriveValue(const Line& line, const ProjectData& d) {
  return line.form == kDrive && line.control != nullptr &&
         std::string_view(line.control) == DerivedDriveControl(FormedDriveValue(d));
}

// When the line's field is an input of instance i: never (a value the calculation forms, a table
// value of a row without a bearing), always, or while a mode's switch holds a value (or, with is
// false, any other value): a bearing row's a23 is one with life method 2, its aISO with method 4
// and its eC with contamination class 8, the limited-life factors with their input mode, fsh and fma
// while "Input fsh ?" and "Input fma ?" are ticked (else they are the calculation's results).
struct InputWhen {
  bool input = true;
  bool switched = false;
  Ref switchRef{};
  int64_t value = 0;
  bool is = true;
  // Whether the field is an input in d as it stands.
  bool Now() const { return input && (!switched || (IntegerOf(switchRef) == value) == is); }
};

InputWhen InputOf(const Line& line, ProjectData& d, int i) {
  auto when = [](Ref ref, int64_t value, bool is) { return InputWhen{true, true, ref, value, is}; };
  // ZNT and YNT are typed only in the life mode "Input limited-life factors ZNT, YNT".
  if (line.group == 'L') return when(&d.po.LifeFactorMode, 1, true);
  // The load-capacity factors are typed only with the method "Input K,Y,Z" (3); the other methods
  // form them and write them back.
  if (line.group == 'M' || line.group == 'N' || line.group == 'O') return when(&d.pw.CalcMethodCode, 3, true);
  // k and DM are typed with "Input DM and k"; else the calculation proposes them in every run.
  if (line.form == kMeasuring) return when(&d.po.AutoMeasuringSizes, 1, false);
  const std::string_view control = line.control != nullptr ? line.control : "";
  // The drive value the n/T/P choice derives is formed from the two typed ones (IsFormedDriveValue),
  // and a locked controlled shaft stands still: the load forms both again.
  if (line.form == kDrive) {
    if (IsFormedDriveValue(line, d)) return InputWhen{false};
    if (control == "Edit_ncontrol") return when(&d.gsd.DriveDialogFlag, 0, true);
  }
  // KAH and KAF are the load spectrum's when the set has one and the method takes them from it:
  // every calculation forms them again.
  if (control == "Edit_kah" || control == "Edit_kaf")
    return InputWhen{!(d.po.KAFromSpectrum == 1 &&
                       kernel::LoadStepCount(d.gsd.StoredLoadSpectrum, d.po.LoadSpectrumCount) > 0)};
  // Values the calculation forms, written back to the file: the ring's profile shift (formed from
  // the other shifts; the Dimensions form shows it greyed), fsh and fma unless they are typed
  // ("Input fsh ?", "Input fma ?"). The calculation forms them again.
  if (line.control != nullptr && std::string_view(line.control) == "Edit_x" && i == kernel::kMemberH)
    return InputWhen{false};
  if (line.control != nullptr && std::string_view(line.control) == "Edit_fsh") return when(&d.pw.InputFsh, 0, false);
  if (line.control != nullptr && std::string_view(line.control) == "Edit_fma") return when(&d.pw.InputFma, 0, false);
  if (line.ref != nullptr) return {};
  const auto* field = std::get_if<Real Row::*>(&line.bearingField);
  if (field == nullptr) return {};
  Row& row = d.bearings[i];
  // The rating forms a groove ball bearing's mass, its X and Y from the clearance's factor file
  // (every clearance but "XY"), and a cylindrical roller bearing's e and Y. A row without a bearing
  // is not rated, so nothing of it is formed: every table value it holds is ranged as a chosen
  // row's (the planet's mass reads its D), with 0 as a fresh row holds it (LineRange).
  if (line.form == kBearingRow) {
    if (row.Designation.empty()) return {};
    if (*field == &Row::Mass) return InputWhen{row.TypeCode != 1};
    if (row.TypeCode == 1 && row.ClearanceCode != 1 && (*field == &Row::X || *field == &Row::Y)) return InputWhen{false};
    if (row.TypeCode == 5 && (*field == &Row::e || *field == &Row::Y)) return InputWhen{false};
    return {};
  }
  if (*field == &Row::A23) return when(&row.LifeMethod, 2, true);
  if (*field == &Row::AIso) return when(&row.LifeMethod, 4, true);
  if (*field == &Row::EC) return when(&row.CleanlinessClass, 8, true);
  return {};
}

// The range of instance i of the line in d: its row of the field table, what any gear set can hold.
// A range that depends on other values of the set (a span's count k on the teeth, the shift and the
// tip and root circles; a tip reduction on the module) is judged by the calculation on what it forms
// now, never here: a file the program wrote opens whatever was changed since. False without a row.
bool LineRange(const Line& line, ProjectData& d, int i, foundation::FieldRange* range) {
  if (line.form == nullptr) return false;
  std::string control = line.control;
  if (line.repeat == Repeat::Member || line.repeat == Repeat::Mesh) control += std::to_string(i);
  const foundation::FieldRange* row = foundation::FindFieldRange(line.form, control);
  if (row == nullptr) return false;
  *range = *row;
  // A row without a bearing holds 0 where a fresh row does (its width among them) or where the
  // reset of its choice left it (bore, mass).
  if (line.form == kBearingRow && line.repeat == Repeat::Bearing && d.bearings[i].Designation.empty())
    range->orZero = true;
  return true;
}

bool IsInput(const Line& line, ProjectData& d, int i) { return InputOf(line, d, i).Now(); }

// The field's name with its member, mesh or bearing row.
std::string FieldName(const Line& line, int i) {
  std::string name = line.label ? line.label : "value";
  switch (line.repeat) {
    case Repeat::Member: return name + " of " + kernel::MemberNames[i];
    case Repeat::Mesh: return name + " of " + kernel::MeshNames[i];
    case Repeat::Bearing: return name + " of bearing row " + std::to_string(i);
    case Repeat::MeshSide:
      return name + " of gear " + std::to_string(2 - i % 2) + " of " + kernel::MeshNames[(i + 1) / 2];
    case Repeat::Item: return name + " of load spectrum item " + std::to_string(i);
    default: return name;
  }
}

// The place of a field of d in doc, where d is committed; false for a field doc does not hold.
bool DocumentOffset(const ProjectData& d, const Ref& ref, const kernel::Document& doc, size_t* offset) {
  const auto field = std::visit([](auto* p) { return reinterpret_cast<std::uintptr_t>(p); }, ref);
  auto in = [&](const auto& rec, const auto& docRec) {
    const auto base = reinterpret_cast<std::uintptr_t>(&rec);
    if (field < base || field >= base + sizeof rec) return false;
    *offset = reinterpret_cast<std::uintptr_t>(&docRec) - reinterpret_cast<std::uintptr_t>(&doc) + (field - base);
    return true;
  };
  return in(d.gsd, doc.GearSetData) || in(d.gs, doc.GearSet) || in(d.pw, doc.PairWorkData) ||
         in(d.po, doc.PairOperatingData) || in(d.bearings[1], doc.PlanetBearingData[1]) ||
         in(d.bearings[2], doc.PlanetBearingData[2]) || in(d.mathOff, doc.Project.MathMessagesOff);
}

// The value of a number line's field as a real; false for a field that holds no number.
bool NumberOf(const Ref& ref, Real* value, kernel::LoadedValueNote::Type* type) {
  using Type = kernel::LoadedValueNote::Type;
  if (const auto* p = std::get_if<Real*>(&ref)) return *type = Type::Real, *value = **p, true;
  if (const auto* p = std::get_if<int32_t*>(&ref)) return *type = Type::Int32, *value = **p, true;
  if (const auto* p = std::get_if<int16_t*>(&ref)) return *type = Type::Int16, *value = **p, true;
  if (const auto* p = std::get_if<uint16_t*>(&ref)) return *type = Type::Word, *value = **p, true;
  if (const auto* p = std::get_if<uint8_t*>(&ref)) return *type = Type::Byte, *value = **p, true;
  if (const auto* p = std::get_if<char*>(&ref))
    return *type = Type::Byte, *value = static_cast<unsigned char>(**p), true;
  return false;
}

// "<field> = v unit outside a .. b unit" for an input of instance i that lies outside its field's
// range; empty for one inside it, or for a field that is no input now.
std::string OutOfRangeText(const Line& line, ProjectData& d, int i, Real value) {
  // The drive value the n/T/P choice formed is checked as formed, named with the two it came from.
  const bool formed = IsFormedDriveValue(line, d);
  if (line.control == nullptr || (!formed && !IsInput(line, d, i))) return "";
  foundation::FieldRange bounds;
  if (!LineRange(line, d, i, &bounds)) return "";
  const foundation::FieldRange* range = &bounds;
  if (foundation::InFieldRange(*range, value)) return "";
  // An item without load changes (N = 0) is no load step: the calculation leaves it out.
  if (&line == &kItemLines[0] && value == 0) return "";
  const std::string unit = *line.unit ? std::string(" ") + line.unit : std::string();
  // A value too small for the plain form (1E-320 would show as 0) is shown with its exponent.
  auto shown = [](Real x) {
    if (x == 0 || std::fabs(x) >= 1e-3L) return foundation::RealStr(x);
    char text[32];
    std::snprintf(text, sizeof text, "%.6LG", x);
    return std::string(text);
  };
  // A floor splits a range of either sign in two: the sizes near 0 lie outside.
  std::string limits = shown(range->min) + " .. " + shown(range->max);
  if (range->floor > 0 && range->floor > range->min && range->floor <= range->max)
    limits = range->min < -range->floor
                 ? shown(range->min) + " .. " + shown(-range->floor) + unit + ", " + shown(range->floor) + " .. " +
                       shown(range->max)
                 : shown(range->floor) + " .. " + shown(range->max);
  return FieldName(line, i) + " = " + shown(value) + unit +
         (formed ? ", formed from " + TypedDriveValues(FormedDriveValue(d)) + "," : "") + " outside " + limits +
         unit + (range->orZero ? " (or 0)" : "");
}

// The notes of the values read: a number outside its field's range is fatal for the calculation
// (the file's value is kept, so that it is seen and mended in its form) while the field is an
// input; a code the load replaced is an error. The first one is also noted as the load's problem.
std::vector<kernel::LoadedValueNote> CheckReadValues(ProjectData& d, const kernel::Document& doc,
                                                     project::ReadProblem* problem) {
  std::vector<kernel::LoadedValueNote> notes;
  for (const ReadValue& v : d.read) {
    const Line& line = *v.line;
    const Ref ref = line.At(d, v.index);
    kernel::LoadedValueNote note;
    if (!NumberOf(ref, &note.value, &note.type) || !DocumentOffset(d, ref, doc, &note.offset)) continue;
    const std::string where = "line " + std::to_string(v.lineNumber) + ": ";
    if (!v.replaced.empty()) {
      note.severity = foundation::MessageSeverity::Error;
      note.text = where + FieldName(line, v.index) + ": " + v.replaced + " (valid " + ValidValues(line) + "), " +
                  LineText(line, ref) + " taken";
    } else {
      const std::string outside = OutOfRangeText(line, d, v.index, note.value);
      if (outside.empty()) continue;
      note.severity = foundation::MessageSeverity::Fatal;
      // A bearing row's value stops that row only: the set and the other row are calculated.
      note.text = where + outside + (line.repeat == Repeat::Bearing ? ": the row is not rated" : "");
      // A value that is an input only in one mode: its finding goes when the mode goes.
      const InputWhen when = InputOf(line, d, v.index);
      Real switchValue = 0;
      if (when.switched && NumberOf(when.switchRef, &switchValue, &note.switchType) &&
          DocumentOffset(d, when.switchRef, doc, &note.switchOffset)) {
        note.switched = true;
        note.switchValue = static_cast<Real>(when.value);
        note.switchIs = when.is;
      }
    }
    problem->Note(v.lineNumber, note.text.substr(where.size()));
    notes.push_back(std::move(note));
  }
  return notes;
}

// Every line of the file's layout with where it stands: the groups before the load spectrum by
// their line number, then what spectrum() visits of its section, then each bearing row's lines and
// the carrier's after "Lager k", counted from there.
template <class Add, class Spectrum>
void WalkNumberedLines(const Add& add, const Spectrum& spectrum) {
  int lineNumber = 7;
  for (char g : std::string("BCDEFGHIJKLMNOPQR"))
    ForGroup(g, [&](const Line& line, int i) { add(line, i, "", ++lineNumber); });
  spectrum();
  int rowLines = 0;
  for (int row = 1; row <= 2; ++row) {
    rowLines = 0;
    for (const Block& b : Blocks())
      if (b.group == 'T')
        for (size_t k = b.first; k < b.end; ++k) add(Lines()[k], row, "Lager " + std::to_string(row), ++rowLines);
  }
  ForGroup('U', [&](const Line& line, int i) { add(line, i, "Lager 2", ++rowLines); });
}

}  // namespace

std::vector<RangedProjectLine> RangedProjectLines() {
  auto d = std::make_unique<ProjectData>();
  Capture(d.get());
  std::vector<RangedProjectLine> out;
  auto add = [&](const Line& line, int i, const std::string& after, int offset) {
    foundation::FieldRange range;
    if (!LineRange(line, *d, i, &range)) return;
    RangedProjectLine r;
    r.after = after;
    r.offset = offset;
    r.field = FieldName(line, i);
    r.typed = line.repeat == Repeat::Item || IsInput(line, *d, i);
    r.integer = line.kind != Kind::Real;
    r.min = range.min;
    r.max = range.max;
    r.orZero = range.orZero;
    out.push_back(std::move(r));
  };
  // After "Load spectrum": the life-table row, the count, then N and T of each item.
  const int32_t count = std::clamp<int32_t>(d->po.LoadSpectrumCount, 0, kMaxItems);
  WalkNumberedLines(add, [&] {
    for (int32_t k = 1; k <= count; ++k)
      for (int n = 0; n < 2; ++n) add(kItemLines[n], k, "Load spectrum", 2 + 2 * k - 1 + n);
  });
  return out;
}

bool LoadProblemIsWarning(const std::string& problem) {
  if (problem.empty()) return false;
  std::istringstream lines(problem);
  std::string part;
  while (std::getline(lines, part)) {
    bool warning = false;
    for (const kernel::LoadedValueNote& note : kernel::Doc().LoadedValueNotes) {
      if (note.severity != foundation::MessageSeverity::Warning) continue;
      // A value's note "line N: text" stands in the problem as "<path>, line N: text".
      warning |= note.type == kernel::LoadedValueNote::Type::File
                     ? part == note.text
                     : part.size() > note.text.size() && part.compare(part.size() - note.text.size(), std::string::npos,
                                                                      note.text) == 0 &&
                           part.compare(part.size() - note.text.size() - 2, 2, ", ") == 0;
    }
    if (!warning) return false;
  }
  return true;
}

std::vector<CodedProjectLine> CodedProjectLines() {
  std::vector<CodedProjectLine> out;
  auto add = [&](const Line& line, int i, const std::string& after, int offset) {
    if (line.lo > line.hi) return;
    CodedProjectLine c{after, offset, FieldName(line, i), {}, {}};
    switch (line.kind) {
      case Kind::Bool: c.values = {"TRUE", "FALSE"}, c.beyond = {"2", "5"}; break;
      case Kind::Letter: c.values = {"J", "Y", "N"}, c.beyond = {"X", "2"}; break;
      case Kind::Int:
      case Kind::Word:
        for (int32_t v = line.lo; v <= line.hi; ++v) c.values.push_back(std::to_string(v));
        c.beyond = {std::to_string(line.lo - 1), std::to_string(line.hi + 1)};
        break;
      default: return;
    }
    out.push_back(std::move(c));
  };
  auto d = std::make_unique<ProjectData>();
  Capture(d.get());
  const int32_t count = std::clamp<int32_t>(d->po.LoadSpectrumCount, 0, kMaxItems);
  WalkNumberedLines(add, [&] { add(kViewLine, 0, "Load spectrum", 2 + 2 * count + 1); });
  return out;
}

int ProjectLinesBeforeSections(int loadSpectrumItems) {
  int lines = 7;
  for (const Block& b : Blocks()) {
    if (b.group == 'T' || b.group == 'U') continue;
    auto [lo, hi] = IndexRange(b.repeat);
    lines += static_cast<int>(b.end - b.first) * (hi - lo + 1);
  }
  return lines + 4 + 2 * loadSpectrumItems;
}

namespace {

// A real in the file's form, or exactly (hexadecimal floating point, every bit).
std::string RealText(Real x, bool exact) {
  if (!exact) return foundation::DataRealText(x);
  char text[64];
  std::snprintf(text, sizeof text, "%La", x);
  return text;
}

std::string ValueText(const Line& line, const Ref& ref, bool exact) {
  return line.kind == Kind::Real ? RealText(*std::get<Real*>(ref), exact) : LineText(line, ref);
}

// Everything a save writes (ProjectFingerprint); with inputsOnly, a value no user sets, which every
// calculation forms again, stands as "-": a field that is no input now (IsInput) and the pair
// record's fma, which the file keeps as Se-Pe's (its line is never read as an input: every mesh
// load takes the mesh's own).
std::string Fingerprint(bool exactReals, bool inputsOnly) {
  auto d = std::make_unique<ProjectData>();
  Capture(d.get());
  auto formed = [&](const Line& line, int i) {
    if (!inputsOnly) return false;
    const Ref ref = line.At(*d, i);
    if (const auto* p = std::get_if<Real*>(&ref); p && *p == &d->pw.fma) return true;
    return !IsInput(line, *d, i);
  };
  std::string out;
  auto R = [exactReals](Real x) { return RealText(x, exactReals); };
  auto add = [&out](const std::string& text) {
    out += text;
    out += '\n';
  };
  for (const std::string& comment : d->comments) add(comment);
  for (char g : std::string("BCDEFGHIJKLMNOPQRU"))
    ForGroup(g, [&](const Line& line, int i) {
      add(formed(line, i) ? "-" : ValueText(line, line.At(*d, i), exactReals));
    });
  for (int row = 1; row <= 2; ++row)
    for (const Block& b : Blocks())
      if (b.group == 'T')
        for (size_t k = b.first; k < b.end; ++k)
          add(formed(Lines()[k], row) ? "-" : ValueText(Lines()[k], Lines()[k].At(*d, row), exactReals));
  const int32_t count = std::clamp<int32_t>(d->po.LoadSpectrumCount, 0, kMaxItems);
  add(std::to_string(d->po.LifeRow) + " " + std::to_string(count) + " " +
      std::to_string(d->po.LoadSpectrumLogView));
  for (int32_t k = 1; k <= count; ++k)
    add(R(d->gsd.StoredLoadSpectrum[k].N) + " " + R(d->gsd.StoredLoadSpectrum[k].T));
  const project::DrawingInfoRecord& info = d->info;
  add(std::to_string(d->titleBlockKind) + " " + std::to_string(info.DrawingTextMode));
  const int changes = std::min<int>(info.ModificationCount, project::kMaxModifications);
  add(std::to_string(changes));
  for (int i = 1; i <= changes; ++i) {
    const project::AendRecord& m = info.Modifications[i];
    for (const std::string* t : {&m.Modification, &m.Date, &m.Responsible, &m.Description}) add(*t);
  }
  for (const std::string* t :
       {&info.ComplDate, &info.ComplName, &info.CheckDate, &info.CheckName, &info.StandDate,
        &info.StandName, &info.ReplacementFor, &info.ReplacedBy, &info.ApprovalDate,
        &info.ApprovalName, &info.ResponsibleDept, &info.DocumentType, &info.DocumentStatus})
    add(*t);
  const int texts = std::min<int>(info.DrawingTextCount, project::kMaxDrawingTexts);
  add(std::to_string(texts));
  for (int i = 1; i <= texts; ++i) {
    const project::ZeichTextRecord& t = info.DrawingTexts[i];
    add(R(t.X) + " " + R(t.Y) + " " + R(t.H) + " " + R(t.Phi) + " " + t.Text);
  }
  for (int k = 1; k <= project::kDocumentLinkCount; ++k) {
    add(d->links.Links[k].Program);
    add(d->links.Links[k].File);
  }
  return out;
}

}  // namespace

std::string ProjectFingerprint(bool exactReals) { return Fingerprint(exactReals, false); }

std::string ProjectInputFingerprint() { return Fingerprint(false, true); }

std::vector<std::string> ValuesOutsideFileRanges() {
  auto d = std::make_unique<ProjectData>();
  Capture(d.get());
  std::vector<std::string> out;
  auto check = [&](const Line& line, int i) {
    Real value = 0;
    kernel::LoadedValueNote::Type type{};
    if (line.control == nullptr || !NumberOf(line.At(*d, i), &value, &type)) return;
    std::string text = OutOfRangeText(line, *d, i, value);
    if (!text.empty()) out.push_back(std::move(text));
  };
  for (char g : std::string("BCDEFGHIJKLMNOPQRU")) ForGroup(g, check);
  for (int row = 1; row <= 2; ++row)
    for (const Block& b : Blocks())
      if (b.group == 'T')
        for (size_t k = b.first; k < b.end; ++k) check(Lines()[k], row);
  const int32_t count = std::clamp<int32_t>(d->po.LoadSpectrumCount, 0, kMaxItems);
  for (int32_t k = 1; k <= count; ++k)
    for (const Line& line : kItemLines) check(line, k);
  return out;
}

bool StoreWithinFileRanges(const std::function<bool()>& store) {
  const std::vector<std::string> before = ValuesOutsideFileRanges();
  auto kept = std::make_unique<kernel::Document>(kernel::Doc());
  if (!store()) return false;
  for (const std::string& text : ValuesOutsideFileRanges()) {
    if (std::find(before.begin(), before.end(), text) != before.end()) continue;
    // The value the store made an input (typed, or formed and now switched to typed) is one the
    // project file would be refused for: the project stays as it was.
    kernel::Doc() = *kept;
    foundation::ShowErrorBox(text + " ! A project file holds it only inside that range: type a value "
                                    "inside it, or leave it to the calculation.");
    return false;
  }
  return true;
}

namespace {

// A name beside the file path that no file holds yet: "<name>_2", "<name>_3" ... in its folder;
// empty when none of the first hundred is free.
std::string FreeNameBeside(const std::string& path) {
  const std::string base = foundation::ExtractNameNoExt(path);
  for (int k = 2; k < 100; ++k) {
    const std::string name = base + "_" + std::to_string(k);
    std::error_code ec;
    const std::string candidate =
        foundation::AddBackslash(foundation::ExtractDirPart(path)) + name + "." + ProgramState.DataFileExt;
    if (!std::filesystem::exists(foundation::NativePath(candidate), ec) && !ec) return name;
  }
  return {};
}

void WriteProjectFile(const std::string& fileName);

}  // namespace

void SaveProjectFile(const std::string& fileName) {
  // A save that is refused, cancelled or fails keeps the project's name and folder as they were:
  // the next Save writes where the project came from, and the title names that file.
  const std::string oldName = foundation::CurrentProject().CurrentFileName;
  const std::string oldDir = ProgramState.DataDir;
  const uint8_t oldPathInName = ProgramState.PathInFileName;
  WriteProjectFile(fileName);
  if (CurrentCalc().AbortFlag) {
    foundation::CurrentProject().CurrentFileName = oldName;
    ProgramState.DataDir = oldDir;
    ProgramState.PathInFileName = oldPathInName;
  }
}

namespace {

void WriteProjectFile(const std::string& fileName) {
  std::string bar = project::ApprovalCellWithBar(foundation::CurrentProject().DrawingInfoData);
  if (!bar.empty()) {
    foundation::ShowErrorIfEnabled("'|' is not allowed in " + bar + " of the drawing information");
    CurrentCalc().AbortFlag = 1;
    return;
  }
  std::string path;
  foundation::AskSaveFileName(fileName, &path);
  if (CurrentCalc().AbortFlag || path.empty()) return;
  // The file this project was read from or last written to is written over only while it is still
  // what was read or written then; what another program or window wrote there since is the user's
  // to keep, overwrite or save beside.
  if (foundation::SameFilePath(foundation::CurrentProject().StampedPath, path)) {
    const foundation::FileStamp now = foundation::StampOfFile(path);
    if (now.present && now != foundation::CurrentProject().Stamp) {
      foundation::SetHelpNumber(3055);
      const bool overwrite = foundation::AskYesNoCancel(
          foundation::Utf8InOemText(path) +
          " was changed on the disk since this project was read or saved (by another program "
          "or window).   Overwrite it ?   (No: save under another name)");
      if (CurrentCalc().AbortFlag) return;  // Cancel: nothing saved
      if (!overwrite) {
        // Another name: the proposal is a free name beside the changed file, never that file;
        // picking it after all asks this question again. Without a save the caller gives the
        // project its name and folder back.
        const uint8_t ask = foundation::AskOverwrite;
        foundation::AskOverwrite = 1;
        foundation::CurrentProject().CurrentFileName = FreeNameBeside(path);
        ProgramState.DataDir = foundation::AddBackslash(foundation::ExtractDirPart(path));
        if (!ProgramState.ArchiveFlag) ProgramState.PathInFileName = 0;
        WriteProjectFile("");
        foundation::AskOverwrite = ask;
        return;
      }
    }
  }
  foundation::DataFile& file = ProgramState.DataTextFile;
  if (file.IsOpen()) file.Close();
  if (!file.Create(path)) {
    foundation::ShowFileWriteError(path, file.ErrorNumber());
    return;
  }
  auto d = std::make_unique<ProjectData>();
  Capture(d.get());
  foundation::WriteDataFileHeader();
  for (char g : std::string("BCDEFGHIJKLMNOPQR")) WriteGroup(g, *d);
  // S: the stored load spectrum.
  const int32_t count = std::clamp<int32_t>(d->po.LoadSpectrumCount, 0, kMaxItems);
  foundation::WriteDataLine("Load spectrum");
  foundation::WriteDataInteger(d->po.LifeRow);
  foundation::WriteDataInteger(count);
  for (int32_t k = 1; k <= count; ++k) {
    foundation::WriteDataReal(d->gsd.StoredLoadSpectrum[k].N);
    foundation::WriteDataReal(d->gsd.StoredLoadSpectrum[k].T);
  }
  foundation::WriteDataBool(d->po.LoadSpectrumLogView != 0);
  // T: documentation and bearings.
  project::WriteTitleBlockSection();
  project::WriteChangesSection();
  project::WriteDocumentsSection();
  WriteBearingRow(*d, 1);
  WriteBearingRow(*d, 2);
  WriteGroup('U', *d);
  if (foundation::FinishFileSave(&file, path)) {
    foundation::CurrentProject().StampedPath = foundation::AbsoluteFilePath(path);
    foundation::CurrentProject().Stamp = file.WrittenStamp();
  }
}

}  // namespace

void LoadProjectFile(const std::string& fileName, std::string* problemText) {
  std::string path;
  const std::string oldName = foundation::CurrentProject().CurrentFileName;
  auto refuse = [&](const std::string& why) {
    if (problemText) *problemText = why;
    foundation::CurrentProject().CurrentFileName = oldName;
    CurrentCalc().AbortFlag = 1;
  };
  foundation::AskLoadFileName(fileName, &path);
  if (CurrentCalc().AbortFlag || path.empty()) {
    std::error_code ec;
    const auto status = std::filesystem::status(foundation::NativePath(path), ec);
    if (path.empty()) {
      refuse("no file chosen");
    } else if (!ec && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
      refuse(path + ": not a file");
    } else {
      refuse(path + ": not found or no access");
    }
    return;
  }
  // Reading costs what the file is: a file far beyond any project's size is refused by its size,
  // one whose first line is not a project's before the rest is read. (A byte-order mark some
  // editors put before UTF-8 text is no part of the first line.)
  std::string bytes;
  unsigned long long size = 0;
  switch (ReadFileOfKind(path, kRule, kMaxProjectFileBytes, &bytes, &size)) {
    case FileRefusal::None:
      break;
    case FileRefusal::NoAccess:
      foundation::ShowErrorIfEnabled("file " + path + " not found or no access !");
      refuse(path + ": not found or no access");
      return;
    case FileRefusal::TooLarge: {
      const std::string why = path + ": " + std::to_string(size) +
                              " bytes, far beyond any project file (at most " +
                              std::to_string(kMaxProjectFileBytes / (1024 * 1024)) + " MiB)";
      foundation::ShowErrorIfEnabled(why);
      refuse(why);
      return;
    }
    case FileRefusal::WrongKind: {
      const std::string why = path + ", line 1: not a project file";
      foundation::ShowErrorIfEnabled(why);
      refuse(why);
      return;
    }
  }
  // What this window read, for a later save to tell whether another program wrote the file since
  // (the reader drops a byte-order mark before the first line: the file's size tells).
  const std::string bom = size == bytes.size() + 3 ? "\xEF\xBB\xBF" : "";
  const foundation::FileStamp stamp = foundation::StampOfBytesRead(path, bom, bytes);
  TextLines in(std::move(bytes));
  auto d = std::make_unique<ProjectData>();
  Capture(d.get());
  // The project is read into fresh records: the gear set, the drive, the pair and operating data
  // and the bearing rows start whole from their start values, so that nothing the open project
  // derived (the ring's shaft diameter, results the file does not carry) survives into the next
  // one. The documentation starts whole from its start values too, the texts of the modification
  // slots beyond the count included: nothing of the project open before is carried over.
  const ProjectData& start = StartValues();
  d->gsd = start.gsd;
  d->gs = start.gs;
  d->pw = start.pw;
  d->po = start.po;
  d->bearings = start.bearings;
  d->comments = start.comments;
  d->mathOff = start.mathOff;
  d->po.LoadSpectrumCount = 0;
  d->info = project::DrawingInfoStartValues();
  d->links = start.links;
  d->titleBlockKind = start.titleBlockKind;

  project::ReadProblem problem;
  FileEnd end;
  Outcome outcome = ReadProject(in, *d, problem, &end);
  std::string where =
      problem.line > 0 ? path + ", line " + std::to_string(problem.line) + ": " + problem.text : "";
  if (outcome == Outcome::Refused) {
    // Nothing of a file read only in part is taken: the project open before stays whole.
    foundation::ShowErrorIfEnabled(where);
    refuse(where.empty() ? path + ": not a project file" : where);
    return;
  }
  // The forms hold a helix angle's size and its hand apart; the hand is its code's (group K). A
  // negative angle is read as its size: the code keeps its hand, and only a file that names none
  // (code 0) takes the sign's, the left hand of Si. Either is said while the angle is the size read;
  // a size beyond the range is named as the file holds it.
  int betaLine = 0;
  int16_t& hand = d->gs.HelixHand[kernel::kMemberSi];
  const int16_t fileHand = hand;
  if (d->pw.beta < 0 && d->pw.beta >= -45) {
    d->pw.beta = -d->pw.beta;
    if (hand == 0) hand = 2;
    for (const ReadValue& v : d->read) {
      const Ref ref = v.line->At(*d, v.index);
      if (const auto* p = std::get_if<Real*>(&ref); p && *p == &d->pw.beta) betaLine = v.lineNumber;
    }
  }
  // What the drive form derives is formed again from what it takes typed, as every calculation
  // forms it: the file's value of it is not the set's.
  d->formedDrive = kernel::FormDerivedDriveValues(&d->gsd, d->po.NPTInputMode);
  // The project read becomes the document in one step.
  auto next = std::make_unique<kernel::Document>(kernel::Doc());
  Commit(*d, next.get());
  next->TypedValuesReplaced = {};
  next->FormedValues = {};
  next->SetFactors = {};
  next->LoadedValueNotes = CheckReadValues(*d, *next, &problem);
  if (betaLine > 0) {
    kernel::LoadedValueNote note;
    note.severity = foundation::MessageSeverity::Warning;
    note.value = d->pw.beta;
    const std::string size = foundation::RealStr(d->pw.beta);
    const std::string handName = kernel::HelixHandNames[static_cast<size_t>(hand)];
    note.text = "line " + std::to_string(betaLine) + ": beta = -" + size + " deg read as " + size + " deg, " +
                (fileHand == 0 ? "its sign as the " + handName + " small sun (the file names no hand of helix)"
                               : "its sign dropped: the small sun keeps its hand of helix, " + handName);
    if (DocumentOffset(*d, &d->pw.beta, *next, &note.offset)) {
      problem.Note(betaLine, note.text.substr(note.text.find(": ") + 2));
      next->LoadedValueNotes.push_back(std::move(note));
    }
  }
  if (end.textAfter != 0)
    problem.Note(end.textAfter, "text after the last line of the project (the carrier height hC), ignored");
  // An older file that ends before some sections loads with their start values: said as it opens
  // and by every calculation, so that nobody saves those start values believing the file whole.
  std::string shortFile;
  if (!end.before.empty()) {
    shortFile = "project file " + path + " ends before " + end.before + ": its values are start values";
    kernel::LoadedValueNote note;
    note.severity = foundation::MessageSeverity::Warning;
    note.type = kernel::LoadedValueNote::Type::File;
    note.text = shortFile;
    next->LoadedValueNotes.insert(next->LoadedValueNotes.begin(), std::move(note));
  }
  kernel::Doc() = *next;
  foundation::CurrentProject().StampedPath = foundation::AbsoluteFilePath(path);
  foundation::CurrentProject().Stamp = stamp;
  if (problem.line > 0) where = path + ", line " + std::to_string(problem.line) + ": " + problem.text;
  if (!shortFile.empty()) where = shortFile + (where.empty() ? "" : "\n" + where);
  // A warning alone (the short file, a value read otherwise than it stands) is a warning, as the
  // message list marks it; an error or fatal finding makes it the load's error.
  if (LoadProblemIsWarning(where))
    foundation::ShowWarningIfEnabled(where);
  else if (!where.empty())
    foundation::ShowErrorIfEnabled(where);
  if (problemText) *problemText = where;
}

}  // namespace qir8::project
