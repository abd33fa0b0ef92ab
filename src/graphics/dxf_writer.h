// The ASCII DXF writer of the DXF devices (file and plot program) and of the block files of the
// screen and STL devices. Every entity carries CadState.CadLayerName as its layer (group 8); reals are
// fixed point with CadState.CadDecimals digits and '.'. Coordinates arrive with CadOrigin added.
#pragma once

#include <string>

#include "graphics/output_file.h"
#include "graphics/real_format.h"

namespace qir8::graphics {

class DxfWriter {
 public:
  explicit DxfWriter(OutputFile* out) : out_(out) {}

  void Header(Real xmin, Real ymin, Real xmax, Real ymax);
  // The TABLES section with line types, layers and the text style. Schemes: 0 the standard layers
  // 0..5, 1 sixteen numbered layers, 2 the standard layers and the pen layers 16..31; any other
  // scheme is written as scheme 0.
  void Tables(int scheme);
  void BeginBlocks();
  void BeginEntities();
  void EndSection();
  void Block(const std::string& name);
  void EndBlock();
  void Line(Real x1, Real y1, Real x2, Real y2);
  void Circle(Real x, Real y, Real r);
  void Arc(Real x, Real y, Real startAngle, Real endAngle, Real r);
  // text: already converted for the file; style values from CadState.
  void Text(const std::string& text, Real x, Real y);
  void Solid(Real x1, Real y1, Real x2, Real y2, Real x3, Real y3, Real x4, Real y4);
  void Insert(const std::string& name, Real x, Real y, Real angle, Real sx, Real sy);
  void BeginPolyline(int flags);
  void Vertex(Real x, Real y, Real bulge);
  void SeqEnd();
  void EndOfFile();

  // One group pair.
  void Group(int code, std::string_view value);
  void GroupReal(int code, Real value);

 private:
  void Layer();
  OutputFile* out_;
};

}  // namespace qir8::graphics
