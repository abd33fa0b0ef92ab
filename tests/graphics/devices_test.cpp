// The fixture drawing on every device, checked by independent readers (ezdxf, admesh) and by a
// strict IGES parser of our own.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <map>
#include <regex>
#include <set>

#include "foundation/calc_state.h"
#include "foundation/data_file.h"
#include "foundation/number_text.h"
#include "graphics/stl_writer.h"
#include "graphics/text_util.h"
#include "graphics_test_env.h"
#include "iges_parser.h"

namespace qir8::graphics::testing {
namespace {

std::map<std::string, int> CountLines(const std::string& text, const std::string& prefix) {
  std::map<std::string, int> counts;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(prefix, 0) == 0) counts[line.substr(prefix.size())]++;
  return counts;
}

class DevicesTest : public GraphicsTest {};

TEST_F(DevicesTest, DxfFixtureReadsCleanWithEntitiesAndLayersAsDrawn) {
  std::string base = Target("fixture");
  DrawFixture(kDeviceDxf);
  ASSERT_EQ(foundation::CurrentCalc().AbortFlag, 0);
  ASSERT_TRUE(fs::exists(base + ".dxf"));
  for (const auto& entry : fs::directory_iterator(fs::path(base).parent_path()))
    EXPECT_EQ(entry.path().string().find(".part~"), std::string::npos) << entry.path();
  ASSERT_EQ(launcher.opened.size(), 1u);  // opened with its program
  if (!ToolAvailable("/usr/bin/python3 -c 'import ezdxf'", "python3-ezdxf")) return;
  int status = 0;
  std::string out = RunCommand("/usr/bin/python3 " QIR8_FIXTURE_DIR "/dxf_check.py " + base + ".dxf 2>&1", &status);
  ASSERT_EQ(status, 0) << out;
  EXPECT_EQ(out.find("ERROR"), std::string::npos) << out;
  EXPECT_EQ(out.find("DELETE"), std::string::npos) << out;
  auto entities = CountLines(out, "ENTITY ");
  EXPECT_EQ(entities["INNER LINE 0"], 1);
  EXPECT_EQ(entities["INNER CIRCLE 0"], 1);
  EXPECT_EQ(entities["INNER ARC 0"], 1);
  EXPECT_EQ(entities["INNER TEXT 0"], 1);
  EXPECT_EQ(entities["INNER SOLID 0"], 1);
  EXPECT_EQ(entities["OUTER INSERT 1"], 1);
  EXPECT_EQ(entities["model INSERT 20"], 2);
  EXPECT_EQ(entities["model CIRCLE 2"], 2);
  EXPECT_EQ(entities["model ARC 4"], 2);
  EXPECT_EQ(entities["model TEXT 18"] > 0, true);
  EXPECT_EQ(entities["model SOLID 5"], 1);
  EXPECT_GE(entities["model POLYLINE 0"], 2);  // the fixture's polyline and the chamfered rectangle
  EXPECT_GT(entities["model LINE 3"], 0);       // hatch lines and dimensions
  EXPECT_EQ(entities["model POLYLINE 5"], 2);   // hatch outlines
  auto layers = CountLines(out, "LAYER ");
  for (const char* name : {"0", "1", "2", "3", "4", "5", "16", "31"}) EXPECT_EQ(layers[name], 1) << name;
}

// Diagrams skip the optional steps: no TABLES section, entities on layers no table declares.
TEST_F(DevicesTest, DxfDiagramWithoutTablesReadsClean) {
  std::string base = Target("diagram");
  CadBeginOutput(kDeviceDxf);
  CadBeginDrawingStd();
  CadBeginEntities();
  ResetDiagram();
  SetDiagramAxisMode(4);
  DrawDiagram("n", "T", "life", 1, 0, 1000, 10, 0);
  DiagramMoveTo(1, 1);
  DiagramLineTo(1000, 9);
  DiagramLegendLine("curve", 1);
  CadEndSection();
  CadEndOutput();
  ASSERT_EQ(foundation::CurrentCalc().AbortFlag, 0);
  if (!ToolAvailable("/usr/bin/python3 -c 'import ezdxf'", "python3-ezdxf")) return;
  int status = 0;
  std::string out = RunCommand("/usr/bin/python3 " QIR8_FIXTURE_DIR "/dxf_check.py " + base + ".dxf 2>&1", &status);
  ASSERT_EQ(status, 0) << out;
  EXPECT_EQ(out.find("ERROR"), std::string::npos) << out;
  EXPECT_EQ(out.find("DELETE"), std::string::npos) << out;
  auto entities = CountLines(out, "ENTITY ");
  EXPECT_GT(entities["model LINE 17"], 50);  // frame and grid
  EXPECT_GT(entities["model TEXT 17"], 5);   // axis numbers
  EXPECT_EQ(entities["model TEXT 4"], 1);    // the title
}

TEST_F(DevicesTest, DxfTextReachesCadReadersInTheirCodePage) {
  std::string base = Target("umlaut");
  CadBeginOutput(kDeviceDxf);
  CadBeginDrawingStd();
  CadTables(0);
  CadBeginEntities();
  CadText("Ma\xE1" "e \xF1 0.1 mm, 20\xF8", 10, 10);  // OEM: sharp s, plus-minus, degree
  CadEndSection();
  CadEndOutput();
  ASSERT_EQ(foundation::CurrentCalc().AbortFlag, 0);
  if (!ToolAvailable("/usr/bin/python3 -c 'import ezdxf'", "python3-ezdxf")) return;
  int status = 0;
  std::string out = RunCommand("/usr/bin/python3 -c \"import ezdxf,sys; d=ezdxf.readfile(sys.argv[1]); "
                               "print([e.dxf.text for e in d.modelspace() if e.dxftype()=='TEXT'][0])\" " +
                                   base + ".dxf 2>&1",
                               &status);
  ASSERT_EQ(status, 0) << out;
  EXPECT_NE(out.find("Ma\xC3\x9F" "e \xC2\xB1 0.1 mm, 20\xC2\xB0"), std::string::npos) << out;
}

TEST_F(DevicesTest, DxfTablesOfUnknownSchemeAreTheStandardOnes) {
  std::string base = Target("scheme");
  CadBeginOutput(kDeviceDxf);
  CadBeginDrawingStd();
  CadTables(7);
  CadBeginEntities();
  CadLine(0, 0, 1, 1);
  CadEndSection();
  CadEndOutput();
  std::string text = ReadFileBytes(base + ".dxf");
  EXPECT_NE(text.find(" 70\r\n6\r\n"), std::string::npos);
  EXPECT_NE(text.find("DASHDOT"), std::string::npos);
}

// The group pairs of a DXF text, each code with its value.
std::vector<std::pair<int, std::string>> DxfPairs(const std::string& text) {
  const std::vector<std::string> lines = SplitCrLf(text);
  std::vector<std::pair<int, std::string>> pairs;
  for (size_t i = 0; i + 1 < lines.size(); i += 2) pairs.emplace_back(std::stoi(lines[i]), lines[i + 1]);
  return pairs;
}

// The groups of the n-th entity of a type (0-based), up to the next code 0.
std::vector<std::pair<int, std::string>> DxfEntity(const std::vector<std::pair<int, std::string>>& pairs,
                                                    const std::string& type, int n) {
  for (size_t i = 0; i < pairs.size(); ++i) {
    if (pairs[i].first != 0 || pairs[i].second != type || n-- > 0) continue;
    std::vector<std::pair<int, std::string>> groups;
    for (size_t k = i + 1; k < pairs.size() && pairs[k].first != 0; ++k) groups.push_back(pairs[k]);
    return groups;
  }
  return {};
}

TEST_F(DevicesTest, DxfNumbersLayerNamesAndOptionalGroups) {
  using Groups = std::vector<std::pair<int, std::string>>;
  std::string base = Target("cases");
  CadState.CadLayerNames[3] = "DIMS";
  CadBeginOutput(kDeviceDxf);
  CadBeginDrawingStd();
  CadTables(1);
  CadBeginEntities();
  CadState.CadDecimals = 0;
  CadSetLayer(3);
  CadLine(12.4L, 0, -0.4L, 2);  // no decimal point; no "-0"
  CadState.CadDecimals = 6;
  CadSetDrawMode(2);
  CadSetLayer(3);  // erasing: the number, whatever the configured name
  CadCircle(0, 0, 1);
  CadSetDrawMode(0);
  CadSetLayer(0);
  CadBeginPolyline(0);
  CadVertex(0, 0, 0);
  CadVertex(1, 0, 1);
  CadVertex(1, 1, 0);
  CadEndPolyline();
  CadEndSection();
  CadEndOutput();
  const auto pairs = DxfPairs(ReadFileBytes(base + ".dxf"));
  EXPECT_EQ(DxfEntity(pairs, "LINE", 0), (Groups{{8, "DIMS"}, {10, "12"}, {20, "0"}, {11, "0"}, {21, "2"}}));
  EXPECT_EQ(DxfEntity(pairs, "CIRCLE", 0),
            (Groups{{8, "3"}, {10, "0.000000"}, {20, "0.000000"}, {40, "1.000000"}}));
  EXPECT_EQ(DxfEntity(pairs, "POLYLINE", 0), (Groups{{8, "0"}, {66, "1"}}));  // flags 0: no group 70
  EXPECT_EQ(DxfEntity(pairs, "VERTEX", 0), (Groups{{8, "0"}, {10, "0.000000"}, {20, "0.000000"}}));
  EXPECT_EQ(DxfEntity(pairs, "VERTEX", 1),
            (Groups{{8, "0"}, {10, "1.000000"}, {20, "0.000000"}, {42, "0.255342"}}));  // tan(1/4)
  // Scheme 1: sixteen layers "0" to "15" with the colours 1 to 16.
  std::vector<std::string> layers;
  for (int k = 0; k < 40; ++k) {
    Groups layer = DxfEntity(pairs, "LAYER", k);
    if (layer.empty()) break;
    ASSERT_GE(layer.size(), 4u);
    layers.push_back(layer[0].second + ":" + layer[2].second);
  }
  ASSERT_EQ(layers.size(), 16u);
  for (int k = 0; k < 16; ++k) EXPECT_EQ(layers[k], std::to_string(k) + ":" + std::to_string(k + 1));
}

TEST_F(DevicesTest, TextListFixtureHasOneRowPerEntity) {
  std::string base = Target("fixture");
  DrawFixture(kDeviceText);
  ASSERT_EQ(foundation::CurrentCalc().AbortFlag, 0);
  std::string text = ReadFileBytes(base + ".txt");
  EXPECT_EQ(text.rfind("MINMAX\t0.000000\t0.000000\t200.000000\t150.000000\r\n", 0), 0u) << text.substr(0, 80);
  EXPECT_NE(text.find("SECTION BLOCKS\r\nBLOCK\tINNER\r\n"), std::string::npos);
  EXPECT_NE(text.find("INSERT\tINNER\t20.000000\t0.000000\t30.000000\t1.000000\t1.000000\r\n"), std::string::npos);  // stored spelling
  EXPECT_NE(text.find("CIRCLE\t90.000000\t40.000000\t5.000000\r\n"), std::string::npos);  // 0..360
  EXPECT_NE(text.find("ARC\t60.000000\t40.000000\t10.000000\t30.000000\t150.000000\r\n"), std::string::npos);
  EXPECT_NE(text.find("TEXT\t10.000000\t140.000000\tQIR8 fixture\r\n"), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 5), "EOF\r\n");
}

