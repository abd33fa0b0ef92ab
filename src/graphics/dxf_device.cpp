// The DXF devices: the DXF file (also the plot program's file) and the block files of the screen and
// STL devices, both written by DxfWriter.
#include <cmath>
#include <map>

#include "foundation/codepage.h"
#include "foundation/data_file.h"
#include "foundation/program_state.h"
#include "graphics/cad_device.h"
#include "graphics/dxf_writer.h"
#include "graphics/output_file.h"
#include "graphics/text_util.h"

namespace qir8::graphics {

namespace {

// DXF files hold single-byte text, which CAD programs read as Windows code page 1252: the screen
// conversion of those files is that code page, not UTF-8.
std::string CadFileText(const std::string& s) {
  return foundation::WinConfig.TextConversionMode == 2 ? foundation::OemToAnsi(s)
                                                       : foundation::ConvertTextByMode(s);
}

class DxfDevice : public CadDevice {
 public:
  // file: an outside file (block files; text stays in the stored code page), or null for the
  // device's own file.
  explicit DxfDevice(OutputFile* file) : file_(file ? file : &own_), blockFile_(file != nullptr) {}

  const char* FileExtension() const override { return "dxf"; }
  bool NativePolylines() const override { return true; }

  bool BeginOutput(const std::string& fileName) override {
    defined_.clear();
    guard_.Reset();
    return file_->Create(foundation::NativePath(fileName).string());
  }
  // A refused output leaves no file (block files are discarded by their owner).
  bool EndOutput() override {
    if (guard_.refused()) {
      file_->Discard();
      return false;
    }
    dxf_.EndOfFile();
    return file_->Commit();
  }
  std::string error() const override { return guard_.refused() ? guard_.message() : file_->error(); }

  void BeginDrawing(Real xmin, Real ymin, Real xmax, Real ymax) override {
    if (guard_.Fits({xmin, ymin, xmax, ymax})) dxf_.Header(xmin, ymin, xmax, ymax);
  }
  void Tables(uint16_t scheme) override { dxf_.Tables(scheme); }
  void BeginBlocks() override { dxf_.BeginBlocks(); }
  void EndSection() override { dxf_.EndSection(); }
  void BeginEntities() override { dxf_.BeginEntities(); }
  void BeginBlock(const std::string& name) override {
    dxf_.Block(name);
    defined_[LowerAscii(name)] = name;
  }
  void EndBlock() override { dxf_.EndBlock(); }
  bool Insert(const std::string& name, Real x, Real y, Real angle, Real sx, Real sy) override {
    const auto it = defined_.find(LowerAscii(name));
    if (it == defined_.end()) return false;
    // The name as the block was defined, so that readers that compare exactly find it.
    if (guard_.Fits({x, y, angle, sx, sy})) dxf_.Insert(it->second, x, y, angle, sx, sy);
    return true;
  }

  void SetLayer(int layer) override { SetCadLayerName(layer); }

  void Line(Real x1, Real y1, Real x2, Real y2) override {
    if (guard_.Fits({x1, y1, x2, y2})) dxf_.Line(x1, y1, x2, y2);
  }
  void Circle(Real x, Real y, Real r) override {
    if (guard_.Fits({x, y, r})) dxf_.Circle(x, y, r);
  }
  void Arc(Real x, Real y, Real a1, Real a2, Real r) override {
    if (guard_.Fits({x, y, a1, a2, r})) dxf_.Arc(x, y, a1, a2, r);
  }
  void Text(const std::string& s, Real x, Real y) override {
    if (guard_.Fits({x, y})) dxf_.Text(blockFile_ ? s : CadFileText(s), x, y);
  }
  void Solid(Real x1, Real y1, Real x2, Real y2, Real x3, Real y3, Real x4, Real y4) override {
    if (guard_.Fits({x1, y1, x2, y2, x3, y3, x4, y4})) dxf_.Solid(x1, y1, x2, y2, x3, y3, x4, y4);
  }
  void BeginPolyline(int flags) override { dxf_.BeginPolyline(flags); }
  void Vertex(Real x, Real y, Real bulge) override {
    if (guard_.Fits({x, y, bulge})) dxf_.Vertex(x, y, bulge);
  }
  void EndPolyline() override { dxf_.SeqEnd(); }

 private:
  OutputFile own_;
  OutputFile* file_;
  bool blockFile_;
  DxfWriter dxf_{file_};
  std::map<std::string, std::string> defined_;  // lower-case name -> name as defined
};

}  // namespace

std::unique_ptr<CadDevice> MakeDxfDevice() { return std::make_unique<DxfDevice>(nullptr); }

std::unique_ptr<CadDevice> MakeBlockFileDevice(OutputFile* file) {
  return std::make_unique<DxfDevice>(file);
}

}  // namespace qir8::graphics
