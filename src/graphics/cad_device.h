// CadDevice: one output device of the drawing interface (DXF file, DXF for the plot program, IGES
// file, STL file, text entity list, the screen's display list). The Cad* calls of cad.h apply the
// origin, the text alignment and the block-file mode, then hand the primitive to the current device;
// a device only writes. Adding a device means a new file with a CadDevice and a row in
// MakeCadDevice, nothing else.
//
// Coordinates arrive in drawing units with the origin added; angles of arcs in degrees. Text arrives
// in the stored (OEM) code page; each device converts it for its file. Style values (layer name, text
// height and angle, decimals) are read from CadState. Write errors are kept: EndOutput returns false
// and error() tells why. Nothing throws.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>

#include "graphics/cad_state.h"

namespace qir8::graphics {

class OutputFile;

// The largest distance from the origin a file device writes (drawing units, mm). A coordinate beyond
// it, or one that is no finite number, comes from a value no design has (a diameter or height of
// 1e308 typed into a form), never from a drawing.
inline constexpr Real kMaxFileCoordinate = 1e6L;

// The coordinate check of one file output. The first value that is not finite or beyond
// kMaxFileCoordinate ends the output: the device writes nothing more, discards its file at EndOutput
// and reports message() as its error.
class CoordinateGuard {
 public:
  void Reset() { message_.clear(); }
  // True when every value may be written; false for a bad one and after one was met.
  bool Fits(std::initializer_list<Real> values);
  // Refuses the output for another reason found on the way (a block file of it that was refused).
  void Refuse(const std::string& message) {
    if (message_.empty()) message_ = message;
  }
  bool refused() const { return !message_.empty(); }
  const std::string& message() const { return message_; }

 private:
  std::string message_;
};

class CadDevice {
 public:
  virtual ~CadDevice() = default;

  // The extension of the device's files ("dxf", "igs", "txt", "stl"), empty when the user names no
  // file (screen, plot program).
  virtual const char* FileExtension() const { return ""; }
  // Blocks become block files replayed at each insert (screen, STL) instead of blocks of the file.
  virtual bool UsesBlockFiles() const { return false; }
  // Circles and arcs are drawn natively; else the caller draws them as chords.
  virtual bool DrawsCurves() const { return true; }
  // Polylines with arc segments are written natively (BeginPolyline, Vertex, EndPolyline).
  virtual bool NativePolylines() const { return false; }

  // Starts the output into the file of that stored name ('\' separators allowed; ignored by the
  // screen). False when the file cannot be created (error() tells why).
  virtual bool BeginOutput(const std::string& fileName) = 0;
  // Ends the output: the file is completed and renamed onto its name. False on a write error.
  virtual bool EndOutput() = 0;
  virtual std::string error() const { return ""; }

  virtual void BeginDrawing(Real /*xmin*/, Real /*ymin*/, Real /*xmax*/, Real /*ymax*/) {}
  virtual void Tables(uint16_t /*scheme*/) {}
  virtual void BeginBlocks() {}
  virtual void EndSection() {}
  virtual void BeginEntities() {}
  virtual void BeginBlock(const std::string& /*name*/) {}
  virtual void EndBlock() {}
  // An insert of a block this output defined (names compare without regard to case); false when it
  // defined none of that name (nothing written).
  virtual bool Insert(const std::string& /*name*/, Real /*x*/, Real /*y*/, Real /*angle*/,
                      Real /*scaleX*/, Real /*scaleY*/) {
    return false;
  }

  // The layer of the following entities (0..31), and the screen's colour, line type and text style.
  virtual void SetLayer(int /*layer*/) {}
  virtual void SetColor(int /*cadColor*/) {}
  virtual void SetLineType(uint16_t /*style*/) {}
  virtual void SetTextStyle(int /*font*/, Real /*angle*/, Real /*height*/, Real /*width*/) {}
  virtual void Pause(int /*ms*/) {}

  virtual void Line(Real x1, Real y1, Real x2, Real y2) = 0;
  // Straight lines through n points (x, y pairs in xy), in order: one Line each unless the device
  // keeps such a chain as one entity (KeepsLineChains).
  virtual bool KeepsLineChains() const { return false; }
  virtual void LineChain(const Real* xy, size_t n) {
    for (size_t i = 1; i < n; ++i) Line(xy[2 * i - 2], xy[2 * i - 1], xy[2 * i], xy[2 * i + 1]);
  }
  virtual void Circle(Real /*x*/, Real /*y*/, Real /*r*/) {}
  virtual void Arc(Real /*x*/, Real /*y*/, Real /*startAngle*/, Real /*endAngle*/, Real /*r*/) {}
  virtual void Text(const std::string& /*s*/, Real /*x*/, Real /*y*/) {}
  // Points in DXF order: the outline runs 1-2-4-3.
  virtual void Solid(Real x1, Real y1, Real x2, Real y2, Real x3, Real y3, Real x4, Real y4) = 0;
  // flags: DXF polyline flags (1 closed); bulge: tan of a quarter of the arc angle, 0 straight.
  virtual void BeginPolyline(int /*flags*/) {}
  virtual void Vertex(Real /*x*/, Real /*y*/, Real /*bulge*/) {}
  virtual void EndPolyline() {}

  // The file devices check every coordinate before writing it (the screen draws what it gets).
  const CoordinateGuard& guard() const { return guard_; }
  void RefuseOutput(const std::string& message) { guard_.Refuse(message); }
  void ResetGuard() { guard_.Reset(); }

 protected:
  CoordinateGuard guard_;
};

// The device of a device code (kDeviceDxf ... kDeviceStl); a device that draws nothing for any
// other code.
std::unique_ptr<CadDevice> MakeCadDevice(uint16_t code);

std::unique_ptr<CadDevice> MakeDxfDevice();
std::unique_ptr<CadDevice> MakeIgesDevice();
std::unique_ptr<CadDevice> MakeStlDevice();
std::unique_ptr<CadDevice> MakeTextListDevice();
std::unique_ptr<CadDevice> MakeScreenDevice();
// The DXF entities of a block file of the screen and STL devices, into file (not owned, opened and
// committed by the caller); text is kept in the stored code page.
std::unique_ptr<CadDevice> MakeBlockFileDevice(OutputFile* file);

// Sets CadState.CadLayerName for a layer: "0", the configured name of layers 1..5, else the number
// (also every layer while CadDrawMode is not 0).
void SetCadLayerName(int layer);
// The start or end of an arc meets the other end (degrees): the arc is a full circle.
bool FullCircle(Real startAngle, Real endAngle);

}  // namespace qir8::graphics
