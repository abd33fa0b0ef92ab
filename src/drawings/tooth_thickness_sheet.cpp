// The gear-data form, the combined gear-data and measurement table, and the tooth-thickness sheet.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "drawings/gear_tables.h"
#include "drawings/sheet_frame.h"
#include "foundation/calc_messages.h"
#include "foundation/number_text.h"
#include "foundation/program_state.h"
#include "graphics/aus_tabelle.h"
#include "graphics/cad.h"
#include "graphics/cad_state.h"
#include "graphics/hatching.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"

namespace qir8::drawings {

using foundation::IntStr;
using foundation::LengthStr;
using foundation::LengthStrDec;
using graphics::CadText;
using kernel::Doc;

namespace {

// The result indexes the per-gear arrays, which use 1 and 2; any value other than 1 yields gear 1.
int32_t Other(int32_t gear) { return gear == 1 ? 2 : 1; }

// The comparison is with exact zero, so a negative angle counts as helical just like a positive
// one.
std::string GearKindText(Real beta) { return beta == 0 ? "spur gear" : "helical gear"; }
// The sign of the tooth count carries the kind of toothing: positive is external, and zero falls
// to the internal text.
std::string ToothingText(int32_t z) { return z > 0 ? "extern.toothed" : "intern. toothed"; }

// Two magnitudes with 3 decimals joined by "/": minimum first for an external gear, maximum first
// for an internal one.
std::string Limits(int32_t z, Real min, Real max) {
  // With negative values for an internal gear, swapping the two before dropping the signs keeps
  // the smaller magnitude in front: min = -100.2 and max = -100.1 give 100.100/100.200.
  const Real a = std::fabs(z > 0 ? min : max), b = std::fabs(z > 0 ? max : min);
  return LengthStrDec(a, 3) + "/" + LengthStrDec(b, 3);
}

}  // namespace

// Draws the form at fixed coordinates, 120 wide and 140 high with its origin at the lower left.
// The rules come first, then the texts row by row from the top. The text heights are written out
// separately from the rules, so moving a row means changing both.
void DrawGearDataBlock(int32_t n) {
  const auto& w = Doc().PairWorkData;
  graphics::CadSetLayer(3);
  graphics::CadLine(0, 140, 120, 140);
  // These rules span the full width. The rows 15 high hold a larger heading or two lines of text,
  // the rows 10 high a single line whose baseline lies 3 above the lower rule, such as 118 over
  // 115.
  for (Real y : {125.0L, 115.0L, 105.0L, 95.0L, 85.0L, 75.0L, 60.0L, 45.0L, 30.0L, 0.0L})
    graphics::CadLine(0, y, 120, y);
  // This rule starts at x = 25 so that the cell for the complementary gear at the left stays
  // undivided beside its two rows, part number and number of teeth.
  graphics::CadLine(25, 15, 120, 15);
  for (Real x : {0.0L, 75.0L, 120.0L}) graphics::CadLine(x, 0, x, 140);
  graphics::CadLine(25, 0, 25, 30);
  graphics::CadSetLayer(5);
  graphics::CadSetTextStyle(2, 0, 5, 5);
  CadText(GearKindText(w.beta), 3, 130);
  graphics::CadSetLayer(4);
  graphics::CadSetTextStyle(2, 0, 3.5L, 2.8L);
  CadText(ToothingText(w.z[n]), 78, 130);
  CadText("normal module", 3, 118);
  CadText("mn", 55, 118);
  CadText(foundation::LengthStrFixed(w.mn, 2, 3), 87, 118);
  CadText("no. of teeth", 3, 108);
  CadText("z", 55, 108);
  CadText(IntStr(w.z[n]), 89, 108);
  CadText("basic rack", 3, 98);
  CadText(w.ToolName[n], 84, 98);
  CadText("helix angle", 3, 88);
  CadText("beta", 55, 88);
  CadText(foundation::RealStrFixed(w.beta, 2, 2) + " " + "deg", 84, 88);
  CadText("tooth alignment", 3, 78);
  CadText(ToothAlignmentText(w.beta, w.HelixHand[n]), 79, 78);
  graphics::CadSetTextStyle(2, 0, 3.5L, 3);
  CadText("Addendum modification", 3, 68.5L);
  CadText("factor            x      ", 3, 62.5L);
  CadText(foundation::RealStrFixed(w.x[n], 5, 3), 84, 62.5L);
  CadText("flank tolerance class", 3, 53.5L);
  CadText(IntStr(w.Quality[n]) + " " + FlankToleranceStandardName(), 84, 53.5L);
  CadText("tolerance zone DIN 3967", 3, 47.5L);
  CadText(w.ToleranceFieldText[n], 84, 47.5L);
  CadText("center distance", 3, 38.5L);
  CadText("of housing", 3, 32.5L);
  CadText("a", 55, 32.5L);
  // Below code 9 the tolerance has a name, which fits on one line behind the distance. Otherwise
  // the distance moves up to 38.5 and leaves the line at 32.5 for the two deviations, which are
  // written only when UnitSystem is 0.
  if (w.CentreDistanceTolCode < 9) {
    CadText(foundation::LengthStrFixed(w.a, 5, 2) + " " + w.CentreDistanceTolName, 79, 32.5L);
  } else {
    CadText(foundation::LengthStrFixed(w.a, 5, 2), 79, 38.5L);
    if (foundation::WinConfig.UnitSystem == 0)
      CadText(foundation::RealStrSigned(w.Aae, 3) + "/" + foundation::RealStrSigned(w.Aai, 3), 79,
              32.5L);
  }
  CadText("complem.", 3, 18);
  CadText("gear", 3, 8);
  CadText("part", 28, 23.5L);
  CadText("number", 28, 17.5L);
  // From here on the values belong to the mating gear, hence the index Other(n).
  CadText(Doc().PairDrawingTexts.znr[Other(n)], 84, 17.5L);
  CadText("No. of", 28, 8.5L);
  CadText("teeth", 28, 2.5L);
  CadText("z", 55, 2.5L);
  CadText(IntStr(w.z[Other(n)]), 84, 2.5L);
}

// Builds the table row by row: common gear data first, then the rows for the chosen measuring
// method, then the mating gear. Method 1 measures over balls, 2 over pins, 3 is the span; any
// other value adds no measurement rows.
void DrawGearDataMeasurementTable(int32_t n, int32_t method) {
  const auto& w = Doc().PairWorkData;
  const int32_t z = w.z[n];
  graphics::CadSetLayer(kLayerTable);
  graphics::TAusTabelle t;
  t.Init(0, 150, 5, 22, 10, 12, 0, 0, 0, 0, GearKindText(w.beta), ToothingText(z));
  t.AddRow("normal module", "mn", LengthStr(w.mn));
  t.AddRow("no. of teeth", "z", IntStr(z));
  t.AddRow("basic rack", "", w.ToolName[n]);
  t.AddRow("helix angle", "beta", foundation::AngleStr(w.beta));
  t.AddRow("tooth alignment", "", ToothAlignmentText(w.beta, w.HelixHand[n]));
  t.AddRow("pressure angle", "alfa", foundation::AngleStr(w.alpha));
  t.AddRow("profile shift coeff.", "x", foundation::RealStr(w.x[n]));
  t.AddRow("flank tolerance class", "", IntStr(w.Quality[n]) + " " + FlankToleranceStandardName());
  t.AddRow("tolerance zone DIN 3967", "", w.ToleranceFieldText[n]);
  t.AddRow("center distance of housing", "a",
           w.CentreDistanceTolCode < 9 ? LengthStr(w.a) + " " + w.CentreDistanceTolName
                                       : LengthStr(w.a) + foundation::ToleranceStr(w.Aae, w.Aai));
  // Decides for whichever method follows whether a row with the pre-machining limits goes in ahead
  // of the finished ones.
  const bool premachining = w.q[n] > 0;
  switch (method) {
    case 1:
      t.AddRow("ball diameter", "DM", LengthStrDec(std::fabs(w.Dm[n]), 3));
      if (premachining)
        t.AddRow("dim.ov/betw.balls premach.", "MdK min./max.",
                 Limits(z, w.MdKqMin[n], w.MdKqMax[n]));
      t.AddRow("dim.ov/betw.balls fin.", "MdK min./max.", Limits(z, w.MdKMin[n], w.MdKMax[n]));
      break;
    case 2: {
      // Both pin rows share this symbol, whose spelling depends on whether the gear is external or
      // internal.
      const std::string symbol = z > 0 ? "mdr min./max." : "MdR min./max.";
      t.AddRow("pin diameter", "DM", LengthStrDec(std::fabs(w.Dm[n]), 3));
      if (premachining)
        t.AddRow("dim.ov/betw.pins premach.", symbol, Limits(z, w.MdRqMin[n], w.MdRqMax[n]));
      t.AddRow("dim.ov/betw.pins fin.", symbol, Limits(z, w.MdRMin[n], w.MdRMax[n]));
      break;
    }
    case 3:
      // A count, like the span limits a magnitude: an internal gear's k is stored negative.
      t.AddRow("no. of teeth measured", "k", foundation::IntStrRight(std::abs(w.k[n]), 6));
      if (premachining)
        t.AddRow("span measure premach.", "W min./max.", Limits(z, w.WqMin[n], w.WqMax[n]));
      t.AddRow("span measure fin.", "W min./max.", Limits(z, w.WMin[n], w.WMax[n]));
      break;
    default:
      break;
  }
  t.AddRow("complem.gear part No.", "", Doc().PairDrawingTexts.znr[Other(n)]);
  t.AddRow("complem.gear no. of teeth", "", IntStr(w.z[Other(n)]));
}

namespace {

// A vertical dimension from (x, from) to (x, to) with its line at xDim, its text along the line
// as the dimension draws it, in the middle. Where one of the given levels (reference lines that
// cross the dimension line) runs through the text there, the text moves along the line to the
// free stretch between two levels nearest the middle that holds it, the dimension line drawn on
// to the text.
void DrawClearVerticalDimension(const std::string& text, Real x, Real from, Real to, Real xDim,
                                std::vector<Real> levels) {
  // The scale is read from the CAD state, so it has to be set before this call. It also fixes the
  // estimated text length at 3 * s per character: "jn max" at scale 0.5 takes 6 * 1.5 = 9, with a
  // margin of 0.5.
  const Real s = graphics::CadState.DimTextScale;
  // The text's length as the dimension reckons it, and a margin to the lines either side.
  const Real length = static_cast<Real>(text.size()) * 2.5L * s * 1.2L, margin = s;
  const Real middle = (from + to) / 2;
  // The stretches below are built from neighbouring levels, so the order matters. The vector is
  // this function's own copy, and sorting it leaves the caller's list alone.
  std::sort(levels.begin(), levels.end());
  // A level exactly one margin away from the text still counts as clear, which matches the closest
  // position the clamp below allows.
  auto clear = [&](Real lo, Real hi) {
    for (Real y : levels)
      if (y > lo - margin && y < hi + margin) return false;
    return true;
  };
  // An empty list of levels also counts as clear and returns here, so front() and back() below
  // have an element to work on.
  if (clear(middle - length / 2, middle + length / 2)) {
    graphics::CadDimVertical(text, "", "", x, from, x, to, xDim);
    return;
  }
  // The stretches between the levels, and beyond the outermost ones, that hold the text.
  std::vector<std::pair<Real, Real>> stretches{{levels.front() - length - 2 * margin, levels.front()}};
  for (size_t i = 1; i < levels.size(); ++i) stretches.emplace_back(levels[i - 1], levels[i]);
  // The two outer stretches are cut to the text length plus both margins, so a text placed there
  // sits right beside the outermost level instead of drifting away.
  stretches.emplace_back(levels.back(), levels.back() + length + 2 * margin);
  Real best = middle, bestOff = -1;
  for (const auto& [a, b] : stretches) {
    // Besides having no room for the text, a narrower stretch would hand std::clamp a lower bound
    // above its upper one.
    if (b - a < length + 2 * margin) continue;
    // Moves the text centre no further than needed. For a stretch from 20 to 40, length 9, margin
    // 0.5 and middle 38, the centre may lie between 25 and 35, so it becomes 35 and the text runs
    // from 30.5 to 39.5.
    const Real c = std::clamp(middle, a + margin + length / 2, b - margin - length / 2);
    // A negative bestOff means nothing has been found yet. As the stretches run upwards and the
    // comparison is strict, the lower one wins a tie.
    if (bestOff < 0 || std::fabs(c - middle) < bestOff) {
      best = c;
      bestOff = std::fabs(c - middle);
    }
  }
  // The dimension is drawn without text here, since the text is placed by hand below.
  graphics::CadDimVertical("", "", "", x, from, x, to, xDim);
  // Callers pass the two ends in either order, while the extension needs the lower and the upper
  // one.
  const Real lo = std::min(from, to), hi = std::max(from, to);
  const Real t0 = best - length / 2, t1 = best + length / 2;
  if (t0 < lo) graphics::CadLine(xDim, t0, xDim, lo);
  if (t1 > hi) graphics::CadLine(xDim, hi, xDim, t1);
  // The width factor 2.5 * s is the one used for the length estimate above; changing one without
  // the other would make the clearance check wrong.
  graphics::CadSetTextStyle(2, 90, 3.5L * s, 2.5L * s);
  graphics::CadText(text, xDim - s, t0);
}

}  // namespace

// Reduces the tolerances to a scale and a zero level, draws one diagram each for largest and
// smallest backlash from them, and then lists the figures. The title and the list are drawn even
// when the diagrams are left out.
void DrawToothThicknessSheet(const std::string& label) {
  const auto& w = Doc().PairWorkData;
  const Real tanA = std::tan(w.alphaNRad);
  const Real Asne1 = w.Asne[1], Asni1 = w.Asni[1], Asne2 = w.Asne[2], Asni2 = w.Asni[2];
  const Real Ke = 2 * w.Aae * tanA, Ki = 2 * w.Aai * tanA;
  const Real jnMax = Ke - Asni1 - Asni2;
  // jnMax is the divisor of the scale. A NaN compares unequal to zero, so the finiteness test is
  // needed as well.
  const bool diagrams = jnMax != 0 && std::isfinite(static_cast<double>(jnMax));
  if (diagrams) {
    const Real s = 100 / jnMax;
    // Scale and zero level are chosen so that diagram 1 fills a fixed height: L1.i1 comes out at 5
    // and L1.i2 at 105. With Ke = 0.02 and both Asni at -0.09, jnMax is 0.2, s is 500 and y0 is
    // (0.01 + 0.09) * 500 + 5 = 55.
    const Real y0 = (Ke / 2 - Asni1) * s + 5;
    struct Levels {
      Real yb, yt, e1, i1, e2, i2;
    };
    // Gear 1 is laid off downwards from y0 and gear 2 upwards, each starting at half of K. A
    // negative allowance moves a level further out. Both diagrams use the same s and y0, so their
    // heights can be compared directly.
    auto levels = [&](Real K) {
      return Levels{y0 - K / 2 * s,           y0 + K / 2 * s,           y0 - (K / 2 - Asne1) * s,
                    y0 - (K / 2 - Asni1) * s, y0 + (K / 2 - Asne2) * s, y0 + (K / 2 - Asni2) * s};
    };
    // The dimensions of a diagram, drawn once all are known: the reference lines of the ones
    // further out cross the nearer ones' dimension lines, and a text stands clear of them.
    struct Dim {
      std::string text;
      Real x, from, to, xDim;
    };
    std::vector<Dim> dims;
    auto dim = [&dims](const std::string& text, Real x, Real from, Real to, Real xDim) {
      dims.push_back({text, x, from, to, xDim});
    };
    // Must run after the last dim() of a diagram, because a text can avoid only the levels already
    // queued. Clearing the list keeps diagram 1's levels out of diagram 2.
    auto drawDims = [&dims]() {
      for (const Dim& d : dims) {
        // The levels whose reference lines pass this dimension line: its own and those of the
        // dimensions further out.
        std::vector<Real> levels;
        // Reference lines run from the bar out to their own dimension line and so cross the nearer
        // ones. In diagram 1 the dimension at 31 has to heed the levels of all the others, "jn
        // max" at 43 just its own.
        for (const Dim& o : dims)
          if (o.xDim >= d.xDim) levels.insert(levels.end(), {o.from, o.to});
        DrawClearVerticalDimension(d.text, d.x, d.from, d.to, d.xDim, levels);
      }
      dims.clear();
    };
    auto ticks = [&](const Levels& L, Real x, Real xLabel) {
      graphics::CadSetLayer(3);
      // The negative length draws the tick to the left, away from the bar.
      for (Real y : {y0, L.e1, L.i1, L.e2, L.i2}) graphics::CadHLine(x, y, -3);
      graphics::CadSetTextStyle(2, 0, 2, 1.4L);
      graphics::CadSetLayer(19);
      CadText("0", xLabel, y0 - 0.7L);
      CadText("s1 max", xLabel, L.e1 - 0.7L);
      CadText("s1 min", xLabel, L.i1 - 0.7L);
      CadText("s2 max", xLabel, L.e2 - 0.7L);
      CadText("s2 min", xLabel, L.i2 - 0.7L);
    };
    // Diagram 1: largest backlash.
    const Levels L1 = levels(Ke);
    graphics::CadSetLayer(5);
    graphics::CadRectangle(15, L1.i1, 25, L1.i2);
    for (Real y : {L1.yb, L1.yt, L1.e1, L1.e2}) graphics::CadHLine(15, y, 10);
    // Set before drawDims(), which sizes and places the texts by this scale; it holds for both
    // diagrams and is put back to 1 after the second.
    graphics::CadSetDimTextScale(0.5L);
    if (w.a != 0) dim("2 Aae tan(al)", 25, L1.yt, L1.yb, 31);
    // With a zero allowance both ends would fall on the same level, so the dimension is left out.
    if (Asne1 != 0) dim("Asne1", 25, L1.e1, L1.yb, 35);
    dim("Asni1", 25, L1.i1, L1.yb, 39);
    // Shares the column at 35 with Asne1: the two join at L1.e1 and together cover the span of
    // Asni1 at 39.
    dim("Tsn1", 25, L1.e1, L1.i1, 35);
    if (Asne2 != 0) dim("Asne2", 25, L1.e2, L1.yt, 35);
    dim("Asni2", 25, L1.i2, L1.yt, 39);
    dim("Tsn2", 25, L1.e2, L1.i2, 35);
    dim("jn max", 25, L1.i2, L1.i1, 43);
    drawDims();
    ticks(L1, 15, 3);
    // Diagram 2: smallest backlash.
    const Levels L2 = levels(Ki);
    graphics::CadSetLayer(5);
    graphics::CadRectangle(70, L2.i1, 80, L2.i2);
    graphics::CadHLine(70, L2.yb, 10);
    graphics::CadHLine(70, L2.yt, 10);
    // Each gear's tolerance zone is hatched in its own direction; the stretch between L2.e1 and
    // L2.e2 is what "jn min" measures.
    graphics::HatchRectangle(70, L2.i1, 80, L2.e1, 3, 45);
    graphics::HatchRectangle(70, L2.i2, 80, L2.e2, 3, -45);
    if (w.a != 0) dim("2 Aai tan(al)", 80, L2.yt, L2.yb, 86);
    dim("jn min", 80, L2.e1, L2.e2, 90);
    if (Asne1 != 0) dim("Asne1", 80, L2.e1, L2.yb, 94);
    dim("Asni1", 80, L2.i1, L2.yb, 98);
    dim("Tsn1", 80, L2.e1, L2.i1, 94);
    // Gear 2 gets columns of its own here. If Aai is negative, Ki is too, and L2.yb lies above
    // L2.yt, so the spans of the two gears would overlap in a shared column.
    if (Asne2 != 0) dim("Asne2", 80, L2.e2, L2.yt, 102);
    dim("Asni2", 80, L2.i2, L2.yt, 106);
    dim("Tsn2", 80, L2.e2, L2.i2, 102);
    drawDims();
    graphics::CadSetDimTextScale(1);
    ticks(L2, 70, 58);
  } else {
    foundation::AddCalcMessage(foundation::MessageSeverity::Warning, "jn max = 0, no backlash diagrams");
  }
  graphics::CadSetLayer(5);
  graphics::CadSetTextStyle(2, 0, 2.5L, 1.8L);
  CadText("tooth thickness tolerance and backlash  " + label, 3, 115);
  if (!diagrams) CadText("jn max = 0: no backlash diagrams", 3, 108);
  graphics::CadSetTextStyle(2, 0, 2, 1.4L);
  graphics::CadSetLayer(21);
  graphics::CadMoveTo(116, 110);
  // Row 0 is an empty filler so that the gear number can index the table directly; its pointers
  // are null, and the loop starts at 1.
  const char* names[3][6] = {{},
                             {"Asne1", "Asni1", "Tsn1", "x1", "xE1min", "xE1max"},
                             {"Asne2", "Asni2", "Tsn2", "x2", "xE2min", "xE2max"}};
  for (int g = 1; g <= 2; ++g) {
    DrawLengthLine(names[g][0], w.Asne[g]);
    DrawLengthLine(names[g][1], w.Asni[g]);
    DrawLengthLine(names[g][2], w.Tsn[g]);
    DrawValueLine(names[g][3], w.x[g]);
    // This line is printed as an explanation; the two values after it are read from the record,
    // not worked out here.
    graphics::CadTextLine("xE = x + Asn/(2*mn*tan(al))");
    DrawValueLine(names[g][4], w.xemin[g]);
    DrawValueLine(names[g][5], w.xemax[g]);
    graphics::CadTextLine(" ");
  }
  DrawLengthLine("a", w.a);
  DrawLengthLine("Aae", w.Aae);
  DrawLengthLine("Aai", w.Aai);
  // Ke and Ki are the values computed above for the diagrams, so the list and the drawing agree.
  DrawLengthLine("2 Aae tan(al)", Ke);
  DrawLengthLine("2 Aai tan(al)", Ki);
  graphics::CadTextLine(" ");
  graphics::CadTextLine("jn max = 2 Aae tan(al) - Asni1 - Asni2");
  graphics::CadTextLine("jn min = 2 Aai tan(al) - Asne1 - Asne2");
  graphics::CadTextLine(" ");
  DrawLengthLine("jtmin", w.jtmin);
  DrawLengthLine("jtmax", w.jtmax);
}

}  // namespace qir8::drawings
