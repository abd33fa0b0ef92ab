#include "graphics/stl_writer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "foundation/calc_messages.h"
#include "graphics/cad.h"
#include "graphics/cad_state.h"

namespace qir8::graphics {
namespace {

// Little-endian 32-bit pieces (x86-64 and every target we build for are little-endian; the bytes are
// assembled explicitly anyway).
void PutU32(std::string* s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s->push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

[[maybe_unused]] void PutFloat(std::string* s, float f) {
  uint32_t v = 0;
  std::memcpy(&v, &f, 4);
  PutU32(s, v);
}

bool stlSolid = false;

}  // namespace

void CadSetStlSolid(bool on) { stlSolid = on; }
bool CadStlSolid() { return stlSolid; }

bool StlWriter::Open(const std::string& fileName, const std::string& solidName) {
  if (CadState.StlMode != 0 && CadState.StlMode != 1) CadState.StlMode = 0;
  ascii_ = CadState.StlMode == 1;
  solidName_ = solidName;
  facetCount_ = 0;
  solid_ = stlSolid;
  ranges_.clear();
  if (!out_.Create(fileName)) return false;
  CadState.StlFileOpen = 1;
  if (ascii_) {
    out_.Line("solid " + solidName);
  } else {
    // The header and a facet count completed by Close.
    std::string header = "STL binary file created by VELDRAN Software";
    header.resize(80, ' ');
    out_.Write(header);
    out_.Write(std::string_view("\0\0\0\0", 4));
  }
  return true;
}

void StlWriter::Wall(Real x1, Real y1, Real x2, Real y2) {
  if (!CadState.StlFileOpen) return;
  const float lo = static_cast<float>(CadState.StlZLow), hi = static_cast<float>(CadState.StlZHigh);
  if (solid_) {
    if (ranges_.empty() || ranges_.back().lo != lo || ranges_.back().hi != hi) {
      auto it = std::find_if(ranges_.begin(), ranges_.end(), [&](const ZRange& r) { return r.lo == lo && r.hi == hi; });
      if (it == ranges_.end()) {
        ranges_.push_back({lo, hi, {}});
      } else {
        ZRange moved = std::move(*it);
        ranges_.erase(it);
        ranges_.push_back(std::move(moved));
      }
    }
    ranges_.back().walls.push_back({static_cast<double>(x1), static_cast<double>(y1), static_cast<double>(x2),
                                    static_cast<double>(y2)});
    return;
  }
  WallAt(x1, y1, x2, y2, lo, hi);
}

void StlWriter::WallAt(Real x1, Real y1, Real x2, Real y2, float lo, float hi) {
  // double carries far more precision than the file's floats, and is much faster than long double.
  const double dx = static_cast<double>(x2 - x1), dy = static_cast<double>(y2 - y1);
  const double length = std::sqrt(dx * dx + dy * dy);
  if (!(length > 0) || !std::isfinite(length)) return;
  // A wall far shorter than the precision of its coordinates would give facets without a direction.
  const double size = std::max({std::fabs(static_cast<double>(x1)), std::fabs(static_cast<double>(y1)),
                                std::fabs(static_cast<double>(x2)), std::fabs(static_cast<double>(y2)), 1.0});
  if (length < 1e-6 * size) return;
  // Both forms hold single-precision vertices (the ASCII text reads back as the same floats): a wall
  // whose ends coincide once written would give degenerate facets, and the normal is taken from the
  // points as written, so that it matches the facet even where the floats are coarse.
  const float fx1 = static_cast<float>(x1), fy1 = static_cast<float>(y1);
  const float fx2 = static_cast<float>(x2), fy2 = static_cast<float>(y2);
  if (fx1 == fx2 && fy1 == fy2) return;
  // Coordinates beyond the range of the file's floats cannot be written.
  if (!std::isfinite(fx1) || !std::isfinite(fy1) || !std::isfinite(fx2) || !std::isfinite(fy2)) return;
  const double wx = static_cast<double>(fx2) - fx1, wy = static_cast<double>(fy2) - fy1;
  const double written = std::sqrt(wx * wx + wy * wy);
  const float n[3] = {static_cast<float>(-wy / written), static_cast<float>(wx / written), 0.0f};
  const float a[3] = {fx1, fy1, lo}, b[3] = {fx1, fy1, hi}, c[3] = {fx2, fy2, lo};
  const float d[3] = {fx2, fy2, hi};
  Facet(n, a, b, c);
  Facet(n, b, d, c);
}

void StlWriter::Facet(const float n[3], const float a[3], const float b[3], const float c[3]) {
  ++facetCount_;
  if (ascii_) {
    std::string s;
    s.reserve(320);
    auto triple = [&s](const float v[3]) {
      s += FloatExpText(v[0]);
      s += ' ';
      s += FloatExpText(v[1]);
      s += ' ';
      s += FloatExpText(v[2]);
      s += "\r\n";
    };
    s += "  facet normal ";
    triple(n);
    s += "    outer loop\r\n";
    for (const float* v : {a, b, c}) {
      s += "      vertex ";
      triple(v);
    }
    s += "    endloop\r\n  endfacet\r\n";
    out_.Write(s);
    return;
  }
  // 12 little-endian floats and the attribute bytes "XX".
  char record[50];
  const float* parts[4] = {n, a, b, c};
  if constexpr (std::endian::native == std::endian::little) {
    for (int k = 0; k < 4; ++k) std::memcpy(record + 12 * k, parts[k], 12);
  } else {
    std::string bytes;
    for (int k = 0; k < 4; ++k)
      for (int i = 0; i < 3; ++i) PutFloat(&bytes, parts[k][i]);
    std::memcpy(record, bytes.data(), 48);
  }
  record[48] = record[49] = 'X';
  out_.Write(std::string_view(record, 50));
}

void StlWriter::SolidWalls(Real x1, Real y1, Real x2, Real y2, Real x3, Real y3, Real x4, Real y4) {
  Wall(x1, y1, x2, y2);
  Wall(x2, y2, x4, y4);
  Wall(x4, y4, x3, y3);
  Wall(x3, y3, x1, y1);
}

void StlWriter::WriteSolids() {
  for (const ZRange& range : ranges_) {
    const StlSolidResult body = BuildStlSolid(range.walls, range.lo, range.hi);
    if (body.ok) {
      for (const StlFacet& f : body.facets) Facet(f.n.data(), f.a.data(), f.b.data(), f.c.data());
      continue;
    }
    // Never half a solid: the walls as drawn, and where the outline fails.
    foundation::AddCalcMessage(foundation::MessageSeverity::Warning, "STL outline not closed at " + FixedDot(body.failX, 3) + ", " +
                               FixedDot(body.failY, 3));
    for (const StlWall& w : range.walls) WallAt(w.x1, w.y1, w.x2, w.y2, range.lo, range.hi);
  }
  ranges_.clear();
}

bool StlWriter::Close() {
  if (!CadState.StlFileOpen) return false;
  if (solid_) WriteSolids();
  CadState.StlFileOpen = 0;
  if (ascii_) {
    out_.Line("endsolid " + solidName_);
  } else {
    std::string count;
    PutU32(&count, facetCount_);
    out_.PatchAt(80, count);
  }
  return out_.Commit();
}

void StlWriter::Discard() {
  CadState.StlFileOpen = 0;
  ranges_.clear();
  out_.Discard();
}

}  // namespace qir8::graphics
