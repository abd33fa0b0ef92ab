// Geometry warnings of the current pair near the end of the geometry chain, and the defaults of
// the roughness and density values that the strength calculation divides by. Messages only.
#include "kernel/pair_warnings.h"

#include <cmath>
#include <string>

#include "foundation/calc_messages.h"
#include "foundation/number_text.h"
#include "foundation/numeric.h"
#include "foundation/program_state.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/measuring_sizes.h"
#include "kernel/tooth_thickness.h"

namespace qir8::kernel {

namespace fd = qir8::foundation;

void CheckPairGeometry() {
  auto& w = Doc().PairWorkData;
  auto& o = Doc().PairOperatingData;
  const bool loud = fd::CurrentProject().MathMessagesOff == 0;
  auto add = [](fd::MessageSeverity severity, const std::string& text) { fd::AddCalcMessage(severity, text); };
  auto gear = [](int i) { return fd::IntStr(i); };
  const bool meshing = w.z[1] + w.z[2] != 0;
  const Real sinBetab = std::sin(w.betab);
  const Real tanAn = std::tan(w.alphaNRad);

  for (int i = 1; i <= 2; ++i) {
    // A tooth of no thickness, or a tip circle beyond the point of the tooth, is no gear's.
    if (const ToothThickness sn = SmallestToothThickness(w.snNom[i], w.snMax[i], w.snMin[i]); sn.value <= 0)
      add(fd::MessageSeverity::Error, NoToothText(sn, gear(i)));
    if (const ToothThickness sa =
            SmallestTopLand(w.sat[i], w.satmax[i], w.satmin[i], w.san[i], w.sanmax[i], w.sanmin[i]);
        sa.value < 0)
      add(fd::MessageSeverity::Error, NegativeTopLandText(sa, gear(i)));
    if (w.sat[i] <= 0.15L * w.mn || w.san[i] <= 0.15L * w.mn) add(fd::MessageSeverity::Warning, "point teeth ! (" + gear(i) + ")");
    if (loud && w.z[i] > 0 && w.x[i] < w.xmin[i]) add(fd::MessageSeverity::Warning, "undercut ! (" + gear(i) + ")");
    if (w.ck[i] < 0) {
      add(fd::MessageSeverity::Error, "clearance sh.add. < 0 ! (" + gear(i) + ")");
    } else if (loud && w.ck[i] < 0.12L * w.mn) {
      add(fd::MessageSeverity::Warning, "clearance sh.add. < 0.12mn ! (" + gear(i) + ")");
    }
  }
  if (std::abs(w.z[2]) < std::abs(w.z[1])) add(fd::MessageSeverity::Warning, "z2<z1 !");
  if (w.z[2] < 0 && w.Yint < 0) add(fd::MessageSeverity::Error, "meshing interference ! (" + fd::RealStr(w.Yint) + ")");
  if (loud && w.u == std::trunc(w.u) && meshing) add(fd::MessageSeverity::Warning, "gear ratio !");
  if (w.epsalpha < 1 && meshing) add(fd::MessageSeverity::Error, "eps.alpha < 1 !");
  if (loud && w.epsbeta < 1 && w.beta > 0) add(fd::MessageSeverity::Warning, "eps.beta < 1 !");
  if (w.epsgamma < 1 && meshing) add(fd::MessageSeverity::Error, "eps.gamma < 1 !");

  for (int i = 1; i <= 2; ++i) {
    if (std::fabs(w.x[i]) > 1.5L) add(fd::MessageSeverity::Warning, "x > 1.5   (" + gear(i) + ") !");
    if (w.alprP0[i] > w.alpha) add(fd::MessageSeverity::Warning, "al.prP0 > alfa !");
    if (w.alkP0[i] < w.alpha) add(fd::MessageSeverity::Warning, "al.kP0 < alfa !");
    CheckBallAgainstFlank(w.z[i], w.MdKMin[i], w.MdRqMax[i], w.df[i], w.dFamin[i], w.Dm[i], w.alphaNRad,
                          w.rhoaP0[i]);
    const int32_t kc = ProposeTeethSpanned(i, w.xemax[i]);
    if (fd::DeviationPercent(kc, w.k[i]) > 50) add(fd::MessageSeverity::Warning, "no. of teeth measured " + gear(i) + " !");
    if (loud && w.b[i] < sinBetab * w.WMin[i] + 2 + 0.03L * w.WMin[i] && w.beta > 0) {
      add(fd::MessageSeverity::Warning, "b < b min. (" + gear(i) + ")");
    }
    if (loud && w.Asne[i] > 2 * w.Aai * tanAn) add(fd::MessageSeverity::Warning, "Asne < Aau !  (" + gear(i) + ")");
    if (w.jtmin < 0) add(fd::MessageSeverity::Warning, "jtmin < 0 !");
    if (std::fabs(w.d[i]) < 2 && w.ToleranceSeries[i] <= 10) add(fd::MessageSeverity::Warning, "Tsn DIN d<2 !");
    if (fd::DeviationPercent(w.snNom[i], w.snMin[i]) > 25) add(fd::MessageSeverity::Error, "Tol. Asne,Asni!");
    if (loud && w.CalcMethodCode == 4 && o.QualityStandardCode != 1) add(fd::MessageSeverity::Warning, "ISO 6336 -> ISO 1328");
  }
  if (loud && (std::fabs(w.zetaa[1]) > 2 || std::fabs(w.zetaf[1]) > 2 || std::fabs(w.zetaf[2]) > 2 ||
               std::fabs(w.zetaa[2]) > 2)) {
    add(fd::MessageSeverity::Warning, "spec.sliding > 2 !");
  }
  for (int i = 1; i <= 2; ++i) {
    if (w.xevmin[i] > w.xevmax[i]) add(fd::MessageSeverity::Error, "xemin>xemax (" + gear(i) + ")");
    if (w.RzZ[i] == 0) w.RzZ[i] = 1.0L;
    if (w.RzY[i] == 0) w.RzY[i] = 1.0L;
    if (o.rho[i] == 0) o.rho[i] = 7.8L;
  }
  for (int i = 1; i <= 2; ++i) {
    if (w.dw[i] < w.df[i]) add(fd::MessageSeverity::Error, "dw < df ! (" + gear(i) + ")");
    if (w.dw[i] > w.da[i]) add(fd::MessageSeverity::Error, "dw > da ! (" + gear(i) + ")");
    if (w.di[i] != 0 && w.df[i] < w.di[i]) add(fd::MessageSeverity::Error, "di > df ! (" + gear(i) + ")");
    if (w.beff > w.b[i]) add(fd::MessageSeverity::Warning, "beff > b ! (" + gear(i) + ")");
    if (w.di[i] != 0 && w.dB[i] != 0 && w.di[i] < w.dB[i]) add(fd::MessageSeverity::Warning, "di < dB ! (" + gear(i) + ")");
    if (w.di[i] != 0 && w.df[i] < w.di[i]) add(fd::MessageSeverity::Warning, "di > df ! (" + gear(i) + ")");
    // A ring's dB is its rim's outer diameter: its message, named as the set's checks name it, has
    // a remedy of its own.
    if (w.dB[i] != 0 && w.df[i] < w.dB[i])
      add(fd::MessageSeverity::Error, "dB > df ! (" + (w.z[i] < 0 ? std::string("H") : gear(i)) + ")");
  }
  if (loud && w.z[2] < 0 && w.x[2] > 0.05L) add(fd::MessageSeverity::Warning, "x2 > 0");
}

}  // namespace qir8::kernel
