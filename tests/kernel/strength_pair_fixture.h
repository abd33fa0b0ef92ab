// A helical external pair loaded straight into the pair blocks for the strength tests: module 4,
// 19 and 60 teeth, 20° pressure angle, 15° helix, shifts 0.3 and -0.1, 40 mm face width, two
// case-hardened gears, 300 Nm at 1500 1/min, KA 1.25. The geometry values were computed
// independently (reference, base, tip and root diameters, working pressure angle, contact ratios)
// and are written out here so that the strength code is tested on its own.
#pragma once

#include <cmath>
#include <string>

#include "foundation/calc_messages.h"
#include "foundation/numeric.h"
#include "foundation/program_state.h"
#include "kernel/calc_message_probe.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "support/all_records.h"

namespace qir8::kernel::strength_testing {

using message_testing::HasMessage;
using message_testing::HasMessageStarting;

inline void LoadHelicalTestPair() {
  qir8::testing::ResetAllRecords();
  auto& w = Doc().PairWorkData;
  auto& o = Doc().PairOperatingData;
  const foundation::Real deg = foundation::kPi / 180;
  w.CalcMethodCode = 4;
  w.mn = 4;
  w.alpha = 20;
  w.beta = 15;
  w.alphaNRad = 20 * deg;
  w.betaRad = 15 * deg;
  w.z = {0, 19, 60};
  w.x = {0, 0.3L, -0.1L};
  w.xemin = w.xemax = w.xevmin = w.xevmax = w.x;
  w.StrengthShiftMode = 0;
  w.d = {0, 78.6809897111663L, 248.46628329841994L};
  w.db = {0, 73.6274073455219L, 232.50760214375342L};
  w.da = {0, 89.08098971116631L, 255.66628329841993L};
  w.df = {0, 71.08098971116631L, 237.66628329841993L};
  w.dw = {0, 79.05948854410794L, 249.6615427708672L};
  w.dMid = {0, (w.da[1] + w.df[1]) / 2, (w.da[2] + w.df[2]) / 2};
  w.daNom = w.da;
  w.dFamax = w.da;
  w.h = {0, 9, 9};
  // Normal tooth thicknesses (2 x tan(alpha n) + pi/2) mn of the nominal shifts.
  w.snNom = {0, 7.156713869418472L, 5.9920091197666245L};
  w.snMin = w.snMax = w.snNom;
  w.a = 164.36051565748755L;
  w.alphawt = 0.37285477403399647L;
  w.alphat = 0.36035632401741163L;
  w.betab = 0.24567421093290998L;
  w.betaw = std::atan(std::tan(w.betaRad) * w.dw[1] / w.d[1]);
  w.cos2betab = std::cos(w.betab) * std::cos(w.betab);
  w.epsalpha = 1.5083777079617475L;
  w.epsbeta = 0.8238466078878076L;
  w.epsgamma = w.epsalpha + w.epsbeta;
  w.zn = {0, 20.90691825257728L, 66.02184711340195L};
  w.u = 60.0L / 19;
  w.b = {0, 40, 40};
  w.bcha = {0, 0, 0};
  w.bctr = 0;
  w.beff = 40;
  w.haP0 = {0, 5, 5};
  w.rhoaP0 = {0, 1.52L, 1.52L};
  w.prP0 = {0, 0, 0};
  w.di = {0, 0, 0};
  w.dB = {0, 0, 0};
  w.RzZ = {0, 3, 3};
  w.RzY = {0, 10, 10};
  w.Quality = {0, 6, 6};
  w.fpT = {0, 9.5L, 9.5L};
  w.ffalphaT = {0, 8, 8};
  w.fHbetaT = {0, 11, 11};
  w.fHbeta5 = 8;
  w.Visc50 = 100;
  w.dsh = w.d[1];
  w.l1 = 100;
  w.s1 = 0;
  w.ContactPattern = 2;
  w.BearingArrangement = 1;
  w.InputFsh = 0;
  w.InputFma = 0;
  w.GrindingNotch = 0;
  w.tgrg = {0, 0, 0};
  w.CutterToothCount = 0;
  w.Crowning = w.LappingIn = w.EndRelief = w.DoubleHelical = w.SupportingEffect = w.TraceAngleCorrection = 'N';
  o.MaterialClass = {0, 2, 2};
  o.HeatTreatment = {0, 2, 2};
  o.rho = {0, 7.8L, 7.8L};
  o.E = {0, 206000, 206000};
  o.nue = {0, 0.3L, 0.3L};
  o.SigmaHlim = {0, 1500, 1500};
  o.SigmaFE = {0, 920, 920};
  o.HB = {0, 740, 740};
  o.T = {0, 300, 0};
  o.n = {0, 1500, 0};
  o.P = 2 * foundation::kPi * 300 * 1500 / 60000;
  o.KAH = 1.25L;
  o.KAF = 1.25L;
  o.e = {0, 1, 1};
  o.Np = {0, 0, 0};
  o.ZNT = {0, 1, 1};
  o.YNT = {0, 1, 1};
  o.LifeFactorMode = 0;
  o.QualityStandardCode = 1;
}

}  // namespace qir8::kernel::strength_testing
