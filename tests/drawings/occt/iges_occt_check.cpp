// Reads an IGES file with OpenCASCADE's IGES reader and transfers every root entity to shapes.
// Prints "entities <n> roots <r> transferred <t> shapes <s> fails <f>" and exits 0 when the file
// loads, every root transfers and the load check finds no failure; 1 otherwise, 2 on usage errors.
//
// With --whole and any number of files (in one process: the reader's start-up is the slow part) it
// prints that line for each file after "<file>: ", and "NOT WHOLE <file>" for each file that does
// not load, has no root (unless it holds general notes alone), or transfers fewer roots than it
// has; it exits 1 when any file is not whole. With --whole --box each file's line ends with " box <xmin> <ymin> <xmax> <ymax>" (" box
// none" when nothing was drawn): the box of every transferred edge, each edge sampled to a chord
// height of 0.05 mm (coarse, so that the box costs little beside the transfer). A file whose text
// is that of a file read before but for the file name its global section holds (the same figure
// drawn under two names: a production drawing and its member's, a section drawn for two teeth) is
// not handed to the reader again: its line is that file's, under its own name. The closing line
// "CHECKED <n> NOT WHOLE <m> READ <r>" counts the files the reader read.
//
// With --outline it then prints every edge of the transferred shapes, flattened by the reader's own
// geometry to a chord height of 0.001 mm, as "EDGE <shape> <part> <x1> <y1> <x2> <y2> ...": shape
// is the number of the root shape, part the number of the root's member that holds the edge when
// that member is a compound (a subfigure instance), 0 for an edge of the root itself.
#include <BRepAdaptor_Curve.hxx>
#include <GCPnts_QuasiUniformDeflection.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <IGESControl_Reader.hxx>
#include <IGESData_IGESEntity.hxx>
#include <IGESData_IGESModel.hxx>
#include <Interface_Check.hxx>
#include <Interface_CheckIterator.hxx>
#include <Interface_InterfaceModel.hxx>
#include <Interface_Static.hxx>
#include <TopAbs_ShapeEnum.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Shape.hxx>
#include <XSControl_WorkSession.hxx>
#include <gp_Pnt.hxx>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

void PrintEdges(const TopoDS_Shape& shape, int root, int part) {
  if (shape.ShapeType() == TopAbs_EDGE) {
    const BRepAdaptor_Curve curve(TopoDS::Edge(shape));
    const GCPnts_QuasiUniformDeflection points(curve, 0.001);
    if (!points.IsDone() || points.NbPoints() < 2) return;
    std::printf("EDGE %d %d", root, part);
    for (int i = 1; i <= points.NbPoints(); ++i) {
      const gp_Pnt p = points.Value(i);
      std::printf(" %.6f %.6f", p.X(), p.Y());
    }
    std::printf("\n");
    return;
  }
  for (TopoDS_Iterator it(shape); it.More(); it.Next()) PrintEdges(it.Value(), root, part);
}

void PrintRoot(const TopoDS_Shape& shape, int root) {
  if (shape.ShapeType() != TopAbs_COMPOUND) {
    PrintEdges(shape, root, 0);
    return;
  }
  int part = 0;
  for (TopoDS_Iterator it(shape); it.More(); it.Next()) {
    const bool compound = it.Value().ShapeType() == TopAbs_COMPOUND;
    PrintEdges(it.Value(), root, compound ? ++part : 0);
  }
}

}  // namespace