TEST_F(DevicesTest, TextListNumbersFollowDecimalsAndSign) {
  std::string base = Target("numbers");
  CadState.CadDecimals = 0;
  CadBeginOutput(kDeviceText);
  CadBeginEntities();
  CadLine(5, -2, 12.4L, 0);
  CadEndOutput();
  EXPECT_NE(ReadFileBytes(base + ".txt").find("LINE\t  5\t -2\t 12\t  0\r\n"), std::string::npos);
  CadState.CadDecimals = 6;
  foundation::WinConfig.TxtDecimalSign = 2;
  CadBeginOutput(kDeviceText);
  CadBeginEntities();
  CadCircle(2.5L, 0, 1);
  CadEndOutput();
  EXPECT_NE(ReadFileBytes(base + ".txt").find("CIRCLE\t2,500000\t0,000000\t1,000000"), std::string::npos);
}

// A circle or arc of no or negative radius (a ring whose width reaches past its centre) is no
// entity: no file device writes one, the line drawn with them is written.
TEST_F(DevicesTest, CirclesAndArcsOfNoRadiusAreWrittenByNoDevice) {
  CadState.StlMode = 1;
  auto draw = [](uint16_t device) {
    CadBeginOutput(device);
    CadBeginDrawing(0, 0, 100, 100, 5);
    CadBeginEntities();
    CadCircle(0, 0, -27.42L);
    CadCircleHole(10, 10, 0);
    CadArc(0, 0, 0, 90, -3);
    CadArc(0, 0, 0, 360, 0);
    CadLine(0, 0, 10, 0);
    CadEndOutput();
    EXPECT_EQ(foundation::CurrentCalc().AbortFlag, 0);
  };
  const std::string base = Target("no_radius");
  draw(kDeviceDxf);
  const std::string dxf = ReadFileBytes(base + ".dxf");
  EXPECT_EQ(dxf.find("CIRCLE"), std::string::npos);
  EXPECT_EQ(dxf.find("\r\nARC\r\n"), std::string::npos);
  EXPECT_NE(dxf.find("LINE"), std::string::npos);
  draw(kDeviceText);
  const std::string text = ReadFileBytes(base + ".txt");
  EXPECT_EQ(text.find("CIRCLE"), std::string::npos) << text;
  EXPECT_EQ(text.find("ARC"), std::string::npos) << text;
  EXPECT_NE(text.find("LINE\t0.000000\t0.000000\t10.000000\t0.000000"), std::string::npos) << text;
  draw(kDeviceIges);
  IgesFile iges;
  std::string error;
  ASSERT_TRUE(ParseIges(ReadFileBytes(base + ".igs"), &iges, &error)) << error;
  ASSERT_EQ(iges.entities.size(), 1u);
  EXPECT_EQ(iges.entities[0].params.rfind("110,", 0), 0u) << iges.entities[0].params;
  draw(kDeviceStl);
  const std::string stl = ReadFileBytes(base + ".stl");
  size_t facets = 0;
  for (size_t at = stl.find("facet normal"); at != std::string::npos; at = stl.find("facet normal", at + 1)) ++facets;
  EXPECT_EQ(facets, 2u);  // the line's wall
}

