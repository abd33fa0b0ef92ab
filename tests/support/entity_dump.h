// A DXF file's entities as ezdxf reads them (fixtures/entity_dump.py): circles, arcs, lines,
// polyline vertices and texts of model space and of every named block, for checks of a drawing
// against the calculation. Header-only; QIR8_SOURCE_DIR names the source tree.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/numeric.h"
#include "support/run_command.h"

namespace qir8::testing {

struct DxfEntity {
  std::string kind, space, layer;       // kind CIRCLE, ARC, LINE, VERTEX or TEXT; space "*model" or a block
  std::vector<foundation::Real> v;      // the numbers in the order the script prints them
  std::string text;                     // TEXT: the text
};

// One row of entity_dump.py's output (a separator line "FILE\t<path>" gives false).
inline bool ParseDxfEntity(const std::string& line, DxfEntity* e) {
  std::vector<std::string> f;
  std::istringstream cells(line);
  std::string cell;
  while (std::getline(cells, cell, '\t')) f.push_back(cell);
  if (f.size() < 3) return false;
  *e = DxfEntity{f[0], f[1], f[2], {}, {}};
  const size_t numbers = e->kind == "TEXT" ? 2 : f.size() - 3;
  for (size_t i = 3; i < f.size() && i < 3 + numbers; ++i) e->v.push_back(std::strtold(f[i].c_str(), nullptr));
  if (e->kind == "TEXT" && f.size() > 5) e->text = f[5];
  return true;
}

// The entities of each of paths (in their order), all read by one interpreter; *ran false (and
// nothing) without ezdxf where that is allowed.
inline std::vector<std::vector<DxfEntity>> ReadDxfEntitiesOfFiles(const std::vector<std::string>& paths, bool* ran) {
  *ran = false;
  std::vector<std::vector<DxfEntity>> out(paths.size());
  if (paths.empty() || !ReaderAvailable("/usr/bin/python3 -c 'import ezdxf'", "python3-ezdxf")) return out;
  std::string args;
  for (const std::string& path : paths) args += " '" + path + "'";
  int status = 0;
  const std::string text = RunCommand(
      "/usr/bin/python3 " QIR8_SOURCE_DIR "/tests/support/fixtures/entity_dump.py --each" + args + " 2>&1", &status);
  EXPECT_EQ(status, 0) << text;
  *ran = status == 0;
  std::istringstream lines(text);
  std::string line;
  size_t file = paths.size();
  size_t seen = 0;
  DxfEntity e;
  while (std::getline(lines, line)) {
    if (line.rfind("FILE\t", 0) == 0) {
      file = 0;
      while (file < paths.size() && paths[file] != line.substr(5)) ++file;
      EXPECT_LT(file, paths.size()) << line;
      ++seen;
    } else if (file < paths.size() && ParseDxfEntity(line, &e)) {
      out[file].push_back(e);
    }
  }
  EXPECT_EQ(seen, paths.size()) << text;
  *ran = *ran && seen == paths.size();
  return out;
}

// The entities of path; *ran false (and nothing) without ezdxf where that is allowed.
inline std::vector<DxfEntity> ReadDxfEntities(const std::string& path, bool* ran) {
  return ReadDxfEntitiesOfFiles({path}, ran)[0];
}

}  // namespace qir8::testing
