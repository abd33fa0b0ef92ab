// Measures a DXF with ezdxf, apart from the drawing code: the largest vertex radius of one block,
// every circle of the block records (the model space among them) and every insert of the model
// space; and the layout of an overview sheet (fixtures/overview_layout.py: text heights, text boxes
// against each other, the lines and the pictures, everything inside the drawing area). One
// interpreter start a file, or one for all the overview sheets of a test.
#pragma once

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "setdrawings_test_env.h"
#include "support/run_command.h"

namespace qir8::setdrawings::testing {

constexpr const char* kDxfMeasureScript = R"(import sys, math, ezdxf
doc = ezdxf.readfile(sys.argv[1])
def pts(e):
    t = e.dxftype()
    if t == 'LINE': return [e.dxf.start, e.dxf.end]
    if t == 'LWPOLYLINE': return [(p[0], p[1]) for p in e.get_points()]
    if t == 'POLYLINE': return [v.dxf.location for v in e.vertices]
    if t == 'SPLINE': return list(e.control_points) + list(e.fit_points)
    if t == 'ARC': return [e.start_point, e.end_point]
    return []
r = 0.0
for e in doc.blocks.get(sys.argv[2]):
    for p in pts(e): r = max(r, math.hypot(p[0], p[1]))
print('RMAX %.6f' % r)
for layout in doc.blocks:  # the model space among them
    for e in layout.query('CIRCLE'):
        c = e.dxf.center
        print('HOLE %.6f %.6f %.6f' % (c[0], c[1], e.dxf.radius))
for e in doc.modelspace().query('INSERT'):
    print('INS %s %.6f %.6f' % (e.dxf.name, e.dxf.insert[1], e.dxf.rotation))
)";

struct DxfInsert {
  std::string name;
  Real y = 0, rotation = 0;
};

struct DxfMeasures {
  bool ran = false;  // false where ezdxf is missing or the file could not be read
  Real rmax = 0;     // of the named block
  std::vector<std::array<Real, 3>> circles;  // x, y, r
  std::vector<DxfInsert> inserts;
};

inline DxfMeasures MeasureDxf(const fs::path& dir, const std::string& dxf, const std::string& block) {
  DxfMeasures m;
  if (!::qir8::testing::ReaderAvailable("/usr/bin/python3 -c 'import ezdxf'", "python3-ezdxf")) return m;
  const fs::path script = dir / "measure.py";
  std::ofstream(script) << kDxfMeasureScript;
  int status = 0;
  const std::string out =
      ::qir8::testing::RunCommand("/usr/bin/python3 '" + script.string() + "' '" + dxf + "' " + block + " 2>&1", &status);
  EXPECT_EQ(status, 0) << out;
  m.ran = status == 0;
  for (const auto& line : SplitLines(out)) {
    const auto f = Fields(line, ' ');
    if (f.size() == 2 && f[0] == "RMAX") m.rmax = Num(f[1]);
    if (f.size() == 4 && f[0] == "HOLE") m.circles.push_back({Num(f[1]), Num(f[2]), Num(f[3])});
    if (f.size() == 4 && f[0] == "INS") m.inserts.push_back({f[1], Num(f[2]), Num(f[3])});
  }
  return m;
}

// The findings of fixtures/overview_layout.py on overview sheets, each drawn in its area (x1, y1,
// x2, y2) with texts of at least hmin, its frame inserted as block frame ("-" for none); rendered to
// png unless that is empty.
struct OverviewLayoutRequest {
  std::string dxf;
  std::array<Real, 4> area;
  Real hmin;
  std::string frame, png;
};

// All sheets read by one interpreter: the findings of each, in their order; *ran is false where
// ezdxf is missing.
inline std::vector<std::vector<std::string>> MeasureOverviewLayouts(const std::vector<OverviewLayoutRequest>& sheets,
                                                                    bool* ran) {
  *ran = false;
  std::vector<std::vector<std::string>> findings(sheets.size());
  if (sheets.empty() || !::qir8::testing::ReaderAvailable("/usr/bin/python3 -c 'import ezdxf'", "python3-ezdxf"))
    return findings;
  const bool render = ::qir8::testing::RenderPngWanted() &&
                      ::qir8::testing::ReaderAvailable("/usr/bin/python3 -c 'import matplotlib'", "python3-matplotlib");
  std::string args;
  for (const auto& s : sheets) {
    args += " '" + s.dxf + "'";
    for (Real v : s.area) args += " " + std::to_string(static_cast<double>(v));
    args += " " + std::to_string(static_cast<double>(s.hmin)) + " " + s.frame;
    args += !s.png.empty() && render ? " '" + s.png + "'" : std::string(" -");
  }
  int status = 0;
  const std::string out = ::qir8::testing::RunCommand(
      "/usr/bin/python3 " QIR8_FIXTURE_DIR "/overview_layout.py --each" + args + " 2>&1", &status);
  EXPECT_EQ(status, 0) << out;
  size_t sheet = sheets.size(), seen = 0;
  for (const auto& line : SplitLines(out)) {
    if (line.rfind("FILE ", 0) == 0) {
      sheet = seen < sheets.size() && sheets[seen].dxf == line.substr(5) ? seen : sheets.size();
      EXPECT_LT(sheet, sheets.size()) << line;
      ++seen;
    } else if (sheet < sheets.size()) {
      findings[sheet].push_back(line);
    }
  }
  EXPECT_EQ(seen, sheets.size()) << out;
  *ran = status == 0 && seen == sheets.size();
  return findings;
}

}  // namespace qir8::setdrawings::testing
