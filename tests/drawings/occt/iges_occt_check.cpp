// Reads an IGES file with OpenCASCADE's IGES reader and transfers every root entity to shapes.
// Prints "entities <n> roots <r> transferred <t> shapes <s> fails <f>" and exits 0 when the file
// loads, every root transfers and the load check finds no failure; 1 otherwise, 2 on usage errors.
//
// With --whole and any number of files (in one process: the reader's start-up is the slow part) it
// prints that line for each file after "<file>: ", and "NOT WHOLE <file>" for each file that does
// not load, has no root (unless it holds general notes alone), or transfers fewer roots than it
// has; it exits 1 when any file is not whole. With --whole --box each file's line ends with " box <xmin> <ymin> <xmax> <ymax>" (" box
// none" when nothing was drawn): the box of every transferred edge, each edge sampled to a chord
// height of 0.05 mm (coarse, so that the box costs little beside the transfer).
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
#include <cstdio>
#include <cstring>
#include <limits>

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

// One file of --whole: true when it loads and every root transfers (a file of notes alone has none).
bool TransfersWhole(const char* path, bool withBox) {
  IGESControl_Reader reader;
  if (reader.ReadFile(path) != IFSelect_RetDone) {
    std::printf("%s: read failed\nNOT WHOLE %s\n", path, path);
    return false;
  }
  const int roots = reader.NbRootsForTransfer();
  const int transferred = reader.TransferRoots();
  std::printf("%s: roots %d transferred %d shapes %d", path, roots, transferred, reader.NbShapes());
  if (withBox) {
    Box box;
    for (int i = 1; i <= reader.NbShapes(); ++i) AddEdges(reader.Shape(i), &box);
    if (box.empty())
      std::printf(" box none");
    else
      std::printf(" box %.4f %.4f %.4f %.4f", box.xmin, box.ymin, box.xmax, box.ymax);
  }
  std::printf("\n");
  const bool whole = (roots > 0 && transferred == roots) || OnlyNotes(reader);
  if (!whole) std::printf("NOT WHOLE %s\n", path);
  return whole;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "--whole") == 0) {
    const bool withBox = argc >= 3 && std::strcmp(argv[2], "--box") == 0;
    const int first = withBox ? 3 : 2;
    int bad = 0;
    for (int i = first; i < argc; ++i) bad += TransfersWhole(argv[i], withBox) ? 0 : 1;
    std::printf("CHECKED %d NOT WHOLE %d\n", argc - first, bad);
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
