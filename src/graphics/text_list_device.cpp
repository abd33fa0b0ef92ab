// The text entity list device: one line per entity through TextListWriter.
#include <map>

#include "foundation/codepage.h"
#include "foundation/data_file.h"
#include "graphics/cad_device.h"
#include "graphics/output_file.h"
#include "graphics/text_list_writer.h"
#include "graphics/text_util.h"

namespace qir8::graphics {

namespace {

class TextListDevice : public CadDevice {
 public:
  const char* FileExtension() const override { return "txt"; }

  bool BeginOutput(const std::string& fileName) override {
    defined_.clear();
    guard_.Reset();
    return file_.Create(foundation::NativePath(fileName).string());
  }
  // A refused output leaves no file.
  bool EndOutput() override {
    if (guard_.refused()) {
      file_.Discard();
      return false;
    }
    file_.Line("EOF");
    return file_.Commit();
  }
  std::string error() const override { return guard_.refused() ? guard_.message() : file_.error(); }

  void BeginDrawing(Real xmin, Real ymin, Real xmax, Real ymax) override {
    if (guard_.Fits({xmin, ymin, xmax, ymax})) txt_.MinMax(xmin, ymin, xmax, ymax);
  }
  void BeginBlocks() override { txt_.Plain("SECTION BLOCKS"); }
  void BeginEntities() override { txt_.Plain("SECTION ENTITIES"); }
  void BeginBlock(const std::string& name) override {
    txt_.Plain("BLOCK\t" + name);
    defined_[LowerAscii(name)] = name;
  }
  void EndBlock() override { txt_.Plain("END OF BLOCK"); }
  bool Insert(const std::string& name, Real x, Real y, Real angle, Real sx, Real sy) override {
    const auto it = defined_.find(LowerAscii(name));
    if (it == defined_.end()) return false;
    if (guard_.Fits({x, y, angle, sx, sy})) txt_.Insert(it->second, x, y, angle, sx, sy);
    return true;
  }

  void SetLayer(int layer) override { SetCadLayerName(layer); }

  void Line(Real x1, Real y1, Real x2, Real y2) override {
    if (guard_.Fits({x1, y1, x2, y2})) txt_.Row("LINE", {x1, y1, x2, y2});
  }
  void Circle(Real x, Real y, Real r) override {
    if (guard_.Fits({x, y, r})) txt_.Row("CIRCLE", {x, y, r});
  }
  void Arc(Real x, Real y, Real a1, Real a2, Real r) override {
    if (!guard_.Fits({x, y, a1, a2, r})) return;
    if (FullCircle(a1, a2)) return txt_.Row("CIRCLE", {x, y, r});
    txt_.Row("ARC", {x, y, r, a1, a2});
  }
  void Text(const std::string& s, Real x, Real y) override {
    if (guard_.Fits({x, y})) txt_.TextRow(foundation::ConvertTextByMode(s), x, y);
  }
  void Solid(Real x1, Real y1, Real x2, Real y2, Real x3, Real y3, Real x4, Real y4) override {
    if (guard_.Fits({x1, y1, x2, y2, x3, y3, x4, y4})) txt_.Row("SOLID", {x1, y1, x2, y2, x3, y3, x4, y4});
  }

 private:
  OutputFile file_;
  TextListWriter txt_{&file_};
  std::map<std::string, std::string> defined_;  // lower-case name -> name as defined
};

}  // namespace

std::unique_ptr<CadDevice> MakeTextListDevice() { return std::make_unique<TextListDevice>(); }

}  // namespace qir8::graphics
