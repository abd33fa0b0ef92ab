// The text entity list device: one line per entity, fields separated by a tab, numbers fixed point
// with CadState.CadDecimals digits (',' instead of '.' when WinConfig.TxtDecimalSign is 2).
#pragma once

#include <string>

#include "graphics/output_file.h"
#include "graphics/real_format.h"

namespace qir8::graphics {

class TextListWriter {
 public:
  explicit TextListWriter(OutputFile* out) : out_(out) {}
  static std::string Number(Real x);
  void MinMax(Real xmin, Real ymin, Real xmax, Real ymax);
  void Row(const std::string& head, std::initializer_list<Real> values);
  void TextRow(const std::string& text, Real x, Real y);
  void Plain(const std::string& line) { out_->Line(line); }
  void Insert(const std::string& name, Real x, Real y, Real angle, Real sx, Real sy);

 private:
  OutputFile* out_;
};

}  // namespace qir8::graphics