struct AdmeshCounts {
  int facets = -1, degenerate = -1, normalsFixed = -1, reversed = -1;
  std::string type;
};

// Exact edge check and normal values only: the walls of lines that meet at a point face to the left
// of their own lines, so orienting the whole surface consistently (--normal-directions) is no aim.
AdmeshCounts Admesh(const std::string& path) {
  int status = 0;
  std::string out = RunCommand("/usr/bin/admesh --exact --normal-values '" + path + "' 2>&1", &status);
  AdmeshCounts r;
  std::smatch m;
  if (std::regex_search(out, m, std::regex("Number of facets\\s*:\\s*(\\d+)"))) r.facets = std::stoi(m[1]);
  if (std::regex_search(out, m, std::regex("Degenerate facets\\s*:\\s*(\\d+)"))) r.degenerate = std::stoi(m[1]);
  if (std::regex_search(out, m, std::regex("Normals fixed\\s*:\\s*(\\d+)"))) r.normalsFixed = std::stoi(m[1]);
  if (std::regex_search(out, m, std::regex("Facets reversed\\s*:\\s*(\\d+)"))) r.reversed = std::stoi(m[1]);
  if (std::regex_search(out, m, std::regex("File type\\s*:\\s*(\\w+)"))) r.type = m[1];
  return r;
}

