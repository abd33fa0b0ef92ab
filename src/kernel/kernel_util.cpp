#include "kernel/kernel_util.h"

#include <array>
#include <cmath>

namespace qir8::kernel {

Real FailedQuotient(foundation::MessageContext context) {
  if (!context.text.empty() && !foundation::CurrentProject().MathMessagesOff) {
    foundation::AddCalcMessage(context.severity, std::string(context.text) + " (div)");
  }
  return 0;
}

BasicAngles BasicAnglesOf(Real alphan, Real beta) {
  static thread_local BasicAngles last;
  static thread_local bool formed = false;
  if (formed && SameValue(last.alphan, alphan) && SameValue(last.beta, beta)) return last;
  BasicAngles& a = last;
  a.alphan = alphan;
  a.beta = beta;
  a.cosAn = std::cos(alphan);
  a.sinAn = std::sin(alphan);
  a.tanAn = std::tan(alphan);
  a.invAn = foundation::Involute(alphan);
  a.cosBeta = std::cos(beta);
  a.sinBeta = std::sin(beta);
  a.tanBeta = std::tan(beta);
  a.alphat = std::atan(a.tanAn / a.cosBeta);
  a.cosAt = std::cos(a.alphat);
  a.invAt = foundation::Involute(a.alphat);
  a.cosBetab = std::cos(std::atan(a.tanBeta * a.cosAt));
  formed = true;
  return a;
}

AngleFunctions FunctionsOf(Real angle) {
  constexpr size_t kKept = 4;
  static thread_local std::array<AngleFunctions, kKept> kept;
  static thread_local std::array<bool, kKept> formed{};
  static thread_local size_t next = 0;
  for (size_t k = 0; k < kKept; ++k) {
    if (formed[k] && SameValue(kept[k].angle, angle)) return kept[k];
  }
  AngleFunctions& f = kept[next];
  formed[next] = true;
  next = (next + 1) % kKept;
  f.angle = angle;
  f.cos = std::cos(angle);
  f.sin = std::sin(angle);
  f.tan = std::tan(angle);
  f.inv = f.tan - angle;
  return f;
}

}  // namespace qir8::kernel