namespace {

// The box of every edge of the transferred shapes, each edge at every place an instance puts it.
struct Box {
  double xmin = std::numeric_limits<double>::max(), ymin = xmin;
  double xmax = -std::numeric_limits<double>::max(), ymax = xmax;
  bool empty() const { return xmin > xmax; }
  void Add(const gp_Pnt& p) {
    xmin = std::min(xmin, p.X()), ymin = std::min(ymin, p.Y());
    xmax = std::max(xmax, p.X()), ymax = std::max(ymax, p.Y());
  }
};

void AddEdges(const TopoDS_Shape& shape, Box* box) {
  for (TopExp_Explorer ex(shape, TopAbs_EDGE); ex.More(); ex.Next()) {
    const BRepAdaptor_Curve curve(TopoDS::Edge(ex.Current()));
    const GCPnts_QuasiUniformDeflection points(curve, 0.05);
    if (points.IsDone()) {
      for (int i = 1; i <= points.NbPoints(); ++i) box->Add(points.Value(i));
    } else {
      box->Add(curve.Value(curve.FirstParameter()));
      box->Add(curve.Value(curve.LastParameter()));
    }
  }
}

// True when the file draws nothing but general notes, alone or placed in subfigures (a drawing that
// only says why it draws no geometry, as for a gear whose teeth cannot be formed): the reader
// transfers no shape of a note, so such a file has no root that transfers.
bool OnlyNotes(const IGESControl_Reader& reader) {
  const Handle(IGESData_IGESModel) model = reader.IGESModel();
  if (model.IsNull() || model->NbEntities() == 0) return false;
  bool note = false;
  for (int i = 1; i <= model->NbEntities(); ++i) {
    const int type = model->Entity(i)->TypeNumber();
    note = note || type == 212;
    // 212 general note, 308 subfigure definition, 408 its instance, 124 a placement's matrix.
    if (type != 212 && type != 308 && type != 408 && type != 124) return false;
  }
  return note;
}

// What --whole found in one file.
struct Whole {
  bool read = false;
  int roots = 0, transferred = 0, shapes = 0;
  std::string box;  // " box ..." with --box, else empty
  bool whole = false;
};

// One file of --whole: whether it loads and every root transfers (a file of notes alone has none).
Whole ReadWhole(const char* path, bool withBox) {
  Whole w;
  IGESControl_Reader reader;
  if (reader.ReadFile(path) != IFSelect_RetDone) return w;
  w.read = true;
  w.roots = reader.NbRootsForTransfer();
  w.transferred = reader.TransferRoots();
  w.shapes = reader.NbShapes();
  if (withBox) {
    Box box;
    for (int i = 1; i <= reader.NbShapes(); ++i) AddEdges(reader.Shape(i), &box);
    char text[160];
    if (box.empty())
      std::snprintf(text, sizeof text, " box none");
    else
      std::snprintf(text, sizeof text, " box %.4f %.4f %.4f %.4f", box.xmin, box.ymin, box.xmax, box.ymax);
    w.box = text;
  }
  w.whole = (w.roots > 0 && w.transferred == w.roots) || OnlyNotes(reader);
  return w;
}

bool PrintWhole(const char* path, const Whole& w) {
  if (!w.read) {
    std::printf("%s: read failed\nNOT WHOLE %s\n", path, path);
    return false;
  }
  std::printf("%s: roots %d transferred %d shapes %d%s\n", path, w.roots, w.transferred, w.shapes, w.box.c_str());
  if (!w.whole) std::printf("NOT WHOLE %s\n", path);
  return w.whole;
}

// The global section's parameters as [begin, end) in its data (columns 1 to 72 of its records, one
// after the other), in order, blanks before each left out; empty when it sets delimiters of its own
// or does not end with ";".
std::vector<std::pair<size_t, size_t>> GlobalParameters(const std::string& data) {
  std::vector<std::pair<size_t, size_t>> params;
  if (data.size() < 2 || data[0] != ',' || data[1] != ',') return {};
  params.push_back({0, 0});
  params.push_back({1, 1});
  size_t at = 2;
  while (at < data.size()) {
    // Blanks before a parameter (those that fill a record) are none of it.
    while (at < data.size() && data[at] == ' ') ++at;
    const size_t begin = at;
    size_t digits = at;
    while (digits < data.size() && std::isdigit(static_cast<unsigned char>(data[digits]))) ++digits;
    if (digits > at && digits < data.size() && data[digits] == 'H' && digits - at < 6)
      at = digits + 1 + std::stoul(data.substr(at, digits - at));
    while (at < data.size() && data[at] != ',' && data[at] != ';') ++at;
    if (at >= data.size()) return {};
    params.push_back({begin, at});
    if (data[at] == ';') return params;
    ++at;
  }
  return {};
}

// The file's text with the global section's file name and receiver's product name marked where they
// are the file's own name, whole in one record ("23Hmesh3_gear1_production2" in mesh3_gear1_
// production2.igs), every other byte as it stands (the blanks that fill a record too): two files of
// the same text read alike. Nothing when the file cannot be read here (the reader then reads it
// alone).
std::optional<std::string> SameReadingText(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  std::string name = path;
  if (const size_t slash = name.find_last_of('/'); slash != std::string::npos) name.erase(0, slash + 1);
  if (const size_t dot = name.find_last_of('.'); dot != std::string::npos) name.erase(dot);
  const std::string own = std::to_string(name.size()) + "H" + name;
  std::vector<std::string> lines;
  std::vector<size_t> global;  // the records of the global section: "G" in column 73
  std::string data;
  std::istringstream in_lines(text);
  for (std::string line; std::getline(in_lines, line);) {
    if (line.size() >= 73 && line[72] == 'G') {
      global.push_back(lines.size());
      data += line.substr(0, 72);
    }
    lines.push_back(line);
  }
  const auto params = GlobalParameters(data);
  // Parameter 4 the file name, 12 the product name for the receiver; the later first, so that the
  // earlier's place stands.
  for (const size_t index : {size_t{12}, size_t{4}}) {
    if (params.size() < index) continue;
    const auto [begin, end] = params[index - 1];
    if (data.compare(begin, end - begin, own) != 0 || begin / 72 != (end - 1) / 72) continue;
    lines[global[begin / 72]].replace(begin % 72, end - begin, "\x01NAME");
  }
  std::string key;
  key.reserve(text.size());
  for (const std::string& line : lines) key += line + '\n';
  // A last line without its end differs from one with it.
  if (!text.empty() && text.back() != '\n') key += '\x02';
  return key;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "--whole") == 0) {
    const bool withBox = argc >= 3 && std::strcmp(argv[2], "--box") == 0;
    const int first = withBox ? 3 : 2;
    int bad = 0, read = 0;
    std::map<std::string, Whole> seen;
    for (int i = first; i < argc; ++i) {
      const std::optional<std::string> text = SameReadingText(argv[i]);
      const auto known = text ? seen.find(*text) : seen.end();
      Whole w;
      if (known != seen.end()) {
        w = known->second;
      } else {
        w = ReadWhole(argv[i], withBox);
        ++read;
        if (text) seen.emplace(*text, w);
      }
      bad += PrintWhole(argv[i], w) ? 0 : 1;
    }
    std::printf("CHECKED %d NOT WHOLE %d READ %d\n", argc - first, bad, read);
    return bad == 0 ? 0 : 1;
  }
  const bool outline = argc == 3 && std::strcmp(argv[1], "--outline") == 0;
  if (argc != 2 && !outline) {
    std::fprintf(stderr, "usage: iges_occt_check [--outline] <file.igs>\n");
    return 2;
  }
  IGESControl_Reader reader;
  if (reader.ReadFile(argv[argc - 1]) != IFSelect_RetDone) {
    std::printf("read failed\n");
    return 1;
  }
  const Interface_CheckIterator checks = reader.WS()->ModelCheckList();
  int fails = 0;
  for (Interface_CheckIterator it = checks; it.More(); it.Next())
    if (it.Value()->HasFailed()) ++fails;
  const int roots = reader.NbRootsForTransfer();
  const int transferred = reader.TransferRoots();
  const int shapes = reader.NbShapes();
  const int entities = reader.Model().IsNull() ? 0 : reader.Model()->NbEntities();
  std::printf("entities %d roots %d transferred %d shapes %d fails %d\n", entities, roots, transferred, shapes,
              fails);
  if (outline)
    for (int i = 1; i <= shapes; ++i) PrintRoot(reader.Shape(i), i);
  return fails == 0 && roots > 0 && shapes > 0 ? 0 : 1;
}
