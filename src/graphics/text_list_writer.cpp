#include "graphics/text_list_writer.h"

#include "foundation/program_state.h"
#include "graphics/cad_state.h"

namespace qir8::graphics {

std::string TextListWriter::Number(Real x) {
  std::string s = FixedDot(x, CadState.CadDecimals);
  if (s.size() < 3) s.insert(0, 3 - s.size(), ' ');
  if (foundation::WinConfig.TxtDecimalSign == 2)
    for (char& c : s)
      if (c == '.') c = ',';
  return s;
}

void TextListWriter::MinMax(Real xmin, Real ymin, Real xmax, Real ymax) {
  Row("MINMAX", {xmin, ymin, xmax, ymax});
}

void TextListWriter::Row(const std::string& head, std::initializer_list<Real> values) {
  std::string line = head;
  for (Real v : values) {
    line += '\t';
    line += Number(v);
  }
  out_->Line(line);
}

void TextListWriter::TextRow(const std::string& text, Real x, Real y) {
  out_->Line("TEXT\t" + Number(x) + "\t" + Number(y) + "\t" + text);
}

void TextListWriter::Insert(const std::string& name, Real x, Real y, Real angle, Real sx, Real sy) {
  out_->Line("INSERT\t" + name + "\t" + Number(x) + "\t" + Number(y) + "\t" + Number(angle) + "\t" +
             Number(sx) + "\t" + Number(sy));
}

}  // namespace qir8::graphics
