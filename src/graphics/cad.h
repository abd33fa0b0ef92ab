// The drawing interface: the Cad* calls through which every drawing, diagram, table and animation is
// produced, on the device chosen by CadState.CadDevice (0 ask, 1 DXF file, 2 IGES file, 3 screen,
// 4 DXF for the plot program, 5 text entity list, 6 STL file). All state is in CadState. Each device
// is a CadDevice (cad_device.h, one file each); these calls apply the origin, the text alignment and
// the block-file mode once and hand the entity to the current device.
//
// Coordinates are drawing units; CadOrigin is added to every point of a primitive. Angles of
// primitives, arrows, dimensions and text styles are degrees; those of the polar and polyline calls
// radians. Failures set the current document's AbortFlag (cancelled dialogs, files that cannot be written) and
// are reported through foundation::Dialogs(); nothing throws. GUI thread only, one output at a time.
#pragma once

#include <cstddef>
#include <string>

#include "graphics/cad_state.h"

namespace qir8::graphics {

// --- output and drawing frame
void CadChooseDevice();
void CadSetDevice(uint16_t device);
void CadBeginOutput(uint16_t device);
void CadBeginOutput(uint16_t device, const std::string& name);  // name is not used
void CadEndOutput();
// Refuses the output begun, for the reason given: CadEndOutput writes none of it, shows the reason
// (where error boxes are on) and sets AbortFlag. Nothing without an output begun.
void CadRefuseOutput(const std::string& reason);
void CadBeginDrawing(Real xmin, Real ymin, Real xmax, Real ymax, Real height);
void CadBeginDrawingStd();
void CadTables(uint16_t scheme);
void CadBeginBlocks();
void CadEndSection();
void CadBeginEntities();
// Block names compare without regard to case on every device.
void CadBeginBlock(const std::string& name);
void CadEndBlock();
void CadInsert(const std::string& name, Real x, Real y, Real angle, Real scaleX, Real scaleY);
void CadInsertRel(const std::string& name, Real x, Real y, Real angle, Real scaleX, Real scaleY);
bool CadLastPass();
void CadPause(int ms);

// --- state
void CadSetLayer(int layer);
void CadSetDrawMode(int mode);
void CadSetOrigin(Real dx, Real dy);
void CadSetTextAlign(int horizontal, int vertical);
void CadSetTextStyle(int font, Real angle, Real height, Real width);
void CadSetLineSpacing(Real factor);
void CadSetDimTextScale(Real factor);
// The z levels of STL walls; a range of zero height is refused (the old range stays).
void CadSetStlZRange(Real zLow, Real zHigh);
void CadGetStlZRange(Real* zLow, Real* zHigh);
// Solid mode of the STL device: an output begun while it is on writes its walls as closed bodies
// (outlines of material with their holes, capped at both z levels, every facet facing out), or, where
// an outline is open or crossing, the plain walls and "Warning: STL outline not closed at x, y".
// CadEndOutput turns it off again.
void CadSetStlSolid(bool on);
bool CadStlSolid();
void CadSetScreenLineStyle(uint16_t style);

// --- primitives
void CadLine(Real x1, Real y1, Real x2, Real y2);
// CadLine from each of n points (x, y pairs in xy) to the next, stopping after a line that sets
// AbortFlag; the screen keeps them as one polyline record.
void CadLineChain(const Real* xy, size_t n);
// Circles and arcs of no or negative radius draw nothing on any device (one beyond the files'
// coordinates goes on to the device, which refuses it).
void CadCircle(Real x, Real y, Real r);
void CadCircleHole(Real x, Real y, Real r);
void CadArc(Real x, Real y, Real startAngle, Real endAngle, Real r);
void CadText(const std::string& s, Real x, Real y);
// Points in DXF order: the outline runs 1-2-4-3.
void CadSolid(Real x1, Real y1, Real x2, Real y2, Real x3, Real y3, Real x4, Real y4);

// Erases the program's own block files and temporary folder (at program exit); the block files a
// user put into TempDir stay.
void CadEraseTemporaryFiles();

// --- block files and their replay (screen and STL devices, and blocks a file device did not define)
// Path of the program's block file of that name (per-process temporary folder, lower case).
std::string BlockFileName(const std::string& name);
void ReplayBlock(const std::string& name, Real x, Real y, Real angle, Real sx, Real sy);
int BlockLayerNumber(const std::string& value);

// --- composite operations
void CadMoveTo(Real x, Real y);
void CadLineTo(Real x, Real y);
void CadLineRelPolar(Real r, Real angle);
void CadMoveRelPolar(Real r, Real angle);
void CadRectangle(Real x1, Real y1, Real x2, Real y2);
void CadHLine(Real x, Real y, Real length);
void CadVLine(Real x, Real y, Real length);
void CadCross(Real x, Real y, Real size);
void CadEllipse(Real xc, Real yc, Real rx, Real ry);
void CadChamferedRectangle(Real x1, Real y1, Real x2, Real y2, Real c);
void CadBeginPolyline(int flags);
void CadVertex(Real x, Real y, Real arcAngle);
void CadPolarVertex(Real r, Real phi, Real arcAngle);
void CadPolarVertexAbs(Real r, Real phi, Real arcAngle);
void CadPolarArcVertex(Real r, Real phi, Real arcRadius, Real arcAngle);
void CadEndPolyline();
void CadArcChords(Real xStart, Real yStart, Real xEnd, Real yEnd, Real angle);
void CadCircleChords(bool reverse, Real x, Real y, Real r);
void CadTextLine(const std::string& s);
void CadSetTextStyleFit(int font, const std::string& s, Real angle, Real height, Real width,
                        Real maxLength);
Real UprightTextAngle(Real angle);
Real UprightTextAngleRad(Real angle);
void CadArrowHead(Real x, Real y, Real angle, Real halfAngle, Real length, Real stemLength);
void CadArrow(Real x, Real y, Real angle);
void CadDimHorizontal(const std::string& text, const std::string& tolUpper,
                      const std::string& tolLower, Real x1, Real y1, Real x2, Real y2, Real yDim);
void CadDimVertical(const std::string& text, const std::string& tolUpper,
                    const std::string& tolLower, Real x1, Real y1, Real x2, Real y2, Real xDim);
void CadDimAngular(const std::string& text, const std::string& tolUpper,
                   const std::string& tolLower, Real xc, Real yc, Real angle1, Real angle2, Real r,
                   int textMode);
void CadDimTextHorizontal(const std::string& text, const std::string& tolUpper,
                          const std::string& tolLower, Real x1, Real x2, Real y);
void CadDimTextVertical(const std::string& text, const std::string& tolUpper,
                        const std::string& tolLower, Real y1, Real y2, Real x);
void CadDimTextOblique(const std::string& text, const std::string& tolUpper,
                       const std::string& tolLower, Real x, Real y, Real direction, int textMode);

// Upper bound of the chords of one arc or circle, so that a tiny chord length cannot stall a drawing.
inline constexpr int kMaxChords = 20000;

}  // namespace qir8::graphics