uint32_t BinaryFacetCount(const std::string& path) {
  std::string data = ReadFileBytes(path);
  if (data.size() < 84) return 0;
  return static_cast<uint8_t>(data[80]) | static_cast<uint8_t>(data[81]) << 8 |
         static_cast<uint8_t>(data[82]) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(data[83])) << 24;
}

// Both forms are checked whole; admesh, an independent reader, reads each (a CI package: its
// absence fails the test there and skips only the reader's checks elsewhere).
TEST_F(DevicesTest, StlFixtureInBothFormsPassesAdmesh) {
  const bool admesh = ToolAvailable("/usr/bin/admesh --version", "admesh");
  for (int mode : {1, 0}) {
    SCOPED_TRACE(mode);
    CadState.StlMode = mode;
    std::string base = Target(mode == 1 ? "ascii" : "binary");
    DrawFixture(kDeviceStl);
    ASSERT_EQ(foundation::CurrentCalc().AbortFlag, 0);
    const std::string path = base + ".stl";
    ASSERT_TRUE(fs::exists(path));
    uint32_t written = 0;
    if (mode == 0) {
      written = BinaryFacetCount(path);
      EXPECT_EQ(fs::file_size(path), 84u + 50u * written);
    } else {
      std::string text = ReadFileBytes(path);
      size_t pos = 0;
      while ((pos = text.find("facet normal", pos)) != std::string::npos) ++written, ++pos;
      EXPECT_EQ(text.rfind("solid VELSOLID\r\n", 0), 0u);
    }
    EXPECT_GT(written, 500u);
    if (!admesh) continue;
    AdmeshCounts r = Admesh(path);
    EXPECT_EQ(r.type, mode == 1 ? "ASCII" : "Binary");
    EXPECT_EQ(r.facets, static_cast<int>(written));
    EXPECT_EQ(r.degenerate, 0);
    EXPECT_EQ(r.normalsFixed, 0);
  }
  // The program's block files of the STL output are left for the screen output to erase.
  EXPECT_TRUE(fs::exists(BlockFileName("INNER")));
}

// Far from the origin the written coordinates keep fewer digits after the point than the chords
// are short: the facets' normals must still match their vertices as written.
TEST_F(DevicesTest, StlNormalsMatchTheWrittenVerticesFarFromTheOrigin) {
  if (!ToolAvailable("/usr/bin/admesh --version", "admesh")) return;  // the check is admesh's
  for (int mode : {1, 0}) {
    SCOPED_TRACE(mode);
    CadState.StlMode = mode;
    std::string base = Target(mode == 1 ? "far-ascii" : "far-binary");
    CadBeginOutput(kDeviceStl);
    CadBeginDrawing(0, 0, 20000, 20000, 5);
    CadBeginEntities();
    CadSetOrigin(9000, 7000);
    CadCircle(0, 0, 60);
    CadCircleHole(0, 0, 20);
    CadArc(500, 300, 10, 170, 45);
    CadEndOutput();
    ASSERT_EQ(foundation::CurrentCalc().AbortFlag, 0);
    AdmeshCounts r = Admesh(base + ".stl");
    EXPECT_GT(r.facets, 1000);
    EXPECT_EQ(r.degenerate, 0);
    EXPECT_EQ(r.normalsFixed, 0);
  }
}

