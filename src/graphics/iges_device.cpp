// The IGES file device through IgesWriter; its parameter records wait in the per-process folder.
#include <cmath>
#include <filesystem>

#include "foundation/codepage.h"
#include "foundation/data_file.h"
#include "foundation/numeric.h"
#include "foundation/program_state.h"
#include "graphics/cad_device.h"
#include "graphics/iges_writer.h"
#include "graphics/text_util.h"

namespace qir8::graphics {

namespace {

using foundation::kPi;

// IGES files hold single-byte text, read as Windows code page 1252 (see the DXF device).
std::string IgesFileText(const std::string& s) {
  return foundation::WinConfig.TextConversionMode == 2 ? foundation::OemToAnsi(s)
                                                       : foundation::ConvertTextByMode(s);
}

class IgesDevice : public CadDevice {
 public:
  const char* FileExtension() const override { return "igs"; }

  bool BeginOutput(const std::string& fileName) override {
    fileName_ = fileName;
    guard_.Reset();
    const std::string temp = (std::filesystem::path(ProcessTempDir()) / "VELDIGES.$$$").string();
    return iges_.Open(foundation::NativePath(fileName).string(), temp);
  }
  // A refused output leaves no file.
  bool EndOutput() override {
    if (guard_.refused()) {
      iges_.Discard();
      return false;
    }
    return iges_.Finish();
  }
  std::string error() const override { return guard_.refused() ? guard_.message() : iges_.error(); }

  // The global section is written whatever the extents (the file needs it); bad extents refuse the
  // output.
  void BeginDrawing(Real xmin, Real ymin, Real xmax, Real ymax) override {
    const bool fits = guard_.Fits({xmin, ymin, xmax, ymax});
    iges_.Global(foundation::ExtractBaseName(fileName_), fits ? foundation::MaxReal(xmax, ymax) : 1);
  }
  void BeginBlock(const std::string& name) override { iges_.BeginBlock(name); }
  void EndBlock() override { iges_.EndBlock(); }
  bool Insert(const std::string& name, Real x, Real y, Real angle, Real sx, Real sy) override {
    if (!iges_.HasBlock(name)) return false;
    if (!guard_.Fits({x, y, angle, sx, sy})) return true;
    iges_.Insert(name, x, y, angle, foundation::RealsEqual(sx, sy) ? sx : 1);
    return true;
  }

  void SetLayer(int layer) override { iges_.SetLayer(layer); }

  void Line(Real x1, Real y1, Real x2, Real y2) override {
    if (guard_.Fits({x1, y1, x2, y2})) iges_.Line(x1, y1, x2, y2);
  }
  void Circle(Real x, Real y, Real r) override {
    if (guard_.Fits({x, y, r})) iges_.Arc(x, y, x + r, y, x + r, y);
  }
  void Arc(Real x, Real y, Real a1, Real a2, Real r) override {
    if (!guard_.Fits({x, y, a1, a2, r})) return;
    iges_.Arc(x, y, x + r * std::cos(foundation::DegToRad(a1)), y + r * std::sin(foundation::DegToRad(a1)), x + r * std::cos(foundation::DegToRad(a2)),
              y + r * std::sin(foundation::DegToRad(a2)));
  }
  void Text(const std::string& s, Real x, Real y) override {
    if (guard_.Fits({x, y})) iges_.Note(IgesFileText(s), x, y);
  }
  void Solid(Real x1, Real y1, Real x2, Real y2, Real x3, Real y3, Real x4, Real y4) override {
    if (guard_.Fits({x1, y1, x2, y2, x3, y3, x4, y4})) iges_.Solid(x1, y1, x2, y2, x3, y3, x4, y4);
  }

 private:
  IgesWriter iges_;
  std::string fileName_;
};

}  // namespace

std::unique_ptr<CadDevice> MakeIgesDevice() { return std::make_unique<IgesDevice>(); }

}  // namespace qir8::graphics
