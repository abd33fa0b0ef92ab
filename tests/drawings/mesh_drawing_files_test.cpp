// The mesh sheets and the three diagrams of one mesh as files read by independent programs: the
// DXF audited by ezdxf (no error, no fix but its SEQEND note on block polylines), no nan or inf in
// any file, the IGES through OpenCASCADE's reader, and one PNG per kind (without its texts) for a
// person to look at.
#include <gtest/gtest.h>

#include <cctype>

#include "drawings/mesh_diagrams.h"
#include "drawings/mesh_sheets.h"
#include "example_mesh.h"
#include "foundation/calc_state.h"
#include "support/run_command.h"
#include "support/test_support.h"

namespace qir8::drawings::testing {
namespace {

using foundation::ProgramState;
using foundation::CurrentCalc;

// The name is the stem of each output file and of the PNG, so it must be unique and fit for a file
// name. The device is left open so that one table serves DXF, text and IGES.
struct Kind {
  const char* name;
  std::function<void(uint16_t device)> draw;
};

const Kind kKinds[] = {
    {"mesh_geometry_sheet", [](uint16_t d) { DrawMeshGeometrySheet(d, "1=Pe", "2=H"); }},
    {"mesh_strength_sheet", [](uint16_t d) { DrawMeshStrengthSheet(d, "Pe", "H"); }},
    {"mesh_life_diagram", [](uint16_t d) { DrawMeshDiagram(kDiagramLife, d, "Pe-H"); }},
    {"mesh_safety_diagram", [](uint16_t d) { DrawMeshDiagram(kDiagramSafety, d, "Pe-H"); }},
    {"mesh_quality_diagram", [](uint16_t d) { DrawMeshDiagram(kDiagramQuality, d, "Pe-H"); }},
};

class MeshDrawingFilesTest : public ExampleMeshTest {};

// "nan" or "inf" standing alone (not inside a word such as "infinite").
bool HasNanOrInf(const std::string& text) {
  // The cast matters: a byte above 0x7F may be a negative char, for which isalpha and tolower are
  // undefined.
  auto letter = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; };
  // Written as i + 3 <= size because size - 3 would wrap round for a text shorter than three
  // bytes.
  for (size_t i = 0; i + 3 <= text.size(); ++i) {
    auto lower = [&](size_t k) { return static_cast<char>(std::tolower(static_cast<unsigned char>(text[k]))); };
    const char a = lower(i), b = lower(i + 1), c = lower(i + 2);
    if (!((a == 'n' && b == 'a' && c == 'n') || (a == 'i' && b == 'n' && c == 'f'))) continue;
    // Only letters count as neighbours. "-inf" and "nan0" are hits, while "infinite" is not, as an
    // "i" follows its "inf".
    if ((i == 0 || !letter(text[i - 1])) && (i + 3 == text.size() || !letter(text[i + 3]))) return true;
  }
  return false;
}

TEST_F(MeshDrawingFilesTest, DxfAuditsCleanWithoutNanAndRendersOncePerKind) {
  // Only the audit and the pictures depend on the reader. The drawings are made and searched for
  // nan either way.
  const bool haveReader = ReaderAvailable("/usr/bin/python3 -c 'import ezdxf'", "python3-ezdxf");
  std::string files;
  std::vector<std::pair<std::string, std::string>> written;
  for (int32_t load : {kernel::kMeshSiPi, kernel::kMeshPeH}) {
    ASSERT_TRUE(LoadExampleMesh(load));
    for (const Kind& k : kKinds) {
      SCOPED_TRACE(k.name);
      // The suffix keeps the second mesh from overwriting the first one's files, which the audit
      // below still needs.
      const std::string base = std::string(k.name) + (load == kernel::kMeshPeH ? "_ring" : "");
      const std::string path = Target(base, "dxf");
      k.draw(graphics::kDeviceDxf);
      ASSERT_EQ(CurrentCalc().AbortFlag, 0);
      ASSERT_TRUE(fs::exists(path));
      EXPECT_FALSE(HasNanOrInf(qir8::testing::ReadFileBytes(path)));
      // The paths are gathered so that one Python process audits all ten files, two meshes times
      // five kinds. The quotes keep a path with blanks in one piece.
      files += " '" + path + "'";
      if (load == kernel::kMeshPeH) written.emplace_back(k.name, path);
    }
  }
  if (!haveReader) return;
  int status = 0;
  // The error stream is joined to the output, so a Python traceback appears in the failure
  // message.
  const std::string out = RunCommand("/usr/bin/python3 " QIR8_FIXTURE_DIR "/dxf_audit.py" + files + " 2>&1", &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_EQ(out.find("ERROR"), std::string::npos) << out;
  EXPECT_EQ(out.find("FIX"), std::string::npos) << out;
  // A file can pass an audit and still hold nothing; this catches a drawing without entities.
  EXPECT_EQ(out.find("ENTITIES 0"), std::string::npos) << out;
  if (!qir8::testing::RenderPngWanted()) return;
  // An error here is not checked on its own; it would show below as a missing PNG.
  std::error_code ec;
  fs::create_directories(QIR8_ARTEFACT_DIR, ec);
  std::string pairs;
  // The renderer takes its arguments in pairs, the DXF and then the PNG to write. Only the files
  // of the second mesh are in the list, hence one picture per kind.
  for (const auto& [name, path] : written)
    pairs += " '" + path + "' '" + std::string(QIR8_ARTEFACT_DIR) + "/" + name + ".png'";
  const std::string r = RunCommand("/usr/bin/python3 " QIR8_FIXTURE_DIR "/sheet_render.py" + pairs + " 2>&1", &status);
  EXPECT_EQ(status, 0) << r;
  for (const auto& [name, path] : written) EXPECT_TRUE(fs::exists(std::string(QIR8_ARTEFACT_DIR) + "/" + name + ".png"));
}

TEST_F(MeshDrawingFilesTest, IgesReadsInTheOpenCascadeReaderAndTextListHasNoNan) {
  ASSERT_TRUE(LoadExampleMesh(kernel::kMeshPeH));
  // Stands before the conditional part, so the text lists are checked in a build without the IGES
  // reader too.
  for (const Kind& k : kKinds) {
    SCOPED_TRACE(k.name);
    const std::string txt = Target(std::string(k.name) + "_list", "txt");
    k.draw(graphics::kDeviceText);
    ASSERT_TRUE(fs::exists(txt));
    EXPECT_FALSE(HasNanOrInf(qir8::testing::ReadFileBytes(txt)));
  }
#ifdef QIR8_IGES_CHECK
  for (const Kind& k : kKinds) {
    SCOPED_TRACE(k.name);
    const std::string path = Target(k.name, "igs");
    k.draw(graphics::kDeviceIges);
    ASSERT_EQ(CurrentCalc().AbortFlag, 0);
    EXPECT_EQ(qir8::testing::IgesReadFailure(QIR8_IGES_CHECK, path), "");
  }
#else
  // A build without the checker names the missing package here, so the gap is reported.
  qir8::testing::MissingTool("OpenCASCADE's IGES reader (libocct-data-exchange-dev)");
#endif
}

}  // namespace
}  // namespace qir8::drawings::testing
