// The sheets of the whole set on any drawing device (Kutzbach plan, Wolf symbol, section, front
// view, assembly drawing, data table, carrier drawing and parts, three overview sheets, operating
// modes, terms), the single-gear drawings of a member and the quick view of the result screen.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/numeric.h"
#include "kernel/document.h"

namespace qir8::setdrawings {

using foundation::Real;

// SetSheetCode.
enum SetSheetCode : uint16_t {
  kSheetEmpty = 0,
  kSheetKutzbach = 1,
  kSheetWolf = 2,
  kSheetSection = 3,
  kSheetFront = 4,
  kSheetAssembly = 5,
  kSheetDataTable = 6,
  kSheetCarrier = 7,
  kSheetCarrierPart = 8,
  kSheetQuick1 = 9,
  kSheetQuick3 = 10,
  kSheetQuick4 = 11,
  kSheetOperatingModes = 12,
  kSheetTerms = 13,
};

// One sheet as a whole output on device (CadDevice code); carrierPart (1 i, 2 m, 3 e) is read by
// sheet 8 only, which first asks for the part's carrier data through the installed CarrierQuestion
// (carrier_question.h; without one it asks nothing and draws with the stored values). Codes above 13 give the empty standard window. With FatalFlag set the calculation
// messages are shown instead; sheets 5, 7 and 8 refuse a set that violates the assembly condition
// ("assembly !") and sheet 8 a set of one planet pair ("not for q = 1"), with AbortFlag set. The
// set's results, messages and FatalFlag are as before the call; AbortFlag tells whether the output
// was written (0) or not.
void DrawSetSheet(uint16_t device, uint16_t sheet, uint16_t carrierPart);

// Seven title lines of the overview sheets with the first at (x, y), text height h, width w. The
// three comment lines stand joined on the second line; with a width (sheet units) they break at
// blanks into as many lines as keep them within it (a word longer than the width stands alone), and
// the lines below move down.
// Where the broken remarks would reach further than room below their first line, they are made
// smaller until they fit (no limit while room is negative). With a member width the members' lines
// break likewise within it, made smaller while they would reach below the base line memberBottom.
void DrawSetTitleLines(Real x, Real y, Real h, Real w, Real width = 0, Real room = -1, Real memberWidth = 0,
                       Real memberBottom = 0);

// The text broken at blanks into lines of at most fits characters (a word longer than that stands
// alone), the blanks at a break dropped; the whole text as one line while it fits or fits is 0.
std::vector<std::string> BreakAtBlanks(const std::string& text, size_t fits);

// The set's three remark lines from the current point down on the current layer, in the text style
// given (font, text height h, width w), each broken at blanks within width (sheet units). Where the
// broken lines would reach further down than room below the first base line, the text is made a
// tenth smaller at a time until they fit (down to a third of its size).
void DrawRemarkLines(int font, Real h, Real w, Real width, Real room);

// The diameter of the set's pictures (front view and section): the ring's outer circle, its rim
// where it has one.
Real SetPictureDiameter();

// The sheet of the result screen for a QuickViewKind: 1 sheet 9, 3 sheet 5, 4 sheet 1, 5 the front
// view (-1 here), 6 sheet 11, every other kind sheet 10.
int32_t QuickViewSheet(int32_t kind);

// The drawing the main window shows after every accepted input, on the screen: nothing while
// AbortFlag is set or HelpLevel is 0; the messages under FatalFlag; otherwise the sheet that
// WinConfig.QuickViewKind chooses. The routine behind the foundation's RedrawQuickView hook.
void DrawQuickView();
// Fills the foundation's RedrawQuickView hook with DrawQuickView.
void InstallQuickViewHook();

// The gear-drawing values of the pair working data for gear side (1, 2) of mesh (1 .. 4): the
// generating shifts of that side, point count, drawing configuration, root curve, body and hole
// pattern.
struct WheelDrawingValues {
  int32_t mesh = 0;
  int32_t side = 1;
  Real xe = 0;
  Real xev = 0;
  int32_t InvolutePointCount = 0;
  uint16_t DrawingConfiguration = 1;
  uint8_t DrawRootCurve = 0;
  uint8_t DrawBody = 0;
  uint8_t DrawHolePattern = 0;
  int32_t HoleCount = 0;
  Real HoleDiameter = 0;
  Real HoleCircleDiameter = 0;
};
// The values as the dialog left them in the pair working data.
WheelDrawingValues StoredWheelDrawingValues(int32_t mesh, int32_t side);

// The tooth-graphics settings OK stored for the mesh the pair blocks held: the generating shifts of
// both gears, the centre distance and the rotation angle of gear 1. The recalculation before a
// drawing puts back the mean shifts, the nominal centre distance and the default angle; the
// drawings of that mesh take these instead, as long as its tooth counts, module and nominal centre
// distance are still those the settings were made for.
struct ToothGraphicsChoice {
  int32_t mesh = 0;  // 0: none kept
  std::array<int32_t, 3> z{};
  Real mn = 0;
  Real a = 0;
  std::array<Real, 3> xe{};
  std::array<Real, 3> xev{};
  Real centreDistance = 0;
  Real rotationAngle = 0;
};
// Keeps the pair working data's settings for the mesh the pair blocks hold (named by the pair's
// gear names); none when they hold no mesh of the set.
void KeepToothGraphicsChoice();
void ForgetToothGraphicsChoice();
const ToothGraphicsChoice& KeptToothGraphicsChoice();
// After mesh's recalculation: puts the kept settings back into the pair working data when they
// belong to that mesh and pair.
void PutBackToothGraphicsChoice(int32_t mesh);

// GearDrawingCode 1 .. 12 of one member (1 Si .. 5 Se, 0 none) or mesh (1 .. 4, 0 none) on
// device: the mesh that holds the member is recalculated into the pair blocks (the set's results,
// messages and FatalFlag are kept), and the tooth or production drawing of the member's gear is
// drawn with the label of the mesh argument.
//
// wheel: what the gear-drawing settings dialog stored before a wheel drawing (code 5), for the mesh
// and gear side it edited. The wheel is then drawn from that mesh and side, and the values are put
// back after the recalculation, which would otherwise replace the typed shift by the mean one.
void DrawSetMemberDrawing(uint16_t device, uint16_t drawing, uint16_t member, uint16_t mesh,
                          const WheelDrawingValues* wheel = nullptr);

// The geometry and strength sheets of one mesh (1 .. 4): the mesh is recalculated into the pair
// blocks as for the member drawings, then handed to the mesh sheets of the pair drawings.
void ShowMeshGeometrySheet(uint16_t device, uint16_t mesh);
void ShowMeshStrengthSheet(uint16_t device, uint16_t mesh);

// A whole set output drawn on a copy of the current document while it lives: the recalculations
// of single meshes and the tooth drawings write their messages and FatalFlag into the copy, so the
// set's message list and FatalFlag stay what the set calculation left. Handed back on leaving:
// AbortFlag, the output's own result as the output ends it, and the pair records, which hold the
// mesh drawn last (the pair drawings and the tooth graphics settings go on with that mesh).
class SetOutputOnCopy {
 public:
  SetOutputOnCopy() : copy_(kernel::Doc()), document_(kernel::Doc()), scope_(copy_) {}
  ~SetOutputOnCopy();
  SetOutputOnCopy(const SetOutputOnCopy&) = delete;
  SetOutputOnCopy& operator=(const SetOutputOnCopy&) = delete;

 private:
  kernel::Document copy_;
  kernel::Document& document_;  // the document current when the output began
  kernel::DocumentScope scope_;
};

// The gear (1 or 2) the member takes in the mesh by the pair loaders' rule; 1 for member 0 or a
// member not in the mesh.
int32_t MemberGear(int32_t mesh, int32_t member);
// The mesh DrawSetMemberDrawing loads: the member decides before the mesh argument; 0 none.
int32_t MemberDrawingMesh(int32_t member, int32_t mesh);

}  // namespace qir8::setdrawings
