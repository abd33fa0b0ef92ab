// The screen views as the graphics window shows them on common screens, replayed through the window's
// own painter into images of 1280 x 800 and 1024 x 768 pixels and measured in their pixels against
// the kernel's numbers: the front view's circles round and of the kernel's diameter, the quick views'
// texts readable and apart, and the two animations erasing each frame completely without touching
// their data blocks. The rendered pictures are kept in build/artefacts/screenshots/graphics/.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <QRect>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iostream>
#include <numbers>
#include <string>
#include <vector>

#include "drawings/mesh_animation.h"
#include "drawings/tooth_contact.h"
#include "drawings/qt/replay_frames.h"
#include "foundation/program_state.h"
#include "foundation/user_dialogs.h"
#include "graphics/cad_state.h"
#include "graphics/display_list.h"
#include "graphics/qt/graph_window_qt.h"
#include "kernel/gear_set.h"
#include "setdrawings/set_views.h"
#include "kernel/bearing_records.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/gear_set.h"
#include "kernel/mesh_transfer.h"
#include "kernel/planetary.h"
#include "setdrawings/set_animation.h"
#include "setdrawings/set_sheets.h"
#include "setdrawings_test_env.h"
#include "support/example_project.h"
#include "support/qt/gui_driver.h"
#include "support/scripted_dialogs.h"

namespace qir8::setdrawings::testing {
namespace {

using foundation::ProgramState;
using foundation::CurrentCalc;
using graphics::GraphSettings;
using graphics::GraphWindowState;
using kernel::Doc;
using qir8::testing::KeepFrame;

// The mesh animation's form answered without a window: a few steps, no pause.
class AnimationDialogs : public qir8::testing::ScriptedDialogs {
 public:
  bool MeshAnimationDialog(MeshAnimationForm* form) override {
    form->steps = "4";
    form->pauseMs = "0";
    return true;
  }
};

struct ScreenSize {
  int w, h;
};

// The isotropic mapping of a world window onto a drawing area of w x h pixels with a border of one
// pixel, worked out independently of the window's code: equal scales in pixels, the smaller of the
// two fits, the world's lower left corner at the viewport's lower left corner.
struct Mapping {
  double x1, y1, scale;
  int h;
  Mapping(ScreenSize s, double wx1, double wy1, double wx2, double wy2)
      : x1(wx1), y1(wy1), scale(std::min((s.w - 2) / (wx2 - wx1), (s.h - 2) / (wy2 - wy1))), h(s.h) {}
  double X(double x) const { return 1 + (x - x1) * scale; }
  double Y(double y) const { return (h - 1) - (y - y1) * scale; }
};

// The replay painter of the window, noting the ink box of every text it draws.
struct TextBox {
  QPolygonF box;
  std::string text;
  int heightPx;
  int y;  // the anchor's row
};
class NotingPainter : public graphics::qt::QtReplayPainter {
 public:
  explicit NotingPainter(QPainter* p) : QtReplayPainter(p, 1, false, false) {}
  void Text(int x, int y, const std::string& text, const graphics::ReplayFont& font) override {
    texts.push_back({TextBounds(x, y, text, font), text, font.heightPx, y});
    QtReplayPainter::Text(x, y, text, font);
  }
  std::vector<TextBox> texts;
};

class ScreenViews : public SetDrawingsTest {
 protected:
  void SetUp() override {
    SetDrawingsTest::SetUp();
    qir8::testing::EnsureApplication();
    previous_ = foundation::InstallDialogs(&dialogs_);
  }
  void TearDown() override {
    foundation::InstallDialogs(previous_);
    graphics::GraphWindowModel().SingleStep = false;
    SetDrawingsTest::TearDown();
  }
  // A drawing area of that size with the window's start values, as after the program's start.
  static void Screen(ScreenSize s) {
    ProgramState.GraphPixelsX = static_cast<uint16_t>(s.w);
    ProgramState.GraphPixelsY = static_cast<uint16_t>(s.h);
    GraphSettings = graphics::GraphSettingsRecord{};
    graphics::ResetGraphicsPalette();
    graphics::GraphWindowModel().FormCreate();
    GraphWindowState.DisplayList.Clear();
  }
  static std::string Name(const char* what, ScreenSize s) {
    return std::string(what) + "-" + std::to_string(s.w) + "x" + std::to_string(s.h);
  }
  AnimationDialogs dialogs_;

