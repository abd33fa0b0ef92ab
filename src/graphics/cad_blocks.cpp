// Replay of block files: the screen and STL devices have no blocks of their own, so a block is kept
// as DXF entities in a block file and every insert reads it back through the drawing interface with
// the insert's position, angle and scale. Inserts nest up to four levels.
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "foundation/calc_messages.h"
#include "foundation/geometry.h"
#include "foundation/numeric.h"
#include "foundation/program_state.h"
#include "graphics/cad.h"
#include "graphics/cad_internal.h"
#include "graphics/text_util.h"

namespace qir8::graphics {

using foundation::ProgramState;

namespace {

constexpr int kMaxNesting = 4;
constexpr Real kPi = 3.14159265358979323846264338327950288L;

// Group pairs of a block file: code line, value line.
class PairReader {
 public:
  explicit PairReader(const std::string& text) {
    std::string line;
    for (size_t i = 0; i < text.size(); ++i) {
      char c = text[i];
      if (c == '\r' || c == '\n') {
        lines_.push_back(line);
        line.clear();
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      } else {
        line += c;
      }
    }
    if (!line.empty()) lines_.push_back(line);
  }

  // Next pair; false at the end of the file or at a code that is not an integer (bad() then true).
  bool Next(long* code, std::string* value) {
    if (pos_ >= lines_.size()) return false;
    if (!ParseInt(lines_[pos_], code)) {
      bad_ = true;
      badText_ = lines_[pos_];
      return false;
    }
    *value = pos_ + 1 < lines_.size() ? lines_[pos_ + 1] : "";
    pos_ += 2;
    return true;
  }
  void Back() { pos_ -= 2; }
  // Moves to the first line that reads as the group code 0 and reads that pair.
  bool FirstZeroPair(long* code, std::string* value) {
    while (pos_ < lines_.size()) {
      long c = 0;
      if (ParseInt(lines_[pos_], &c) && c == 0) return Next(code, value);
      ++pos_;
    }
    return false;
  }
  bool bad() const { return bad_; }
  const std::string& badText() const { return badText_; }