// The first wall's normal of a circle drawn with chords, relative to the circle's centre.
Real FirstWallOutwardness(bool hole) {
  CadBeginOutput(kDeviceStl);
  CadBeginDrawing(0, 0, 10, 10, 5);
  CadBeginEntities();
  if (hole)
    CadCircleHole(0, 0, 10);
  else
    CadCircle(0, 0, 10);
  CadEndOutput();
  std::string data = ReadFileBytes(foundation::CurrentProject().CurrentFileName + ".stl");
  float f[12];
  std::memcpy(f, data.data() + 84, sizeof f);
  // The normal against the direction from the centre to the wall's first vertex.
  return f[0] * f[3] + f[1] * f[4];
}

TEST_F(DevicesTest, StlCircleFacesItsCentreAndBoreFacesAway) {
  Target("circle");
  EXPECT_LT(FirstWallOutwardness(false), 0);
  EXPECT_GT(FirstWallOutwardness(true), 0);
}

TEST_F(DevicesTest, StlWallsOfOneLineAndEdgeCases) {
  CadState.StlMode = 1;
  std::string base = Target("wall");
  CadBeginOutput(kDeviceStl);
  CadBeginDrawing(0, 0, 10, 10, 5);
  CadSetStlZRange(3, 3);  // refused: walls of no height
  Real lo, hi;
  CadGetStlZRange(&lo, &hi);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 5);
  CadBeginEntities();
  CadLine(0, 0, 10, 0);
  CadLine(4, 4, 4, 4);             // zero length: no facet
  CadLine(1, 1, 1 + 1e-9L, 1);     // the same point once written
  CadText("ignored", 0, 0);
  CadEndOutput();
  std::string text = ReadFileBytes(base + ".stl");
  EXPECT_EQ(text,
            "solid VELSOLID\r\n"
            "  facet normal 0.000000E+00 1.000000E+00 0.000000E+00\r\n    outer loop\r\n"
            "      vertex 0.000000E+00 0.000000E+00 0.000000E+00\r\n"
            "      vertex 0.000000E+00 0.000000E+00 5.000000E+00\r\n"
            "      vertex 1.000000E+01 0.000000E+00 0.000000E+00\r\n    endloop\r\n  endfacet\r\n"
            "  facet normal 0.000000E+00 1.000000E+00 0.000000E+00\r\n    outer loop\r\n"
            "      vertex 0.000000E+00 0.000000E+00 5.000000E+00\r\n"
            "      vertex 1.000000E+01 0.000000E+00 5.000000E+00\r\n"
            "      vertex 1.000000E+01 0.000000E+00 0.000000E+00\r\n    endloop\r\n  endfacet\r\n"
            "endsolid VELSOLID\r\n");
}

// Cancelling the height question (or closing it) ends the output without a file or a message; a
// height the box does not take keeps the given one.
TEST_F(DevicesTest, StlHeightQuestionCancelledWritesNothingAndZeroKeepsTheGivenHeight) {
  const std::string cancelled = Target("cancelled");
  scoped.dialogs.reals.push_back({false, 0});
  CadBeginOutput(kDeviceStl);
  CadBeginDrawing(0, 0, 10, 10, 7);
  EXPECT_EQ(foundation::CurrentCalc().AbortFlag, 1);
  CadSetStlZRange(0, 7);
  CadLine(0, 0, 10, 0);
  CadEndOutput();
  EXPECT_EQ(foundation::CurrentCalc().AbortFlag, 1);
  EXPECT_FALSE(fs::exists(cancelled + ".stl"));
  EXPECT_TRUE(scoped.dialogs.messages.empty());
  foundation::CurrentCalc().AbortFlag = 0;

  Target("height");
  scoped.dialogs.reals.push_back({true, 7});
  CadBeginOutput(kDeviceStl);
  CadBeginDrawing(0, 0, 10, 10, 7);
  EXPECT_EQ(foundation::CurrentCalc().AbortFlag, 0);
  EXPECT_EQ(CadState.StlZHigh, 7);
  scoped.dialogs.reals.push_back({true, 0});
  CadBeginDrawing(0, 0, 10, 10, 7);
  EXPECT_EQ(CadState.StlZHigh, 7);
  scoped.dialogs.reals.push_back({true, 12});
  CadBeginDrawing(0, 0, 10, 10, 7);
  EXPECT_EQ(CadState.StlZHigh, 12);
  CadEndOutput();
}

