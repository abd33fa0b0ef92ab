#include "graphics/iges_writer.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>

#include "foundation/program_state.h"
#include "graphics/cad_state.h"
#include "graphics/text_util.h"

namespace qir8::graphics {
namespace {

constexpr int kColorTable[17] = {0, 2, 5, 3, 7, 4, 6, 0, 8, 10, 11, 12, 13, 14, 15, 1, 1};

// An empty string has no Hollerith form ("0H" is not one): the parameter is left to its default.
std::string Hollerith(const std::string& s) {
  return s.empty() ? std::string() : IntText(static_cast<long long>(s.size())) + "H" + s;
}

std::string Seq7(int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%07d", n);
  return buf;
}

std::string Field8(const std::string& s) {
  std::string t = s.size() > 8 ? s.substr(0, 8) : s;
  return std::string(8 - t.size(), ' ') + t;
}

}  // namespace

int IgesColorOf(int cadColor) {
  if (cadColor < 0 || cadColor > 16) return 0;
  return kColorTable[cadColor];
}

std::string IgesWriter::R(Real x) const {
  int decimals = 3 + foundation::ProgramState.DecimalsSetting - 3;
  if (decimals < 0) decimals = 0;
  if (decimals > 10) decimals = 10;
  return FixedDot(x, decimals);
}

void IgesWriter::Reset() {
  countS_ = countG_ = countD_ = countP_ = 0;
  entityNumber_ = -1;
  paramPointer_ = 1;
  color_ = 0;
  lineFont_ = 1;
  inBlock_ = false;
  members_.clear();
  blocks_.clear();
}

bool IgesWriter::Open(const std::string& outputPath, const std::string& paramTempPath) {
  // Nothing of an earlier file (its subfigures above all) carries over into this one.
  Reset();
  paramPath_ = paramTempPath;
  if (!out_.Create(outputPath)) return false;
  if (!params_.Create(paramTempPath)) {
    out_.Discard();
    return false;
  }
  return true;
}

void IgesWriter::WriteRecord(OutputFile* out, const std::string& data, int width,
                             const std::string& pointer, char letter, int number) {
  std::string record = data;
  if (static_cast<int>(record.size()) < width) record.resize(width, ' ');
  if (width == 64) record += Field8(pointer);
  record += letter;
  record += Seq7(number);
  out->Line(record);
}

std::vector<std::string> IgesWriter::Pack(const std::vector<Tokens>& texts, int width) {
  std::vector<std::string> records;
  for (const Tokens& text : texts) {
    std::string line;
    for (const std::string& token : text) {
      if (line.size() + token.size() <= static_cast<size_t>(width)) {
        line += token;
        continue;
      }
      if (token.size() <= static_cast<size_t>(width)) {
        records.push_back(line);
        line = token;
        continue;
      }
      // A token longer than a record (a long Hollerith string): fill this record to its last column
      // and run on without padding.
      size_t pos = 0;
      size_t room = width - line.size();
      line += token.substr(0, room);
      pos = room;
      while (pos < token.size()) {
        records.push_back(line);
        line = token.substr(pos, width);
        pos += width;
      }
    }
    if (!line.empty()) records.push_back(line);
  }
  return records;
}

void IgesWriter::Global(const std::string& fileName, Real maxCoord) {
  Reset();

  const auto& ps = foundation::ProgramState;
  WriteRecord(&out_, "IGES-Datei generiert von " + ps.ProductName, 72, "", 'S', ++countS_);
  WriteRecord(&out_, "Uebersetzer von VELDRAN GMBH, Uebersetzerversion 3.1", 72, "", 'S', ++countS_);

  std::string name = fileName.size() > 30 ? ShortenText(fileName, 30) : fileName;
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char date[48];
  std::snprintf(date, sizeof date, "%02d%02d%02d", tm.tm_year % 100, tm.tm_mon + 1, tm.tm_mday);
  const char* user = std::getenv("USER");
  std::string author = user && *user ? user : "unknown";

  std::vector<Tokens> texts = {
      {",", ",", Hollerith("FILE") + ",", Hollerith(name) + ",",
       Hollerith(ps.ProductName + " V" + ps.ProgramVersion) + ",",
       Hollerith(ps.ShortName + " " + ps.ProgramVersion) + ","},
      {"16,", "38,", "6,", "99,", "15,"},
      {Hollerith(name) + ",", "1.0,", "2,", Hollerith("MM") + ",", "32767,", "3.2767D1,"},
      {Hollerith(std::string(date) + "." + "140920") + ",", "1.0D-8,", R(maxCoord) + ","},
      {Hollerith(author) + ",", Hollerith("VELDRAN") + ",", "4,", "0;"},
  };
  for (const std::string& record : Pack(texts, 72)) WriteRecord(&out_, record, 72, "", 'G', ++countG_);
}

void IgesWriter::SetLayer(int layer) {
  int c;
  if (CadState.CadDrawMode == 0 && layer >= 0 && layer <= 5) {
    c = layer == 0 ? 7 : CadState.CadLayerColors[layer];
    lineFont_ = layer == 1 ? 4 : layer == 2 ? 2 : 1;
  } else if (CadState.CadDrawMode == 0 && layer >= 16 && layer <= 31) {
    c = CadState.CadPenColors[layer];
    lineFont_ = 1;
  } else {
    c = (layer % 16) + 1;
    if (CadState.CadDrawMode == 0) lineFont_ = 1;
  }
  color_ = IgesColorOf(c);
}

void IgesWriter::Entity(int type, const std::vector<Tokens>& texts, const std::string& matrix,
                        const std::string& form, const std::string& label, bool member,
                        const char* status) {
  entityNumber_ += 2;
  if (inBlock_ && member) members_.push_back(entityNumber_);
  std::vector<std::string> records = Pack(texts, 64);
  int paramLines = 0;
  for (const std::string& record : records) {
    WriteRecord(&params_, record, 64, IntText(entityNumber_), 'P', ++countP_);
    ++paramLines;
  }
  const char* st = status ? status : (inBlock_ ? "00010000" : "00000000");
  std::string d1 = Field8(IntText(type)) + Field8(IntText(paramPointer_)) + Field8("1") +
                   Field8(IntText(lineFont_)) + Field8(IntText(color_)) + Field8("") +
                   Field8(matrix) + Field8("") + Field8(st);
  WriteRecord(&out_, d1, 72, "", 'D', ++countD_);
  std::string d2 = Field8(IntText(type)) + Field8("") + Field8(IntText(color_)) +
                   Field8(IntText(paramLines)) + Field8(form) + Field8("") + Field8("") +
                   Field8(label) + Field8("");
  WriteRecord(&out_, d2, 72, "", 'D', ++countD_);
  paramPointer_ += paramLines;
}

void IgesWriter::Line(Real x1, Real y1, Real x2, Real y2) {
  // A line of no length (a chamfer of 0) is no curve: readers refuse it, and with it the subfigure
  // that holds it. Its points are compared as the file gives them.
  if (R(x1) == R(x2) && R(y1) == R(y2)) return;
  Entity(110, {{"110,", R(x1) + ",", R(y1) + ",", "0.0,", R(x2) + ",", R(y2) + ",", "0.0;"}}, "", "",
         "");
}

void IgesWriter::Arc(Real xc, Real yc, Real xs, Real ys, Real xe, Real ye) {
  Entity(100,
         {{"100,", "0.0,", R(xc) + ",", R(yc) + ",", R(xs) + ",", R(ys) + ",", R(xe) + ",", R(ye) + ";"}},
         "0", "", "");
}

void IgesWriter::Solid(Real x1, Real y1, Real x2, Real y2, Real x3, Real y3, Real x4, Real y4) {
  const Real px[5] = {x1, x2, x4, x3, x1};
  const Real py[5] = {y1, y2, y4, y3, y1};
  std::vector<Tokens> texts = {{"106,", "1,", "5,", "0.0,"}};
  for (int k = 0; k < 5; ++k) texts.push_back({R(px[k]) + ",", R(py[k]) + (k == 4 ? ";" : ",")});
  Entity(106, texts, "0", "11", "");
}

void IgesWriter::Note(const std::string& text, Real x, Real y) {
  Real n = static_cast<Real>(text.size());
  Real h = CadState.CadTextHeight;
  std::string angle = FixedDot(CadState.CadTextAngle * M_PIl / 180, 6);
  std::vector<Tokens> texts = {
      {"212,", "1,", IntText(static_cast<long long>(text.size())) + ",",
       R(n * h * CadState.CadTextWidthRatio) + ",", R(h) + ",", "1,", ",", angle + ",", "0,", "0,",
       R(x) + ",", R(y) + ",", "0.0,"},
      {Hollerith(text) + ";"}};
  Entity(212, texts, "0", "", "");
}

void IgesWriter::BeginBlock(const std::string& name) {
  blocks_.push_back({name, 0});
  inBlock_ = true;
  members_.clear();
}

void IgesWriter::EndBlock() {
  if (!inBlock_ || blocks_.empty()) return;
  inBlock_ = false;
  Block& block = blocks_.back();
  block.directory = countD_ + 1;
  std::vector<Tokens> texts = {{"308,", "0,", Hollerith(block.name) + ",",
                                IntText(static_cast<long long>(members_.size())) + ","}};
  for (size_t i = 0; i < members_.size(); i += 12) {
    Tokens t;
    for (size_t k = i; k < members_.size() && k < i + 12; ++k) t.push_back(IntText(members_[k]) + ",");
    texts.push_back(t);
  }
  // The last ',' becomes the record delimiter.
  texts.back().back().back() = ';';
  std::string label = block.name.size() > 8 ? block.name.substr(0, 8) : block.name;
  Entity(308, texts, "", "", label);
  members_.clear();
}

bool IgesWriter::HasBlock(const std::string& name) const {
  for (const Block& b : blocks_)
    if (b.directory > 0 && EqualNoCase(b.name, name)) return true;
  return false;
}

bool IgesWriter::Insert(const std::string& name, Real x, Real y, Real angle, Real scale) {
  int directory = 0;
  for (const Block& b : blocks_)
    if (b.directory > 0 && EqualNoCase(b.name, name)) {
      directory = b.directory;
      break;
    }
  if (directory == 0) return false;
  if (!(scale > 0) || !std::isfinite(scale)) scale = 1;
  // An instance at a scale other than 1 is placed by a matrix (a pure rotation, the identity when it
  // is not turned) and scaled about the subfigure's origin by the instance: readers take the scale of
  // an instance that has a matrix, and may drop a scaled instance that has none.
  if (angle != 0 || FixedDot(scale, 6) != FixedDot(1, 6)) {
    Real a = angle * M_PIl / 180;
    Real c = std::cos(a), s = std::sin(a);
    std::vector<Tokens> texts = {
        {"124,", FixedDot(c, 6) + ",", FixedDot(-s, 6) + ",", "0.0,", R(x) + ","},
        {FixedDot(s, 6) + ",", FixedDot(c, 6) + ",", "0.0,", R(y) + ","},
        {"0.0,", "0.0,", "1.0,", "0.0;"}};
    Entity(124, texts, "", "0", "", false, "00010000");
    int matrix = entityNumber_;
    Entity(408, {{"408,", IntText(directory) + ",", "0.0,", "0.0,", "0.0,", FixedDot(scale, 6) + ";"}},
           IntText(matrix), "", "");
  } else {
    Entity(408,
           {{"408,", IntText(directory) + ",", R(x) + ",", R(y) + ",", "0.0,", FixedDot(scale, 6) + ";"}},
           "", "", "");
  }
  return true;
}

bool IgesWriter::Finish() {
  bool ok = params_.Commit();
  if (ok) {
    std::ifstream in(paramPath_, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    out_.Write(ss.str());
    if (!in) ok = false;
  }
  std::remove(paramPath_.c_str());
  std::string t = "S" + Seq7(countS_) + "G" + Seq7(countG_) + "D" + Seq7(countD_) + "P" + Seq7(countP_);
  WriteRecord(&out_, t, 72, "", 'T', 1);
  if (!ok) {
    out_.Discard();
    return false;
  }
  return out_.Commit();
}

void IgesWriter::Discard() {
  params_.Discard();
  out_.Discard();
  std::remove(paramPath_.c_str());
}

}  // namespace qir8::graphics
