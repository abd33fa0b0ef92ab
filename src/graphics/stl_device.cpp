// The STL file device: lines and filled quadrilaterals become walls through StlWriter; circles and
// arcs reach it as chords, blocks as block files replayed at each insert.
#include "foundation/data_file.h"
#include "graphics/cad_device.h"
#include "graphics/cad_state.h"
#include "graphics/stl_writer.h"

namespace qir8::graphics {

namespace {

class StlDevice : public CadDevice {
 public:
  const char* FileExtension() const override { return "stl"; }
  bool UsesBlockFiles() const override { return true; }
  bool DrawsCurves() const override { return false; }

  bool BeginOutput(const std::string& fileName) override {
    guard_.Reset();
    return stl_.Open(foundation::NativePath(fileName).string(), "VELSOLID");
  }
  // A refused output leaves no file; nothing of it reaches the solid builder.
  bool EndOutput() override {
    if (guard_.refused()) {
      stl_.Discard();
      return false;
    }
    return stl_.Close();
  }
  std::string error() const override { return guard_.refused() ? guard_.message() : stl_.error(); }

  // The z levels of the walls are checked with their ends.
  void Line(Real x1, Real y1, Real x2, Real y2) override {
    if (guard_.Fits({x1, y1, x2, y2, CadState.StlZLow, CadState.StlZHigh})) stl_.Wall(x1, y1, x2, y2);
  }
  void Solid(Real x1, Real y1, Real x2, Real y2, Real x3, Real y3, Real x4, Real y4) override {
    if (guard_.Fits({x1, y1, x2, y2, x3, y3, x4, y4, CadState.StlZLow, CadState.StlZHigh}))
      stl_.SolidWalls(x1, y1, x2, y2, x3, y3, x4, y4);
  }

 private:
  StlWriter stl_;
};

}  // namespace

std::unique_ptr<CadDevice> MakeStlDevice() { return std::make_unique<StlDevice>(); }

}  // namespace qir8::graphics
