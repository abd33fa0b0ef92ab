#include "graphics/dxf_writer.h"

#include <cmath>

#include "foundation/number_text.h"
#include "graphics/cad_state.h"

namespace qir8::graphics {
namespace {

// Group code right-aligned in three characters.
void CodeLine(OutputFile* out, int code) {
  if (code >= 0 && code < 100) {
    char buf[5] = {' ', static_cast<char>(code >= 10 ? '0' + code / 10 : ' '),
                   static_cast<char>('0' + code % 10), '\r', '\n'};
    out->Write(std::string_view(buf, 5));
    return;
  }
  char buf[16];
  int n = std::snprintf(buf, sizeof buf, "%3d\r\n", code);
  out->Write(std::string_view(buf, static_cast<size_t>(n)));
}

std::string DotText(Real x) {
  std::string s = foundation::RealStrDot(std::isfinite(x) ? x : 0);
  return s;
}

}  // namespace

void DxfWriter::Group(int code, std::string_view value) {
  CodeLine(out_, code);
  out_->Line(value);
}

void DxfWriter::GroupReal(int code, Real value) {
  CodeLine(out_, code);
  out_->Line(FixedDot(value, CadState.CadDecimals));
}

void DxfWriter::Layer() { Group(8, CadState.CadLayerName); }

void DxfWriter::Header(Real xmin, Real ymin, Real xmax, Real ymax) {
  Group(0, "SECTION");
  Group(2, "HEADER");
  Group(9, "$EXTMIN");
  GroupReal(10, xmin);
  GroupReal(20, ymin);
  Group(9, "$EXTMAX");
  GroupReal(10, xmax);
  GroupReal(20, ymax);
  Group(9, "$LIMMIN");
  GroupReal(10, xmin);
  GroupReal(20, ymin);
  Group(9, "$LIMMAX");
  GroupReal(10, xmax);
  GroupReal(20, ymax);
  Group(9, "$LTSCALE");
  Group(40, "15");
  Group(9, "$DWGCODEPAGE");
  Group(3, "ANSI_1252");
  Group(0, "ENDSEC");
}

void DxfWriter::Tables(int scheme) {
  if (scheme != 1 && scheme != 2) scheme = 0;
  const bool mono = CadState.CadMonochromeLayers != 0;
  auto colour = [mono](int c) { return IntText(mono ? 1 : c); };
  Group(0, "SECTION");
  Group(2, "TABLES");
  Group(0, "TABLE");
  Group(2, "LTYPE");
  Group(70, scheme == 0 ? "6" : scheme == 1 ? "17" : "23");
  Group(0, "LTYPE");
  Group(2, "CONTINUOUS");
  Group(70, "64");
  Group(3, "Ausgezogene Linie");
  Group(72, "65");
  Group(73, "0");
  Group(40, "0.0");
  Group(0, "LTYPE");
  Group(2, "DASHDOT");
  Group(70, "64");
  Group(3, "--. --. --.-");
  Group(72, "65");
  Group(73, "4");
  Group(40, "1.0");
  Group(49, "0.5");
  Group(49, "-0.25");
  Group(49, "0.0");
  Group(49, "-0.25");
  Group(0, "LTYPE");
  Group(2, "DASHED");
  Group(70, "64");
  Group(3, "- - - - - - ");
  Group(72, "65");
  Group(73, "2");
  Group(40, "0.375");
  Group(49, "0.25");
  Group(49, "-0.125");
  Group(0, "ENDTAB");
  Group(0, "TABLE");
  Group(2, "LAYER");
  Group(70, "24");
  auto layer = [&](const std::string& name, int c, const char* ltype) {
    Group(0, "LAYER");
    Group(2, name);
    Group(70, "0");
    Group(62, colour(c));
    Group(6, ltype);
  };
  if (scheme == 1) {
    for (int k = 0; k <= 15; ++k) layer(IntText(k), k + 1, "CONTINUOUS");
  } else {
    layer("0", 1, "CONTINUOUS");
    layer(CadState.CadLayerNames[1], CadState.CadLayerColors[1], "DASHDOT");
    layer(CadState.CadLayerNames[2], CadState.CadLayerColors[2], "DASHED");
    for (int k = 3; k <= 5; ++k) layer(CadState.CadLayerNames[k], CadState.CadLayerColors[k], "CONTINUOUS");
    if (scheme == 2)
      for (int k = 16; k <= 31; ++k) layer(IntText(k), CadState.CadPenColors[k], "CONTINUOUS");
  }
  Group(0, "ENDTAB");
  Group(0, "TABLE");
  Group(2, "STYLE");
  Group(70, "1");
  Group(0, "STYLE");
  Group(2, "STANDARD");
  Group(70, "0");
  Group(40, "0.0");
  Group(41, "1.0");
  Group(50, "0.0");
  Group(71, "0");
  Group(42, "3.5");
  std::string font = CadState.CadTextFont;
  for (char& c : font)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  Group(3, font);
  Group(4, "");
  out_->Line("0");
  out_->Line("ENDTAB");
  Group(0, "ENDSEC");
}

void DxfWriter::BeginBlocks() {
  Group(0, "SECTION");
  Group(2, "BLOCKS");
}

void DxfWriter::BeginEntities() {
  Group(0, "SECTION");
  Group(2, "ENTITIES");
}

void DxfWriter::EndSection() { Group(0, "ENDSEC"); }

void DxfWriter::Block(const std::string& name) {
  Group(0, "BLOCK");
  Layer();
  Group(2, name);
  Group(70, "0");
  Group(10, "0.0");
  Group(20, "0.0");
}

void DxfWriter::EndBlock() { Group(0, "ENDBLK"); }

void DxfWriter::Line(Real x1, Real y1, Real x2, Real y2) {
  Group(0, "LINE");
  Layer();
  GroupReal(10, x1);
  GroupReal(20, y1);
  GroupReal(11, x2);
  GroupReal(21, y2);
}

void DxfWriter::Circle(Real x, Real y, Real r) {
  Group(0, "CIRCLE");
  Layer();
  GroupReal(10, x);
  GroupReal(20, y);
  GroupReal(40, r);
}

void DxfWriter::Arc(Real x, Real y, Real startAngle, Real endAngle, Real r) {
  Group(0, "ARC");
  Layer();
  GroupReal(10, x);
  GroupReal(20, y);
  GroupReal(40, r);
  GroupReal(50, startAngle);
  GroupReal(51, endAngle);
}

void DxfWriter::Text(const std::string& text, Real x, Real y) {
  Group(0, "TEXT");
  Layer();
  GroupReal(10, x);
  GroupReal(20, y);
  GroupReal(40, CadState.CadTextHeight);
  Group(1, text);
  Group(7, "STANDARD");
  Group(41, DotText(CadState.CadTextWidthRatio));
  Group(50, DotText(CadState.CadTextAngle));
  Group(51, DotText(CadState.CadTextSlant));
}

void DxfWriter::Solid(Real x1, Real y1, Real x2, Real y2, Real x3, Real y3, Real x4, Real y4) {
  Group(0, "SOLID");
  Layer();
  GroupReal(10, x1);
  GroupReal(20, y1);
  GroupReal(11, x2);
  GroupReal(21, y2);
  GroupReal(12, x3);
  GroupReal(22, y3);
  GroupReal(13, x4);
  GroupReal(23, y4);
}

void DxfWriter::Insert(const std::string& name, Real x, Real y, Real angle, Real sx, Real sy) {
  Group(0, "INSERT");
  Layer();
  Group(2, name);
  GroupReal(10, x);
  GroupReal(20, y);
  GroupReal(41, sx);
  GroupReal(42, sy);
  GroupReal(50, angle);
}

void DxfWriter::BeginPolyline(int flags) {
  Group(0, "POLYLINE");
  Layer();
  Group(66, "1");
  if (flags != 0) Group(70, IntText(flags));
}

void DxfWriter::Vertex(Real x, Real y, Real bulge) {
  Group(0, "VERTEX");
  Layer();
  GroupReal(10, x);
  GroupReal(20, y);
  if (bulge != 0) GroupReal(42, bulge);
}

void DxfWriter::SeqEnd() {
  Group(0, "SEQEND");
  Layer();
}

void DxfWriter::EndOfFile() { Group(0, "EOF"); }

}  // namespace qir8::graphics