// Names of the files in a folder, sorted.
std::vector<std::string> FolderNames(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A height question that tells the test it is open (the names beside the target at that moment)
// and then stays open, or answers at once and lets the test know when the drawing is written.
class HeightQuestionHeld : public qir8::testing::ScriptedDialogs {
 public:
  HeightQuestionHeld(int ready, bool answer) : ready_(ready), answer_(answer) {}
  bool InputReal(const std::string&, const std::string&, foundation::Real*) override {
    if (answer_) return true;
    Tell(ready_);
    for (;;) ::pause();
  }
  static void Tell(int fd) {
    const char byte = 'x';
    [[maybe_unused]] const ssize_t n = ::write(fd, &byte, 1);
  }

 private:
  int ready_;
  bool answer_;
};

// An STL output makes its file only once its height is answered: a SIGTERM while the question is
// open leaves nothing beside the target. A signal while the file is being written removes the
// partial file too; the target never appears.
TEST_F(DevicesTest, StlFileIsMadeAfterTheHeightQuestionAndEndSignalsLeaveNoPartialFile) {
  for (const bool answered : {false, true}) {
    SCOPED_TRACE(answered ? "signal while writing" : "signal at the question");
    const fs::path folder = dir_ / (answered ? "writing" : "question");
    fs::create_directories(folder);
    foundation::CurrentProject().CurrentFileName = (folder / "part").string();
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(ready[0]);
      HeightQuestionHeld dialogs(ready[1], answered);
      foundation::InstallDialogs(&dialogs);
      foundation::RemoveProcessTempFolderOnEndSignals();
      CadBeginOutput(kDeviceStl);
      CadBeginDrawing(0, 0, 10, 10, 5);
      CadBeginEntities();
      for (int k = 0; k < 2000; ++k) CadLine(k, 0, k + 1, 1);
      HeightQuestionHeld::Tell(ready[1]);
      for (;;) ::pause();
    }
    ::close(ready[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    if (answered) {
      const std::vector<std::string> names = FolderNames(folder);
      ASSERT_EQ(names.size(), 1u);
      EXPECT_EQ(names[0].rfind("part.stl." + std::to_string(child) + "-", 0), 0u) << names[0];
      EXPECT_TRUE(names[0].ends_with(".part~")) << names[0];
    } else
      EXPECT_EQ(FolderNames(folder), std::vector<std::string>{}) << "nothing made before the answer";
    ASSERT_EQ(::kill(child, SIGTERM), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
    EXPECT_EQ(FolderNames(folder), std::vector<std::string>{}) << "no partial output left";
  }
}

TEST_F(DevicesTest, IgesFixturePassesTheStrictParser) {
  std::string base = Target("fixture");
  DrawFixture(kDeviceIges);
  ASSERT_EQ(foundation::CurrentCalc().AbortFlag, 0);
  IgesFile iges;
  std::string error;
  ASSERT_TRUE(ParseIges(ReadFileBytes(base + ".igs"), &iges, &error)) << error;
  std::map<int, int> types;
  for (const auto& e : iges.entities) types[e.type]++;
  EXPECT_EQ(types[308], 2);
  EXPECT_EQ(types[408], 3);  // INNER in OUTER, OUTER twice
  EXPECT_EQ(types[124], 2);  // the turned instances
  EXPECT_GT(types[110], 10);
  EXPECT_EQ(types[212] > 0, true);
  EXPECT_GE(types[106], 2);  // the solids and the arrow heads
  // The parameter file is gone from the per-process folder.
  EXPECT_FALSE(fs::exists(fs::path(ProcessTempDir()) / "VELDIGES.$$$"));
}

TEST_F(DevicesTest, IgesFirstEntitiesAndCircleParameters) {
  std::string base = Target("circle");
  CadBeginOutput(kDeviceIges);
  CadBeginDrawingStd();
  CadBeginEntities();
  CadCircle(10, 5, 2);
  CadLine(0, 0, 1, 1);
  CadEndOutput();
  IgesFile iges;
  std::string error;
  ASSERT_TRUE(ParseIges(ReadFileBytes(base + ".igs"), &iges, &error)) << error;
  ASSERT_EQ(iges.entities.size(), 2u);
  EXPECT_EQ(iges.entities[0].directory, 1);
  EXPECT_EQ(iges.entities[0].paramPointer, 1);
  EXPECT_EQ(iges.entities[0].params, "100,0.0,10.000,5.000,12.000,5.000,12.000,5.000;");
  EXPECT_EQ(iges.entities[1].directory, 3);
  EXPECT_EQ(iges.entities[1].paramPointer, 1 + iges.entities[0].paramLines);
  EXPECT_NE(iges.global.find(".140920,1.0D-8,"), std::string::npos);
  EXPECT_EQ(iges.globalFields[17].size(), 13u);  // yymmdd.140920
}

TEST_F(DevicesTest, IgesLongNoteBigBlockAndUnknownBlock) {
  std::string base = Target("big");
  CadBeginOutput(kDeviceIges);
  CadBeginDrawingStd();
  CadBeginBlocks();
  CadBeginBlock("MANY");
  for (int i = 0; i < 1500; ++i) CadLine(i, 0, i, 1);
  CadLine(3, 3, 3, 3);  // no length (a chamfer of 0): left out, readers refuse such a line
  CadEndBlock();
  CadEndSection();
  CadBeginEntities();
  const std::string note = std::string(120, 'a') + ",;" + std::string(133, 'b');  // 255 characters
  CadText(note, 0, 0);
  CadInsert("many", 5, 5, 0, 2, 2);
  CadInsert("missing", 0, 0, 0, 1, 1);
  CadEndOutput();
  IgesFile iges;
  std::string error;
  ASSERT_TRUE(ParseIges(ReadFileBytes(base + ".igs"), &iges, &error)) << error;
  const IgesEntity* sub = nullptr;
  const IgesEntity* text = nullptr;
  const IgesEntity* instance = nullptr;
  for (const auto& e : iges.entities) {
    if (e.type == 308) sub = &e;
    if (e.type == 212) text = &e;
    if (e.type == 408) instance = &e;
  }
  ASSERT_TRUE(sub && text && instance);
  EXPECT_EQ(sub->fields[3], "1500");
  EXPECT_EQ(sub->fields.size(), 4u + 1500u);
  EXPECT_EQ(text->fields.back(), note);
  EXPECT_EQ(instance->fields[5], "2.000000");  // the uniform scale
  // Scaled: placed by a matrix (not turned: the identity), the instance itself at the origin, as
  // OpenCASCADE's reader takes a scaled instance (one without a matrix it drops).
  EXPECT_EQ(instance->fields[2], "0.0");
  EXPECT_EQ(instance->fields[3], "0.0");
  int instances = 0, matrices = 0;
  const IgesEntity* matrix = nullptr;
  for (const auto& e : iges.entities) {
    instances += e.type == 408, matrices += e.type == 124;
    if (e.type == 124) matrix = &e;
  }
  EXPECT_EQ(instances, 1);
  ASSERT_EQ(matrices, 1);
  EXPECT_EQ(std::vector<std::string>(matrix->fields.begin() + 1, matrix->fields.end()),
            (std::vector<std::string>{"1.000000", "0.000000", "0.0", "5.000", "0.000000", "1.000000", "0.0",
                                      "5.000", "0.0", "0.0", "1.0", "0.0"}));
  EXPECT_TRUE(std::count(foundation::CurrentCalc().CalcMessageList.Texts.begin(), foundation::CurrentCalc().CalcMessageList.Texts.end(),
                         "Error  : Blockname missing not found !"));

  // The subfigures belong to their file: the next file does not know MANY.
  CadBeginOutput(kDeviceIges);
  CadBeginDrawingStd();
  CadBeginEntities();
  CadInsert("MANY", 0, 0, 0, 1, 1);
  CadLine(0, 0, 1, 1);
  CadEndOutput();
  ASSERT_TRUE(ParseIges(ReadFileBytes(base + ".igs"), &iges, &error)) << error;
  ASSERT_EQ(iges.entities.size(), 1u);
  EXPECT_EQ(iges.entities[0].type, 110);
  EXPECT_TRUE(std::count(foundation::CurrentCalc().CalcMessageList.Texts.begin(), foundation::CurrentCalc().CalcMessageList.Texts.end(),
                         "Error  : Blockname MANY not found !"));
}

// A subfigure no instance places is not written (a reader would draw it at the origin), nor one
// placed only inside such a subfigure; one placed inside a placed subfigure is written once, turned
// by its matrix, whichever comes first.
TEST_F(DevicesTest, IgesWritesOnlyThePlacedSubfigures) {
  std::string base = Target("placed");
  CadBeginOutput(kDeviceIges);
  CadBeginDrawingStd();
  CadBeginBlocks();
  CadBeginBlock("LEAF");
  CadLine(0, 0, 1, 0);
  CadEndBlock();
  CadBeginBlock("STRAYLEAF");
  CadLine(0, 0, 2, 0);
  CadEndBlock();
  CadBeginBlock("STRAY");
  CadLine(0, 0, 3, 0);
  CadInsert("STRAYLEAF", 0, 0, 0, 1, 1);
  CadInsert("LEAF", 1, 1, 0, 1, 1);
  CadEndBlock();
  CadBeginBlock("OUTER");
  CadCircle(0, 0, 1);
  CadInsert("LEAF", 5, 0, 90, 1, 1);
  CadEndBlock();
  CadEndSection();
  CadBeginEntities();
  CadLine(0, 0, 4, 0);
  CadInsert("OUTER", 10, 10, 0, 1, 1);
  CadInsert("OUTER", 20, 10, 0, 1, 1);
  CadEndOutput();
  IgesFile iges;
  std::string error;
  ASSERT_TRUE(ParseIges(ReadFileBytes(base + ".igs"), &iges, &error)) << error;
  std::map<std::string, int> subfigures;
  std::map<int, int> placed;  // 308 directory number -> instances
  std::set<std::string> lineEnds;
  std::map<int, int> types;
  for (const auto& e : iges.entities) {
    types[e.type]++;
    if (e.type == 308) subfigures[e.fields.at(2)]++;
    if (e.type == 408) placed[std::stoi(e.fields.at(1))]++;
    if (e.type == 110) lineEnds.insert(e.fields.at(4));
  }
  EXPECT_EQ(subfigures, (std::map<std::string, int>{{"LEAF", 1}, {"OUTER", 1}}));
  EXPECT_EQ(lineEnds, (std::set<std::string>{"1.000", "4.000"}));  // not the strays' 2 and 3
  EXPECT_EQ(types[408], 3);                                          // LEAF in OUTER, OUTER twice
  EXPECT_EQ(types[124], 1);                                          // the turned LEAF
  for (const auto& e : iges.entities) {
    if (e.type != 308) continue;
    EXPECT_GT(placed[e.directory], 0) << e.fields.at(2) << " is placed";
  }
}

TEST_F(DevicesTest, PlotDeviceWritesKorvantDxfAndStartsTheProgram) {
  CadState.PlotCommandLines[1] = "plotter KORVANT.DXF /M1.0";
  DrawFixture(kDevicePlot);
  ASSERT_EQ(foundation::CurrentCalc().AbortFlag, 0);
  fs::path file = dir_ / "korvant.dxf";
  ASSERT_TRUE(fs::exists(file));
  ASSERT_EQ(launcher.started.size(), 1u);
  EXPECT_EQ(launcher.started[0], (std::vector<std::string>{"plotter", file.string(), "/M1.0"}));
  EXPECT_EQ(launcher.workingDirs[0], dir_.string());
  EXPECT_TRUE(launcher.opened.empty());
  if (!ToolAvailable("/usr/bin/python3 -c 'import ezdxf'", "python3-ezdxf")) return;
  int status = 0;
  std::string out = RunCommand("/usr/bin/python3 " QIR8_FIXTURE_DIR "/dxf_check.py '" + file.string() + "' 2>&1", &status);
  ASSERT_EQ(status, 0) << out;
  EXPECT_EQ(out.find("ERROR"), std::string::npos) << out;
  EXPECT_EQ(out.find("DELETE"), std::string::npos) << out;
  EXPECT_EQ(CountLines(out, "ENTITY ")["model INSERT 20"], 2);
}

// The start value's command line names another system's program ("C:\KORVANT\WKORVANT ..."): the
// desktop's handler opens the plot file instead.
TEST_F(DevicesTest, PlotCommandOfAnotherSystemOpensThePlotFileWithTheDesktopHandler) {
  CadState.PlotCommandLines[1] = "C:\\KORVANT\\WKORVANT KORVANT.DXF /M1.0";
  DrawFixture(kDevicePlot);
  ASSERT_EQ(foundation::CurrentCalc().AbortFlag, 0);
  const fs::path file = dir_ / "korvant.dxf";
  ASSERT_TRUE(fs::exists(file));
  ASSERT_EQ(launcher.started.size(), 1u);
  EXPECT_EQ(launcher.started[0], (std::vector<std::string>{"xdg-open", file.string()}));
}

TEST_F(DevicesTest, WriteErrorLeavesNoFileOpensNothingAndSetsAbort) {
  for (uint16_t device : {kDeviceDxf, kDeviceIges, kDeviceText, kDeviceStl}) {
    SCOPED_TRACE(device);
    foundation::CurrentCalc().AbortFlag = 0;
    std::string base = Target("broken" + std::to_string(device));
    OutputFile::FailAfterBytesForTesting(100);
    DrawFixture(device);
    OutputFile::FailAfterBytesForTesting(-1);
    EXPECT_EQ(foundation::CurrentCalc().AbortFlag, 1);
    for (const auto& entry : fs::directory_iterator(dir_))
      EXPECT_EQ(entry.path().filename().string().rfind("broken", 0), std::string::npos) << entry.path();
  }
  EXPECT_TRUE(launcher.opened.empty());
  EXPECT_TRUE(scoped.dialogs.Showed("cannot be written"));
}

TEST_F(DevicesTest, ChosenNamesGetTheExtensionAndTwoDotsAreRefused) {
  foundation::WinConfig.BatchCadOutput = 0;
  scoped.dialogs.texts.push_back({true, (dir_ / "part.txt").string()});
  CadBeginOutput(kDeviceDxf);
  EXPECT_EQ(CadState.CadOutputFileName, (dir_ / "part.dxf").string());
  CadEndOutput();
  foundation::CurrentCalc().AbortFlag = 0;
  scoped.dialogs.texts.push_back({true, (dir_ / "part.old.dxf").string()});
  CadBeginOutput(kDeviceDxf);
  EXPECT_EQ(foundation::CurrentCalc().AbortFlag, 1);
  EXPECT_TRUE(scoped.dialogs.Showed("too many dots"));
  foundation::CurrentCalc().AbortFlag = 0;
  scoped.dialogs.choices.push_back(0);  // Cancel in the device choice
  CadBeginOutput(kDeviceAsk);
  EXPECT_EQ(foundation::CurrentCalc().AbortFlag, 1);
}

}  // namespace
}  // namespace qir8::graphics::testing
