// A binary STL file read back as triangles, and the checks the solid tests put to it: every directed
// edge matched by its reverse once (closed and consistently turned), the signed volume, and the
// report of the independent reader admesh.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <regex>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "support/run_command.h"
#include "support/test_support.h"

namespace qir8::graphics::testing {

using StlVertex = std::tuple<float, float, float>;

struct StlMesh {
  std::vector<std::array<StlVertex, 3>> facets;
  std::vector<std::array<float, 3>> normals;  // one a facet, as stored
};

// The facets of a binary STL file; a short file gives the whole facets only.
inline StlMesh ReadBinaryStl(const std::string& path) {
  StlMesh mesh;
  const std::string data = qir8::testing::ReadFileBytes(path);
  if (data.size() < 84) return mesh;
  uint32_t count = 0;
  std::memcpy(&count, data.data() + 80, 4);
  for (uint32_t i = 0; i < count && 84 + 50 * (i + 1) <= data.size(); ++i) {
    float f[12];
    std::memcpy(f, data.data() + 84 + 50 * i, 48);
    mesh.normals.push_back({f[0], f[1], f[2]});
    mesh.facets.push_back(
        {StlVertex{f[3], f[4], f[5]}, StlVertex{f[6], f[7], f[8]}, StlVertex{f[9], f[10], f[11]}});
  }
  return mesh;
}

// Closed and consistently turned: every directed edge once, and its reverse once.
inline bool EveryEdgeHasItsMate(const StlMesh& mesh) {
  std::map<std::pair<StlVertex, StlVertex>, int> edges;
  for (const auto& f : mesh.facets)
    for (int k = 0; k < 3; ++k) ++edges[{f[k], f[(k + 1) % 3]}];
  for (const auto& [e, n] : edges) {
    auto mate = edges.find({e.second, e.first});
    if (n != 1 || mate == edges.end() || mate->second != 1) return false;
  }
  return !edges.empty();
}

// Positive for a closed solid whose facets face outward.
inline double SignedVolume(const StlMesh& mesh) {
  double v = 0;
  for (const auto& f : mesh.facets) {
    auto [ax, ay, az] = f[0];
    auto [bx, by, bz] = f[1];
    auto [cx, cy, cz] = f[2];
    v += (double(ax) * (double(by) * cz - double(bz) * cy) - double(ay) * (double(bx) * cz - double(bz) * cx) +
          double(az) * (double(bx) * cy - double(by) * cx)) / 6;
  }
  return v;
}

// admesh's check of an STL file (exact, nearby and removal passes, verbose).
struct AdmeshReport {
  std::string text;
  // The number after "name :" in the report, -1 when there is none.
  double Field(const std::string& name) const {
    std::smatch m;
    if (!std::regex_search(text, m, std::regex(name + "\\s*:\\s*(-?[0-9.]+)"))) return -1.0;
    return std::stod(m[1]);
  }
};

inline AdmeshReport RunAdmesh(const std::string& path) {
  int status = 0;
  return {qir8::testing::RunCommand("/usr/bin/admesh -e -d -v '" + path + "' 2>&1", &status)};
}

// What admesh had to mend: all 0 for a clean solid.
inline constexpr const char* kAdmeshRepairs[] = {"Total disconnected facets", "Degenerate facets", "Edges fixed",
                                                 "Facets removed", "Facets added", "Facets reversed",
                                                 "Backwards edges", "Normals fixed"};

}  // namespace qir8::graphics::testing
