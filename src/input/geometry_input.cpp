#include "input/geometry_input.h"

#include <cmath>

#include "foundation/calc_messages.h"
#include "foundation/numeric.h"
#include "foundation/program_state.h"
#include "kernel/mesh_transfer.h"
#include "kernel/pair_calc.h"
#include "kernel/pair_geometry.h"
#include "kernel/planetary.h"

namespace qir8::input {

using foundation::AddCalcMessage;
using foundation::MessageSeverity;
using foundation::ProgramState;
using foundation::CurrentCalc;

bool GeometryComputable(Real alpha, Real beta, Real mn) {
  if (!std::isfinite(alpha) || !std::isfinite(beta) || !std::isfinite(mn) || mn == 0) return false;
  const Real a = foundation::DegToRad(alpha);
  const Real b = foundation::DegToRad(beta);
  return std::fabs(std::tan(a)) > 1e-12L && std::fabs(std::cos(b)) > 1e-9L;
}

Real SePeCentreDistance(Real alpha, Real beta, Real mn, int32_t zSe, int32_t zPe, Real xSe,
                        Real xPe) {
  if (!GeometryComputable(alpha, beta, mn)) return 0;
  const Real a = foundation::DegToRad(alpha);
  const Real b = foundation::DegToRad(beta);
  const Real a1 = kernel::CentreDistanceFromShifts(zSe, zPe, xSe, xPe, mn, b, a);
  const Real a2 = kernel::CentreDistanceFromShifts(zPe, zSe, xPe, xSe, mn, b, a);
  const Real mean = (a1 + a2) / 2;
  return std::isfinite(mean) ? mean : 0;
}

void RecalcSePeMesh(bool fitShifts) {
  kernel::LoadMeshSePe();
  foundation::ResetCalcMessages();
  kernel::CheckPairInput();
  if (fitShifts)
    kernel::CalcWorkingPressureAngle();
  else
    kernel::CalcThicknessAllowances();
  kernel::StoreMeshSePe();
}

RingShiftResult ComputeRingShift(const RingShiftInput& in) {
  CurrentCalc().FatalFlag = 0;
  RingShiftResult result;
  result.xH = in.xH;
  const int32_t zH = in.zH > 0 ? -in.zH : in.zH;
  if (GeometryComputable(in.alpha, in.beta, in.mn)) {
    const Real alpha = foundation::DegToRad(in.alpha);
    const Real beta = foundation::DegToRad(in.beta);
    const Real mt = in.mn / std::cos(beta);
    const Real alphat = std::atan(std::tan(alpha) / std::cos(beta));
    const Real aw = -SePeCentreDistance(in.alpha, in.beta, in.mn, in.zSe, in.zPe, in.xSe, in.xPe);
    if (aw == 0) {
      AddCalcMessage(MessageSeverity::Fatal, "a = 0 !");
    } else {
      const Real c = std::cos(alphat) * (mt * zH + mt * in.zPe) / 2 / aw;
      if (!(c <= 1 && c >= 0)) {
        AddCalcMessage(MessageSeverity::Fatal, "alpha wt < 0 !");
        CurrentCalc().FatalFlag = 1;
      } else {
        const Real alphawt = foundation::ArcCosChecked(c);
        const Real xH = (foundation::Involute(alphawt) - foundation::Involute(alphat)) *
                            (zH + in.zPe) / 2 / std::tan(alpha) -
                        in.xPe;
        if (std::isfinite(xH)) {
          result.xH = xH;
          result.computed = true;
        }
      }
    }
  }
  Real t = 0;
  if (in.q == 0)
    AddCalcMessage(MessageSeverity::Fatal, "q = 0 !", foundation::PrefixSpelling::Short);
  else
    t = static_cast<Real>(in.zSe - zH) / in.q;
  if (std::fabs(result.xH) > 1.5L) AddCalcMessage(MessageSeverity::Error, "xH !");
  if (in.q != 0 && !foundation::RealsEqual(t, std::trunc(t))) AddCalcMessage(MessageSeverity::Error, "zs,zp,zh");
  return result;
}

}  // namespace qir8::input
