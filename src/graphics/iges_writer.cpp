#include "graphics/iges_writer.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>
#include <utility>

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

void IgesWriter::Entity(int type, std::vector<Tokens> texts, const std::string& matrix,
                        const std::string& form, const std::string& label, bool member,
                        const char* status) {
  Pending e;
  e.type = type;
  e.texts = std::move(texts);
  e.matrix = matrix;
  e.form = form;
  e.label = label;
  e.status = status ? status : (inBlock_ ? "00010000" : "00000000");
  e.color = color_;
  e.lineFont = lineFont_;
  e.member = member;
  if (inBlock_ && !blocks_.empty())
    blocks_.back().entities.push_back(std::move(e));
  else
    Write(e);
}

int IgesWriter::Write(const Pending& e) {
  entityNumber_ += 2;
  std::vector<std::string> records = Pack(e.texts, 64);
  int paramLines = 0;
  for (const std::string& record : records) {
    WriteRecord(&params_, record, 64, IntText(entityNumber_), 'P', ++countP_);
    ++paramLines;
  }
  std::string d1 = Field8(IntText(e.type)) + Field8(IntText(paramPointer_)) + Field8("1") +
                   Field8(IntText(e.lineFont)) + Field8(IntText(e.color)) + Field8("") +
                   Field8(e.matrix) + Field8("") + Field8(e.status);
  WriteRecord(&out_, d1, 72, "", 'D', ++countD_);
  std::string d2 = Field8(IntText(e.type)) + Field8("") + Field8(IntText(e.color)) +
                   Field8(IntText(paramLines)) + Field8(e.form) + Field8("") + Field8("") +
                   Field8(e.label) + Field8("");
  WriteRecord(&out_, d2, 72, "", 'D', ++countD_);
  paramPointer_ += paramLines;
  return entityNumber_;
}

void IgesWriter::WriteBlock(size_t k) {
  if (blocks_[k].directory > 0) return;
  // The subfigures placed inside this one first: their numbers go into its instances.
  for (const Pending& e : blocks_[k].entities)
    if (e.places >= 0) WriteBlock(static_cast<size_t>(e.places));
  Block& block = blocks_[k];
  std::vector<int> members;
  members.reserve(block.entities.size());
  int previous = 0;
  for (Pending& e : block.entities) {
    if (e.places >= 0) {
      e.texts.front().at(1) = IntText(blocks_[static_cast<size_t>(e.places)].directory) + ",";
      if (e.matrixBefore) e.matrix = IntText(previous);
    }
    previous = Write(e);
    if (e.member) members.push_back(previous);
  }
  block.entities.clear();
  block.entities.shrink_to_fit();
  std::vector<Tokens> texts = {{"308,", "0,", Hollerith(block.name) + ",",
                                IntText(static_cast<long long>(members.size())) + ","}};
  for (size_t i = 0; i < members.size(); i += 12) {
    Tokens t;
    for (size_t m = i; m < members.size() && m < i + 12; ++m) t.push_back(IntText(members[m]) + ",");
    texts.push_back(t);
  }
  // The last ',' becomes the record delimiter.
  texts.back().back().back() = ';';
  Pending definition;
  definition.type = 308;
  definition.texts = std::move(texts);
  definition.label = block.name.size() > 8 ? block.name.substr(0, 8) : block.name;
  definition.color = block.color;
  definition.lineFont = block.lineFont;
  block.directory = Write(definition);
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
  Block block;
  block.name = name;
  blocks_.push_back(std::move(block));
  inBlock_ = true;
}

void IgesWriter::EndBlock() {
  if (!inBlock_ || blocks_.empty()) return;
  inBlock_ = false;
  Block& block = blocks_.back();
  block.defined = true;
  block.hollow = block.entities.empty();
  block.color = color_;
  block.lineFont = lineFont_;
}

int IgesWriter::FindBlock(const std::string& name) const {
  for (size_t k = 0; k < blocks_.size(); ++k)
    if (blocks_[k].defined && EqualNoCase(blocks_[k].name, name)) return static_cast<int>(k);
  return -1;
}

bool IgesWriter::HasBlock(const std::string& name) const { return FindBlock(name) >= 0; }

bool IgesWriter::Insert(const std::string& name, Real x, Real y, Real angle, Real scale) {
  const int k = FindBlock(name);
  if (k < 0) return false;
  // A subfigure of nothing is not written, nor are its instances: readers take such an instance
  // for a root that gives no shape. The block was placed all the same (as nothing).
  if (blocks_[static_cast<size_t>(k)].hollow) return true;
  // Placed from the drawing itself, the subfigure is written now, before its instance; placed
  // inside another subfigure, it is written when that one is.
  const bool nested = inBlock_ && !blocks_.empty();
  if (!nested) WriteBlock(static_cast<size_t>(k));
  const std::string subfigure = nested ? std::string("0,") : IntText(blocks_[static_cast<size_t>(k)].directory) + ",";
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
    Entity(124, std::move(texts), "", "0", "", false, "00010000");
    Entity(408, {{"408,", subfigure, "0.0,", "0.0,", "0.0,", FixedDot(scale, 6) + ";"}},
           nested ? std::string() : IntText(entityNumber_), "", "");
    if (nested) blocks_.back().entities.back().matrixBefore = true;
  } else {
    Entity(408, {{"408,", subfigure, R(x) + ",", R(y) + ",", "0.0,", FixedDot(scale, 6) + ";"}}, "", "",
           "");
  }
  if (nested) blocks_.back().entities.back().places = k;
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