 private:
  foundation::UserDialogs* previous_ = nullptr;
};

// --- round circles

// Pixels of one colour on the ray from (cx, cy) at angle a (radians, y up): the middle of the
// outermost run of that colour within the image, as a distance from (cx, cy); -1 when none.
double OutermostRun(const QImage& image, QRgb colour, double cx, double cy, double a) {
  const double dx = std::cos(a), dy = -std::sin(a);
  double last = -1, runStart = -1;
  bool inRun = false;
  for (double t = 0;; t += 0.25) {
    const int x = static_cast<int>(std::lround(cx + t * dx)), y = static_cast<int>(std::lround(cy + t * dy));
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) break;
    const bool hit = image.pixel(x, y) == colour;
    if (hit && !inRun) runStart = t;
    if (hit) last = (runStart + t) / 2;
    inRun = hit;
  }
  return last;
}

// The axis-parallel ellipse through points (x, y): A x^2 + B y^2 + C x + D y = 1 by least squares.
// Gives the centre and the two diameters.
struct Ellipse {
  double cx = 0, cy = 0, width = 0, height = 0;
};
Ellipse FitEllipse(const std::vector<std::pair<double, double>>& points, double ox, double oy) {
  double m[4][5] = {};
  for (const auto& [px, py] : points) {
    const double x = px - ox, y = py - oy;  // about a point near the centre, for the condition
    const double row[4] = {x * x, y * y, x, y};
    for (int i = 0; i < 4; ++i) {
      for (int j = 0; j < 4; ++j) m[i][j] += row[i] * row[j];
      m[i][4] += row[i];
    }
  }
  for (int c = 0; c < 4; ++c) {
    int p = c;
    for (int r = c + 1; r < 4; ++r)
      if (std::fabs(m[r][c]) > std::fabs(m[p][c])) p = r;
    std::swap(m[c], m[p]);
    for (int r = 0; r < 4; ++r) {
      if (r == c || m[c][c] == 0) continue;
      const double f = m[r][c] / m[c][c];
      for (int k = c; k < 5; ++k) m[r][k] -= f * m[c][k];
    }
  }
  const double A = m[0][4] / m[0][0], B = m[1][4] / m[1][1], C = m[2][4] / m[2][2], D = m[3][4] / m[3][3];
  const double g = 1 + C * C / (4 * A) + D * D / (4 * B);
  return {ox - C / (2 * A), oy - D / (2 * B), 2 * std::sqrt(g / A), 2 * std::sqrt(g / B)};
}

// The front view of the set (its circles on their own layers): the outermost outline circle, the
// ring's rim, measured on the rays that pass no planet, is as high as it is wide and |dB(H)| times
// the window's scale across.
TEST_F(ScreenViews, FrontViewCirclesAreRoundAndTrueToSize) {
  LoadExample();
  // The tip circles' layer in a colour of its own.
  graphics::CadState.CadLayerColors[5] = 6;  // palette 13
  const uint32_t mark = 0x00123456;
  for (const ScreenSize s : {ScreenSize{1280, 800}, ScreenSize{1024, 768}}) {
    SCOPED_TRACE(Name("front", s));
    Screen(s);
    GraphSettings.Palette[13] = mark;
    DrawSetSheet(graphics::kDeviceScreen, 4, 0);
    ASSERT_EQ(CurrentCalc().AbortFlag, 0);
    const QImage image = qir8::testing::ReplayFirstAndLastFrame(s.w, s.h).last;
    EXPECT_TRUE(KeepFrame(image, QIR8_ARTEFACTS, "graphics", Name("front-view", s)));

    const auto& g = Doc().GearSet;
    // The window holds the ring's root circle with a fifth to spare and its rim with a tenth.
    const double half = std::max(0.6 * std::fabs(static_cast<double>(g.df[kernel::kMemberH])),
                                 0.55 * std::fabs(static_cast<double>(g.dB[kernel::kMemberH])));
    const Mapping map(s, -half, -half, half, half);
    // Rays that meet no planet's tip circle (with a margin of two modules).
    const double a1 = static_cast<double>(g.a[kernel::kMeshSiPi]), a3 = static_cast<double>(g.a[kernel::kMeshPeH]);
    const double delta = static_cast<double>(kernel::Doc().GearSetData.PairAngle);
    const double margin = 2 * static_cast<double>(kernel::Doc().PairWorkData.mn);
    std::vector<std::pair<double, double>> planets;  // centre angle, half the angle it covers
    auto planet = [&](double x, double y, double da) {
      planets.push_back({std::atan2(y, x), std::asin(std::min(1.0, (da / 2 + margin) / std::hypot(x, y)))});
    };
    for (int32_t k = 0; k < kernel::Doc().PairWorkData.PlanetCount; ++k) {
      const double phi = static_cast<double>(kernel::PlanetAngle(k));
      planet(a1 * std::cos(phi), a1 * std::sin(phi), static_cast<double>(g.da[kernel::kMemberPi]));
      planet(-a3 * std::cos(phi + delta), -a3 * std::sin(phi + delta), static_cast<double>(g.da[kernel::kMemberPe]));
    }
    const QRgb colour = graphics::qt::ColorOfValue(mark).rgb();
    std::vector<std::pair<double, double>> points;
    for (int i = 0; i < 720; ++i) {
      const double a = i * std::numbers::pi / 360;
      bool free = true;
      for (const auto& [c, w] : planets) free = free && std::fabs(std::remainder(a - c, 2 * std::numbers::pi)) > w;
      if (!free) continue;
      const double r = OutermostRun(image, colour, map.X(0), map.Y(0), a);
      if (r > 0) points.push_back({map.X(0) + r * std::cos(a), map.Y(0) - r * std::sin(a)});
    }
    ASSERT_GE(points.size(), 40u) << "too few rays pass the planets";
    const Ellipse e = FitEllipse(points, map.X(0), map.Y(0));
    ASSERT_GT(std::fabs(g.dB[kernel::kMemberH]), std::fabs(g.df[kernel::kMemberH]));
    const double expected = std::fabs(static_cast<double>(g.dB[kernel::kMemberH])) * map.scale;
    EXPECT_NEAR(e.width / e.height, 1.0, 0.01) << e.width << " x " << e.height << " pixels";
    EXPECT_NEAR(e.width / expected, 1.0, 0.01) << e.width << " pixels across, " << expected << " expected";
    EXPECT_NEAR(e.height / expected, 1.0, 0.01) << e.height << " pixels high, " << expected << " expected";
    EXPECT_NEAR(e.cx, map.X(0), 2);
    EXPECT_NEAR(e.cy, map.Y(0), 2);
  }
}

// View > Planetary Gear (all wheels) fills its window without cutting the ring: the rim circle
// (its layer in a colour of its own) stands clear of the window's edges, in the example and in the
// set with a 15 degree helix.
TEST_F(ScreenViews, PlanetaryGearViewShowsTheWholeRing) {
  graphics::CadState.CadLayerColors[5] = 6;  // palette 13
  const uint32_t mark = 0x00123456;
  for (const bool helical : {false, true}) {
    LoadExample();
    if (helical) {
      Doc().PairWorkData.beta = 15;
      const Real dfH = std::fabs(Doc().GearSet.df[kernel::kMemberH]);
      const Real dBH = std::fabs(Doc().GearSet.dB[kernel::kMemberH]);
      Doc().GearSet.di[kernel::kMemberH] = -(dfH + dBH) / 2;
      kernel::CalcGearSet();
    }
    const ScreenSize s{1280, 800};
    SCOPED_TRACE(helical ? "helical" : "example");
    Screen(s);
    GraphSettings.Palette[13] = mark;
    DrawSetFrontView(graphics::kDeviceScreen, 0);
    ASSERT_EQ(CurrentCalc().AbortFlag, 0);
    const QImage image = qir8::testing::ReplayFirstAndLastFrame(s.w, s.h).last;
    EXPECT_TRUE(KeepFrame(image, QIR8_ARTEFACTS, "graphics", Name(helical ? "planetary-gear-helical" : "planetary-gear", s)));
    const QRgb colour = graphics::qt::ColorOfValue(mark).rgb();
    int x1 = image.width(), x2 = -1, y1 = image.height(), y2 = -1;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (image.pixel(x, y) == colour) {
          x1 = std::min(x1, x), x2 = std::max(x2, x), y1 = std::min(y1, y), y2 = std::max(y2, y);
        }
    ASSERT_GT(x2, x1) << "the rim is drawn";
    EXPECT_GT(y1, 2) << "the ring is cut at the top";
    EXPECT_LT(y2, image.height() - 3) << "the ring is cut at the bottom";
    EXPECT_GT(x1, 2);
    EXPECT_LT(x2, image.width() - 3);
    // Round: as wide as high.
    EXPECT_NEAR(static_cast<double>(x2 - x1) / (y2 - y1), 1.0, 0.02);
  }
}

// --- quick views

// The two overview sheets of the result screen on a 1280 x 800 screen. No two texts are drawn over
// each other (their ink boxes, turned with the text, overlap by no more than a pixel), and every text the sheet sets at
// the size of its tables is at least kReadablePx pixels high (the height of the font's cell, as the
// window maps a text's height; capitals of about 5.5 pixels, the least a screen font stays legible
// at): on Quick 3 the tables' 1.1 to 1.4 units, on Quick 4 all its tables' 2.2 mm. Smaller texts
// are the labels inside the pictures the sheets insert at a reduced scale (Quick 4's Wolf symbol, the
// section's bearing names): they are read by zooming in.
// On Quick 4 the gear-data and measurement tables of the five members hold labels longer than their
// columns ("no. of teeth complem.gear" in 18 characters, "premach." in 6): at a readable size such a
// label runs into the next cell of its own row. Those spills (two texts of one height on one row)
// are counted apart and allowed on that sheet only; texts of different rows, sizes or tables
// never overlap.
constexpr int kReadablePx = 8;

// A text's ink box one pixel smaller on every side: two lines whose boxes share a row of pixels (a
// descender above a capital) are not drawn over each other.
QPolygonF Inner(const QPolygonF& box) {
  if (box.size() < 4) return box;
  const QPointF a = box[0], b = box[1], c = box[2], d = box[3];
  auto unit = [](QPointF v) {
    const double n = std::hypot(v.x(), v.y());
    return n > 2 ? v / n : QPointF(0, 0);
  };
  const QPointF u = unit(b - a), w = unit(d - a);
  return QPolygonF({a + u + w, b - u + w, c - u - w, d + u - w});
}

TEST_F(ScreenViews, QuickViewTextsAreReadableAndApart) {
  LoadExample();
  const ScreenSize s{1280, 800};
  struct Case {
    uint16_t sheet;
    const char* name;
    double x1, y1, x2, y2;  // the sheet's window
    double tableHeight;     // mm
    bool cellSpills;        // labels may run into the next cell of their row
  } cases[] = {{10, "quick-3", 0, 0, 160, 120, 1.1, false}, {11, "quick-4", -2, -5, 422, 305, 2.2, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Screen(s);
    DrawSetSheet(graphics::kDeviceScreen, c.sheet, 0);
    ASSERT_EQ(CurrentCalc().AbortFlag, 0);
    QImage image(s.w, s.h, QImage::Format_RGB32);
    image.fill(graphics::qt::ColorOfValue(GraphSettings.BackgroundColor));
    std::vector<TextBox> texts;
    {
      QPainter painter(&image);
      NotingPainter noting(&painter);
      graphics::ReplayCursor cursor(&noting);
      while (cursor.Run().stop == graphics::ReplayStop::Pause) {
      }
      texts = noting.texts;
    }
    EXPECT_TRUE(KeepFrame(image, QIR8_ARTEFACTS, "graphics", Name(c.name, s)));
    ASSERT_GT(texts.size(), 100u);
    // The text height the window maps a table's text to: 1.6 times its height in pixels.
    const double tablePx = 1.6 * c.tableHeight * Mapping(s, c.x1, c.y1, c.x2, c.y2).scale;
    size_t tableTexts = 0, small = 0, overlaps = 0, spills = 0;
    for (size_t i = 0; i < texts.size(); ++i) {
      const TextBox& t = texts[i];
      if (t.box.isEmpty() || t.box.boundingRect().isEmpty()) continue;
      if (t.heightPx >= std::lround(tablePx)) {
        ++tableTexts;
        if (t.heightPx < kReadablePx && small++ < 5)
          ADD_FAILURE() << "\"" << t.text << "\" " << t.heightPx << " pixels high";
      }
      for (size_t j = i + 1; j < texts.size(); ++j) {
        const TextBox& u = texts[j];
        if (u.box.isEmpty() || u.box.boundingRect().isEmpty() || !Inner(t.box).intersects(Inner(u.box))) continue;
        if (c.cellSpills && t.y == u.y && t.heightPx == u.heightPx) {
          ++spills;
          continue;
        }
        if (overlaps++ < 10)
          ADD_FAILURE() << "\"" << t.text << "\" and \"" << u.text << "\" overlap at ("
                        << t.box.boundingRect().x() << ", " << t.box.boundingRect().y() << ")";
      }
    }
    EXPECT_GT(tableTexts, 100u);
    EXPECT_EQ(small, 0u) << "of " << tableTexts << " texts of the tables";
    EXPECT_EQ(overlaps, 0u) << "of " << texts.size() << " texts";
    if (spills > 0) std::cout << c.name << ": " << spills << " labels run into the next cell of their row\n";
  }
}

// Quick 1 and the production drawing of one gear on a 1280 x 800 screen fill the window at their
// own aspect: the picture spans at least 90 % of the window in the direction its aspect binds (up,
// for both). Quick 1's texts are all at least kReadablePx pixels high; the production sheet's
// tables (2.8 mm) are too, while its title block's field labels keep the small size the sheet
// gives them (about 6 pixels here) and are read by zooming in.
TEST_F(ScreenViews, QuickOneAndProductionDrawingFillTheWindowWithReadableText) {
  LoadExample();
  const ScreenSize s{1280, 800};
  struct Case {
    const char* name;
    std::function<void()> draw;
    double x1, y1, x2, y2;  // the drawing's window
    double tableHeight;     // the texts that must be readable: at least this high (0: all)
  } cases[] = {
      {"quick-1", [] { DrawSetSheet(graphics::kDeviceScreen, kSheetQuick1, 0); }, 0, 0, 160, 120, 0},
      {"production-drawing-si",
       [] { DrawSetMemberDrawing(graphics::kDeviceScreen, 3, kernel::kMemberSi, 0, nullptr); }, -5, -5, 225, 310,
       2.8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Screen(s);
    c.draw();
    ASSERT_EQ(CurrentCalc().AbortFlag, 0);
    const QRgb background = graphics::qt::ColorOfValue(GraphSettings.BackgroundColor).rgb();
    QImage image(s.w, s.h, QImage::Format_RGB32);
    image.fill(background);
    std::vector<TextBox> texts;
    {
      QPainter painter(&image);
      NotingPainter noting(&painter);
      graphics::ReplayCursor cursor(&noting);
      while (cursor.Run().stop == graphics::ReplayStop::Pause) {
      }
      texts = noting.texts;
    }
    EXPECT_TRUE(KeepFrame(image, QIR8_ARTEFACTS, "graphics", Name(c.name, s)));
    int x1 = s.w, x2 = -1, y1 = s.h, y2 = -1;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (image.pixel(x, y) != background) {
          x1 = std::min(x1, x), x2 = std::max(x2, x), y1 = std::min(y1, y), y2 = std::max(y2, y);
        }
    ASSERT_GT(x2, x1) << "nothing drawn";
    const double across = static_cast<double>(x2 - x1 + 1) / s.w, up = static_cast<double>(y2 - y1 + 1) / s.h;
    // The direction the window's aspect binds, worked out from the drawing's own window.
    const bool upBinds = (c.y2 - c.y1) / (s.h - 2) >= (c.x2 - c.x1) / (s.w - 2);
    std::cout << c.name << ": fills " << across * 100 << " % across, " << up * 100 << " % up\n";
    EXPECT_GE(upBinds ? up : across, 0.90);
    ASSERT_GT(texts.size(), 20u);
    const double floorPx = 1.6 * c.tableHeight * Mapping(s, c.x1, c.y1, c.x2, c.y2).scale;
    int smallest = 1000;
    size_t checked = 0, small = 0;
    for (const TextBox& t : texts) {
      if (t.text.find_first_not_of(' ') == std::string::npos) continue;
      smallest = std::min(smallest, t.heightPx);
      if (t.heightPx < std::lround(floorPx)) continue;
      ++checked;
      if (t.heightPx < kReadablePx && small++ < 5) ADD_FAILURE() << "\"" << t.text << "\" " << t.heightPx << " pixels high";
    }
    std::cout << c.name << ": smallest text " << smallest << " px, " << checked << " texts checked\n";
    EXPECT_GT(checked, 20u);
    EXPECT_EQ(small, 0u) << "of " << checked << " texts";
  }
}

// --- animations

// Replays the list record by record into an image of size s and checks the animation against its
// frame rectangle (the world rectangle the frames move in, mapped by m): the pixels outside it never
// change from the picture before the first frame (the still picture ends with the last text before
// the first pause), and after each frame's erase pass the whole picture is the one after the first
// erase again: nothing of a frame is left, nothing of the still picture is taken away.
void CheckAnimation(ScreenSize s, const Mapping& m, double fx1, double fy1, double fx2, double fy2,
                    const std::string& name) {
  using namespace graphics;
  const auto& list = GraphWindowState.DisplayList;
  // The frames follow the last text of the still picture before the first pause.
  size_t firstPause = 0, firstFrame = 0;
  while (firstPause < list.size() && list[firstPause].code != kRecPause) ++firstPause;
  ASSERT_LT(firstPause, list.size()) << "no frames";
  for (size_t i = 0; i < firstPause; ++i)
    if (list[i].code == kRecText) firstFrame = i + 1;
  // The frame rectangle and a margin of three pixels for its own edge line.
  const QRect frame = QRect(QPoint(static_cast<int>(std::floor(m.X(fx1))) - 3, static_cast<int>(std::floor(m.Y(fy2))) - 3),
                            QPoint(static_cast<int>(std::ceil(m.X(fx2))) + 3, static_cast<int>(std::ceil(m.Y(fy1))) + 3));
  auto outsideDiffers = [&frame](const QImage& a, const QImage& b) {
    size_t n = 0;
    for (int y = 0; y < a.height(); ++y)
      for (int x = 0; x < a.width(); ++x)
        if (!frame.contains(x, y) && a.pixel(x, y) != b.pixel(x, y)) ++n;
    return n;
  };
  auto differing = [](const QImage& a, const QImage& b) {
    size_t n = 0;
    for (int y = 0; y < a.height(); ++y)
      for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
    return n;
  };

  QImage image(s.w, s.h, QImage::Format_RGB32);
  image.fill(qt::ColorOfValue(GraphSettings.BackgroundColor));
  QImage before, still;
  size_t pauses = 0, erases = 0;
  bool kept = false;
  {
    QPainter painter(&image);
    qt::QtReplayPainter replayPainter(&painter, 1, false, false);
    ReplayCursor cursor(&replayPainter);
    bool erasing = false;
    for (;;) {
      const size_t next = cursor.position();
      if (next == firstFrame) before = image.copy();
      // A colour other than 0 after an erase pass starts the next frame: the erase is complete.
      if (erasing && next < list.size() && list[next].code == kRecColor && list[next].v[0] != 0) {
        erasing = false;
        ++erases;
        EXPECT_EQ(outsideDiffers(before, image), 0u) << "outside the frames after erase " << erases;
        if (erases == 1) {
          still = image.copy();
        } else {
          const size_t left = differing(still, image);
          EXPECT_EQ(left, 0u) << "pixels differ after erase " << erases << " from the first";
          if (left != 0 && !kept) kept = KeepFrame(image, QIR8_ARTEFACTS, "graphics", name + "-after-erase");
        }
      }
      if (pauses > 0 && next < list.size() && list[next].code == kRecColor && list[next].v[0] == 0) erasing = true;
      const ReplayResult r = cursor.Run(ReplayBudget{1, 0});
      if (r.stop == ReplayStop::Pause) {
        ++pauses;
        EXPECT_EQ(outsideDiffers(before, image), 0u) << "outside the frames at pause " << pauses;
      } else if (r.stop == ReplayStop::SingleStep) {
        cursor.ContinueStep(true);
      } else if (r.stop != ReplayStop::SliceSpent) {
        break;
      }
    }
  }
  ASSERT_FALSE(before.isNull());
  EXPECT_GE(pauses, 3u);
  EXPECT_GE(erases + 1, pauses);
  EXPECT_EQ(outsideDiffers(before, image), 0u) << "outside the frames at the end";
  EXPECT_GT(differing(still, image), 100u) << "the last frame stays";
  EXPECT_TRUE(KeepFrame(before, QIR8_ARTEFACTS, "graphics", name + "-still"));
  EXPECT_TRUE(KeepFrame(image, QIR8_ARTEFACTS, "graphics", name + "-last"));
}

TEST_F(ScreenViews, SetAnimationErasesItsFramesAndKeepsTheDataBlock) {
  LoadExample();
  const ScreenSize s{1280, 800};
  for (const uint16_t mode : {kAnimationSchematic, kAnimationTeeth}) {
    SCOPED_TRACE(mode);
    Screen(s);
    AnimationAnswers answers;
    answers.Steps = "5";
    answers.TotalAngle = "40";
    answers.PauseMs = "0";
    RecordPlanetAnimation(mode, answers);
    ASSERT_EQ(CurrentCalc().AbortFlag, 0);
    const double e = mode == kAnimationSchematic
                         ? std::fabs(static_cast<double>(Doc().GearSet.d[kernel::kMemberH])) / 2 +
                               static_cast<double>(kernel::Doc().PairWorkData.mn)
                         : 0.55 * std::max(std::fabs(static_cast<double>(Doc().GearSet.df[kernel::kMemberH])),
                                           std::fabs(static_cast<double>(Doc().GearSet.dB[kernel::kMemberH])));
    CheckAnimation(s, Mapping(s, -e, -e, e, e), -e, -e, e, e,
                   Name(mode == kAnimationSchematic ? "set-animation-schematic" : "set-animation-teeth", s));
  }
}

TEST_F(ScreenViews, MeshAnimationErasesItsFramesAndKeepsTheLegend) {
  ASSERT_EQ(qir8::testing::LoadExampleProject(kernel::kMeshSiPi), "");
  ProgramState.TempDir = dir_.string();
  const ScreenSize s{1280, 800};
  Screen(s);
  drawings::AnimateMesh();
  ASSERT_EQ(CurrentCalc().AbortFlag, 0);
  // The picture's rectangle above the legend, as the contact view lays them out.
  const double W = static_cast<double>(drawings::ContactViewHalfWidth());
  const double y1 = static_cast<double>(drawings::ContactViewBottom()), y2 = static_cast<double>(drawings::ContactViewTop());
  CheckAnimation(s, Mapping(s, -W - 1, y1 - 0.48 * W, W + 1, y2), -W, y1, W, y2, Name("mesh-animation", s));
}

}  // namespace
}  // namespace qir8::setdrawings::testing
