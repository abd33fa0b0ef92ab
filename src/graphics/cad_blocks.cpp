// Replay of block files: the screen and STL devices have no blocks of their own, so a block is kept
// as DXF entities in a block file and every insert reads it back through the drawing interface with
// the insert's position, angle and scale. Inserts nest up to four levels. Each block file is parsed
// once per output (the cache is emptied when an output begins or ends and when a block is written).
#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <unordered_map>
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
using foundation::CurrentCalc;

namespace {

constexpr int kMaxNesting = 4;
using foundation::kPi;

// Group pairs of a block file: code line, value line.
class PairReader {
 public:
  explicit PairReader(const std::string& text) {
    // Room for every line at once: a block file of some thousand lines is read on every output.
    lines_.reserve(static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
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

// The point through the insert's transform: the same arithmetic as TransformPointScaled, with the
// cosine and sine of the insert angle kept while the angle stays (every vertex of one insert).
void Map(Real px, Real py, Real* X, Real* Y) {
  struct Turn {
    bool known = false;
    Real angleDeg = 0, c = 1, s = 0;
  };
  static thread_local Turn turn;
  const auto& t = CadState.BlockTransform;
  if (!turn.known || t[2] != turn.angleDeg || std::signbit(t[2]) != std::signbit(turn.angleDeg)) {
    const Real phi = foundation::DegToRad(t[2]);
    turn = {true, t[2], std::cos(phi), std::sin(phi)};
  }
  const Real x = t[3] * px, y = t[4] * py;
  *X = (x * turn.c - y * turn.s) + t[0];
  *Y = (y * turn.c + x * turn.s) + t[1];
}

// One step of a parsed block, in block coordinates. A block file is read and parsed once per output;
// every insert replays its steps through the insert's transform.
struct BlockStep {
  enum Kind : uint8_t {
    kLayer, kLine, kChain, kCircle, kArc, kText, kSolid, kInsert, kMessage, kErrorBox, kEnd
  };
  Kind kind = kLine;
  bool endsEntity = false;  // the abort flag is looked at after this step
  int layer = 0;
  Real v[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  std::string text;  // text, block name or message (kMessage: an error, without its prefix)
  std::vector<Real> chain;  // kChain: the points x1, y1, x2, y2 ... of consecutive straight segments
};

using BlockSteps = std::vector<BlockStep>;

struct BlockCache {
  std::unordered_map<std::string, std::shared_ptr<const BlockSteps>> blocks;  // by lower-case name
};

BlockCache& Cache() {
  static BlockCache cache;
  return cache;
}

std::string LowerName(const std::string& name) {
  std::string s = name;
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

void Push(BlockSteps* steps, BlockStep::Kind kind, std::initializer_list<Real> values = {},
          std::string text = {}) {
  BlockStep step;
  step.kind = kind;
  int i = 0;
  for (Real v : values) step.v[i++] = v;
  step.text = std::move(text);
  steps->push_back(std::move(step));
}

void PushLayer(BlockSteps* steps, int layer) {
  BlockStep step;
  step.kind = BlockStep::kLayer;
  step.layer = layer;
  steps->push_back(std::move(step));
}

void EndEntity(BlockSteps* steps) {
  if (!steps->empty()) steps->back().endsEntity = true;
}

// Segment of a polyline from (x1, y1) to (x2, y2) leaving the first point with the included angle
// (radians): a line, or an arc about its centre (degrees).
void PushSegment(BlockSteps* steps, Real x1, Real y1, Real x2, Real y2, Real angle) {
  if (angle == 0) {
    Push(steps, BlockStep::kLine, {x1, y1, x2, y2});
    return;
  }
  Real xm, ym, phi1, phi2, r;
  foundation::GetArcCenterDirected(x1, y1, x2, y2, angle, &xm, &ym, &phi1, &phi2, &r);
  Push(steps, BlockStep::kArc, {xm, ym, phi1 * 180 / kPi, phi2 * 180 / kPi, r});
}

// Straight segments gathered into chains: consecutive segments on one layer, each starting where
// the last ended (the lines of one outline, or the segments of a polyline), become one chain step,
// replayed as the same lines in the same order. Any other step ends the chain.
class ChainBuilder {
 public:
  explicit ChainBuilder(BlockSteps* steps) : steps_(steps) {}
  // A segment on layer, with its layer step first unless layerStep is false (the closing segment
  // of a polyline); angle 0 straight, else an arc step.
  void Segment(int layer, bool layerStep, Real x1, Real y1, Real x2, Real y2, Real angle) {
    if (angle == 0 && open_ == steps_->size() && open_ > 0 && layer == layer_) {
      std::vector<Real>& c = steps_->back().chain;
      if (c[c.size() - 2] == x1 && c[c.size() - 1] == y1) {
        c.push_back(x2);
        c.push_back(y2);
        return;
      }
    }
    if (layerStep) PushLayer(steps_, layer);
    if (angle != 0) return PushSegment(steps_, x1, y1, x2, y2, angle);
    BlockStep step;
    step.kind = BlockStep::kChain;
    step.chain = {x1, y1, x2, y2};
    steps_->push_back(std::move(step));
    open_ = steps_->size();
    layer_ = layer;
  }

 private:
  BlockSteps* steps_;
  size_t open_ = 0;  // the number of steps when the open chain was the last one
  int layer_ = 0;
};

std::string ReadWholeFile(const std::string& path, bool* ok) {
  std::ifstream in(path, std::ios::binary);
  *ok = static_cast<bool>(in);
  if (!*ok) return "";
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Parses the entities of one block file into steps. Messages about the file's faults are steps too,
// so that every insert reports them as a fresh reading would.
void ParseEntities(PairReader* reader, BlockSteps* steps) {
  long code = 0;
  std::string value;
  int layer = 0;
  Real lastInsertX = 0, lastInsertY = 0;
  ChainBuilder chains(steps);
  if (!reader->FirstZeroPair(&code, &value)) return;
  while (!reader->bad() && code == 0) {
    const std::string entity = value;
    if (entity == "EOF") return;
    if (entity == "LINE" || entity == "CIRCLE" || entity == "ARC") {
      Groups g = ReadGroups(reader);
      if (reader->bad()) break;
      layer = g.Has(8) ? BlockLayerNumber(g.values[8]) : 0;
      if (entity == "LINE") {
        chains.Segment(layer, true, g.Real_(10, 0), g.Real_(20, 0), g.Real_(11, 0), g.Real_(21, 0), 0);
      } else {
        PushLayer(steps, layer);
        if (entity == "CIRCLE")
          Push(steps, BlockStep::kCircle, {g.Real_(10, 0), g.Real_(20, 0), g.Real_(40, 0)});
        else
          Push(steps, BlockStep::kArc,
               {g.Real_(10, 0), g.Real_(20, 0), g.Real_(50, 0), g.Real_(51, 0), g.Real_(40, 0)});
      }
    } else if (entity == "TEXT") {
      Groups g = ReadGroups(reader);
      if (reader->bad()) break;
      if (g.Has(8)) layer = BlockLayerNumber(g.values[8]);
      PushLayer(steps, layer);
      Push(steps, BlockStep::kText,
           {g.Real_(10, 0), g.Real_(20, 0), g.Real_(40, 3.5), g.Real_(41, 1.0), g.Real_(50, 0)},
           g.Has(1) ? g.values[1] : "");
    } else if (entity == "SOLID") {
      Groups g = ReadGroups(reader);
      if (reader->bad()) break;
      if (g.Has(8)) layer = BlockLayerNumber(g.values[8]);
      PushLayer(steps, layer);
      Push(steps, BlockStep::kSolid,
           {g.Real_(10, 0), g.Real_(20, 0), g.Real_(11, 0), g.Real_(21, 0), g.Real_(12, 0),
            g.Real_(22, 0), g.Real_(13, 0), g.Real_(23, 0)});
    } else if (entity == "POLYLINE") {
      Groups header = ReadGroups(reader);
      long flags = 0;
      if (header.Has(70)) ParseInt(header.values[70], &flags);
      if (!reader->Next(&code, &value)) break;
      if (value != "VERTEX") {
        Push(steps, BlockStep::kErrorBox, {}, "Error in DXF File");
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
          chains.Segment(layer, true, prevX, prevY, x, y, prevAngle);
        }
        prevX = x, prevY = y;
        prevAngle = 4 * std::atan(bulge);
        if (!reader->Next(&code, &value)) break;
      }
      if ((flags & 1) && !first) chains.Segment(layer, false, prevX, prevY, firstX, firstY, prevAngle);
      EndEntity(steps);
      if (code == 0 && value == "SEQEND") ReadGroups(reader);
      else if (code == 0) continue;  // an entity after the vertices without SEQEND
    } else if (entity == "INSERT") {
      Groups g = ReadGroups(reader);
      if (reader->bad()) break;
      if (g.Has(10)) lastInsertX = g.Real_(10, 0);
      if (g.Has(20)) lastInsertY = g.Real_(20, 0);
      Push(steps, BlockStep::kInsert,
           {lastInsertX, lastInsertY, g.Real_(50, 0), g.Real_(41, 1.0), g.Real_(42, 1.0)},
           g.Has(2) ? g.values[2] : "");
    } else {
      Push(steps, BlockStep::kMessage, {}, "DXF: " + entity);
      Push(steps, BlockStep::kEnd);
      return;
    }
    EndEntity(steps);
    if (!reader->Next(&code, &value)) break;
  }
  if (reader->bad()) Push(steps, BlockStep::kMessage, {}, "DXF: " + reader->badText());
}

void ReplaySteps(const BlockSteps& steps) {
  for (const BlockStep& s : steps) {
    switch (s.kind) {
      case BlockStep::kLayer:
        CadSetLayer(s.layer);
        break;
      case BlockStep::kLine: {
        Real a, b, c, d;
        Map(s.v[0], s.v[1], &a, &b);
        Map(s.v[2], s.v[3], &c, &d);
        CadLine(a, b, c, d);
        break;
      }
      case BlockStep::kChain: {
        // One mapped copy per chain, reused by every chain of the replay.
        static thread_local std::vector<Real> mapped;
        mapped.resize(s.chain.size());
        for (size_t k = 0; k + 1 < s.chain.size(); k += 2)
          Map(s.chain[k], s.chain[k + 1], &mapped[k], &mapped[k + 1]);
        if (mapped.size() == 4)
          CadLine(mapped[0], mapped[1], mapped[2], mapped[3]);
        else
          CadLineChain(mapped.data(), mapped.size() / 2);
        break;
      }
      case BlockStep::kCircle: {
        Real a, b;
        Map(s.v[0], s.v[1], &a, &b);
        CadCircle(a, b, s.v[2] * CadState.BlockTransform[3]);
        break;
      }
      case BlockStep::kArc: {
        if (s.v[4] == 0) break;
        Real a, b;
        Map(s.v[0], s.v[1], &a, &b);
        const Real turn = CadState.BlockTransform[2];
        CadArc(a, b, s.v[2] + turn, s.v[3] + turn, s.v[4] * CadState.BlockTransform[3]);
        break;
      }
      case BlockStep::kText: {
        const auto& t = CadState.BlockTransform;
        const Real height = s.v[2], factor = s.v[3], angle = s.v[4];
        CadSetTextStyle(2, angle + t[2], height * t[4], height * factor * t[3]);
        Real a, b;
        Map(s.v[0], s.v[1], &a, &b);
        CadText(s.text, a, b);
        break;
      }
      case BlockStep::kSolid: {
        Real q[8];
        for (int k = 0; k < 4; ++k) Map(s.v[2 * k], s.v[2 * k + 1], &q[2 * k], &q[2 * k + 1]);
        CadSolid(q[0], q[1], q[2], q[3], q[4], q[5], q[6], q[7]);
        break;
      }
      case BlockStep::kInsert: {
        const int remembered = CadState.CadCurrentLayer;
        ReplayBlock(s.text, s.v[0], s.v[1], s.v[2], s.v[3], s.v[4]);
        CadSetLayer(remembered);
        break;
      }
      case BlockStep::kMessage:
        foundation::AddCalcMessage(foundation::MessageSeverity::Error, s.text);
        break;
      case BlockStep::kErrorBox:
        ShowErrorIfEnabled(s.text);
        break;
      case BlockStep::kEnd:
        return;
    }
    if (s.endsEntity && CurrentCalc().AbortFlag) return;
  }
}

// The parsed steps of a block, read from its file on the first insert of the output; null when the
// block has no file or the file cannot be read.
std::shared_ptr<const BlockSteps> BlockOf(const std::string& name) {
  auto& blocks = Cache().blocks;
  const std::string key = LowerName(name);
  auto it = blocks.find(key);
  if (it != blocks.end()) return it->second;
  const std::string path = internal::FindBlockFile(name);
  bool ok = false;
  std::string text = path.empty() ? std::string() : ReadWholeFile(path, &ok);
  if (!ok) return nullptr;
  auto steps = std::make_shared<BlockSteps>();
  PairReader reader(text);
  ParseEntities(&reader, steps.get());
  blocks[key] = steps;
  return steps;
}

}  // namespace

void internal::ForgetBlocks() { Cache().blocks.clear(); }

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
  const std::shared_ptr<const BlockSteps> steps = BlockOf(name);
  if (!steps) {
    foundation::AddCalcMessage(foundation::MessageSeverity::Error, "temp directory invalid");
    // A file would lack what the block draws: it is not written.
    if (*internal::Device().FileExtension() != 0)
      internal::Device().RefuseOutput("block " + name + " cannot be read from the temporary folder");
    CurrentCalc().AbortFlag = 1;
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
  ReplaySteps(*steps);
  CadState.CadOrigin = origin;
  CadState.CadTextAlign = align;
  --CadState.BlockNesting;
  CadState.BlockTransform = saved;
}

}  // namespace qir8::graphics