 private:
  std::vector<std::string> lines_;
  size_t pos_ = 0;
  bool bad_ = false;
  std::string badText_;
};

// The groups of one entity up to the next code 0 (the last value of a repeated code wins).
struct Groups {
  std::map<long, std::string> values;
  bool Has(long code) const { return values.count(code) > 0; }
  Real Real_(long code, Real fallback) const {
    auto it = values.find(code);
    if (it == values.end()) return fallback;
    Real v = 0;
    return ParseReal(it->second, &v) ? v : fallback;
  }
};

Groups ReadGroups(PairReader* reader) {
  Groups g;
  if (reader->bad()) return g;
  long code = 0;
  std::string value;
  while (reader->Next(&code, &value)) {
    if (code == 0) {
      reader->Back();
      break;
    }
    g.values[code] = value;
  }
  return g;
}

void Map(Real px, Real py, Real* X, Real* Y) {
  const auto& t = CadState.BlockTransform;
  foundation::TransformPointScaled(X, Y, t[3], t[4], t[0], t[1], t[2], px, py);
}

void ReplayLine(Real x1, Real y1, Real x2, Real y2) {
  Real a, b, c, d;
  Map(x1, y1, &a, &b);
  Map(x2, y2, &c, &d);
  CadLine(a, b, c, d);
}

void ReplayCircle(Real x, Real y, Real r) {
  Real a, b;
  Map(x, y, &a, &b);
  CadCircle(a, b, r * CadState.BlockTransform[3]);
}

void ReplayArc(Real x, Real y, Real a1, Real a2, Real r) {
  if (r == 0) return;
  Real a, b;
  Map(x, y, &a, &b);
  const Real turn = CadState.BlockTransform[2];
  CadArc(a, b, a1 + turn, a2 + turn, r * CadState.BlockTransform[3]);
}

void ReplayText(const std::string& s, Real x, Real y) {
  Real a, b;
  Map(x, y, &a, &b);
  CadText(s, a, b);
}

void ReplaySolid(const Real p[8]) {
  Real q[8];
  for (int k = 0; k < 4; ++k) Map(p[2 * k], p[2 * k + 1], &q[2 * k], &q[2 * k + 1]);
  CadSolid(q[0], q[1], q[2], q[3], q[4], q[5], q[6], q[7]);
}

// Segment of a replayed polyline from (x1, y1) to (x2, y2) leaving the first point with the
// included angle (radians).
void ReplaySegment(Real x1, Real y1, Real x2, Real y2, Real angle) {
  if (angle == 0) {
    ReplayLine(x1, y1, x2, y2);
    return;
  }
  Real xm, ym, phi1, phi2, r;
  foundation::GetArcCenterDirected(x1, y1, x2, y2, angle, &xm, &ym, &phi1, &phi2, &r);
  ReplayArc(xm, ym, phi1 * 180 / kPi, phi2 * 180 / kPi, r);
}

std::string ReadWholeFile(const std::string& path, bool* ok) {
  std::ifstream in(path, std::ios::binary);
  *ok = static_cast<bool>(in);
  if (!*ok) return "";
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Reads and draws the entities of one open block file.
void ReplayEntities(PairReader* reader) {
  long code = 0;
  std::string value;
  int layer = 0;
  Real lastInsertX = 0, lastInsertY = 0;
  if (!reader->FirstZeroPair(&code, &value)) return;
  while (!reader->bad() && code == 0) {
    const std::string entity = value;
    if (entity == "EOF") return;
    if (entity == "LINE" || entity == "CIRCLE" || entity == "ARC") {
      Groups g = ReadGroups(reader);
      if (reader->bad()) break;
      layer = g.Has(8) ? BlockLayerNumber(g.values[8]) : 0;
      CadSetLayer(layer);
      if (entity == "LINE")
        ReplayLine(g.Real_(10, 0), g.Real_(20, 0), g.Real_(11, 0), g.Real_(21, 0));
      else if (entity == "CIRCLE")
        ReplayCircle(g.Real_(10, 0), g.Real_(20, 0), g.Real_(40, 0));
      else
        ReplayArc(g.Real_(10, 0), g.Real_(20, 0), g.Real_(50, 0), g.Real_(51, 0), g.Real_(40, 0));
    } else if (entity == "TEXT") {
      Groups g = ReadGroups(reader);
      if (reader->bad()) break;
      if (g.Has(8)) layer = BlockLayerNumber(g.values[8]);
      CadSetLayer(layer);
      const auto& t = CadState.BlockTransform;
      Real height = g.Real_(40, 3.5), factor = g.Real_(41, 1.0), angle = g.Real_(50, 0);
      CadSetTextStyle(2, angle + t[2], height * t[4], height * factor * t[3]);
      ReplayText(g.Has(1) ? g.values[1] : "", g.Real_(10, 0), g.Real_(20, 0));
    } else if (entity == "SOLID") {
      Groups g = ReadGroups(reader);
      if (reader->bad()) break;
      if (g.Has(8)) layer = BlockLayerNumber(g.values[8]);
      CadSetLayer(layer);
      const Real p[8] = {g.Real_(10, 0), g.Real_(20, 0), g.Real_(11, 0), g.Real_(21, 0),
                         g.Real_(12, 0), g.Real_(22, 0), g.Real_(13, 0), g.Real_(23, 0)};
      ReplaySolid(p);
    } else if (entity == "POLYLINE") {
      Groups header = ReadGroups(reader);
      long flags = 0;
      if (header.Has(70)) ParseInt(header.values[70], &flags);
      if (!reader->Next(&code, &value)) break;
      if (value != "VERTEX") {
        ShowErrorIfEnabled("Error in DXF File");
        continue;  // the entity just read is dispatched next
      }
      bool first = true;
      Real firstX = 0, firstY = 0, prevX = 0, prevY = 0, prevAngle = 0;
      while (code == 0 && value == "VERTEX") {
        Groups v = ReadGroups(reader);
        Real x = v.Real_(10, 0), y = v.Real_(20, 0);
        Real bulge = v.Real_(42, 0);
        if (v.Has(8)) layer = BlockLayerNumber(v.values[8]);
        if (first) {
          firstX = x, firstY = y;
          first = false;
        } else {
          CadSetLayer(layer);
          ReplaySegment(prevX, prevY, x, y, prevAngle);
        }
        prevX = x, prevY = y;
        prevAngle = 4 * std::atan(bulge);
        if (!reader->Next(&code, &value)) break;
      }
      if ((flags & 1) && !first) ReplaySegment(prevX, prevY, firstX, firstY, prevAngle);
      if (code == 0 && value == "SEQEND") ReadGroups(reader);
      else if (code == 0) continue;  // an entity after the vertices without SEQEND
    } else if (entity == "INSERT") {
      Groups g = ReadGroups(reader);
      if (reader->bad()) break;
      if (g.Has(10)) lastInsertX = g.Real_(10, 0);
      if (g.Has(20)) lastInsertY = g.Real_(20, 0);
      const int remembered = CadState.CadCurrentLayer;
      ReplayBlock(g.Has(2) ? g.values[2] : "", lastInsertX, lastInsertY, g.Real_(50, 0),
                  g.Real_(41, 1.0), g.Real_(42, 1.0));
      CadSetLayer(remembered);
    } else {
      foundation::AddCalcMessage("Error  : DXF: " + entity);
      return;
    }
    if (ProgramState.AbortFlag) return;
    if (!reader->Next(&code, &value)) break;
  }
  if (reader->bad()) foundation::AddCalcMessage("Error  : DXF: " + reader->badText());
}

}  // namespace

int BlockLayerNumber(const std::string& value) {
  for (int i = 0; i <= 5; ++i)
    if (CadState.CadLayerNames[i] == value) return i;
  long n = 0;
  return ParseInt(value, &n) ? static_cast<int>(n) : 0;
}

void ReplayBlock(const std::string& name, Real x, Real y, Real angle, Real sx, Real sy) {
  const auto saved = CadState.BlockTransform;
  if (CadState.BlockNesting + 1 > kMaxNesting) {
    ShowErrorIfEnabled("error blockno." + IntText(CadState.BlockNesting + 1));
    return;  // the insert is left out; the rest of the drawing goes on
  }
  std::string path = internal::FindBlockFile(name);
  bool ok = false;
  std::string text = path.empty() ? std::string() : ReadWholeFile(path, &ok);
  if (!ok) {
    foundation::AddCalcMessage("Invalid temp directory");
    ProgramState.AbortFlag = 1;
    return;
  }
  ++CadState.BlockNesting;
  Real x0, y0;
  foundation::TransformPointScaled(&x0, &y0, saved[3], saved[4], saved[0], saved[1], saved[2], x, y);
  CadState.BlockTransform = {x0, y0, saved[2] + angle, saved[3] * sx, saved[4] * sy};

  // Block entities are placed by the transform alone, as a native insert places them: the origin
  // and the text alignment of the drawing do not apply to them again.
  const auto origin = CadState.CadOrigin;
  const auto align = CadState.CadTextAlign;
  CadState.CadOrigin = {0, 0};
  CadState.CadTextAlign = {0, 0};
  PairReader reader(text);
  ReplayEntities(&reader);
  CadState.CadOrigin = origin;
  CadState.CadTextAlign = align;
  --CadState.BlockNesting;
  CadState.BlockTransform = saved;
}

}  // namespace qir8::graphics
