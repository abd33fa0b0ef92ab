// The STL file device: lines and filled quadrilaterals become walls through StlWriter; circles and
// arcs reach it as chords, blocks as block files replayed at each insert.
#include "foundation/data_file.h"
#include "graphics/cad_device.h"
#include "graphics/cad_state.h"
#include "graphics/output_file.h"
#include "graphics/stl_writer.h"

namespace qir8::graphics {

namespace {

class StlDevice : public CadDevice {
 public:
  const char* FileExtension() const override { return "stl"; }
  bool UsesBlockFiles() const override { return true; }
  bool DrawsCurves() const override { return false; }

  // The file is made only when the drawing begins, after its height has been asked: an output
  // cancelled or ended by a signal at that question leaves nothing beside the target. Here only
  // whether it could be made is checked, so that a folder that cannot take it is told at once.
  bool BeginOutput(const std::string& fileName) override {
    guard_.Reset();
    stl_.Discard();
    fileName_ = foundation::NativePath(fileName).string();
    openError_.clear();
    pending_ = OutputFile::CanCreate(fileName_, &openError_);
    return pending_;
  }
  void BeginDrawing(Real, Real, Real, Real) override { OpenPending(); }
  // A refused output leaves no file; nothing of it reaches the solid builder.
  bool EndOutput() override {
    if (guard_.refused()) {
      pending_ = false;
      stl_.Discard();
      return false;
    }
    if (!OpenPending()) return false;
    return stl_.Close();
  }
  std::string error() const override {
    if (guard_.refused()) return guard_.message();
    return openError_.empty() ? stl_.error() : openError_;
  }

  // The z levels of the walls are checked with their ends.
  void Line(Real x1, Real y1, Real x2, Real y2) override {
    if (guard_.Fits({x1, y1, x2, y2, CadState.StlZLow, CadState.StlZHigh}) && OpenPending())
      stl_.Wall(x1, y1, x2, y2);
  }
  void Solid(Real x1, Real y1, Real x2, Real y2, Real x3, Real y3, Real x4, Real y4) override {
    if (guard_.Fits({x1, y1, x2, y2, x3, y3, x4, y4, CadState.StlZLow, CadState.StlZHigh}) &&
        OpenPending())
      stl_.SolidWalls(x1, y1, x2, y2, x3, y3, x4, y4);
  }

 private:
  // Makes the file of the output begun, once; false when it cannot be made (error() tells why).
  bool OpenPending() {
    if (!pending_) return openError_.empty();
    pending_ = false;
    if (!stl_.Open(fileName_, "VELSOLID")) {
      openError_ = stl_.error();
      if (openError_.empty()) openError_ = "file " + fileName_ + " cannot be created";
      return false;
    }
    return true;
  }

  StlWriter stl_;
  std::string fileName_;
  std::string openError_;
  bool pending_ = false;  // begun, its file not made yet
};

}  // namespace

std::unique_ptr<CadDevice> MakeStlDevice() { return std::make_unique<StlDevice>(); }

}  // namespace qir8::graphics
