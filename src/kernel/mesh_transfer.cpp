#include "kernel/mesh_transfer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <utility>

#include "foundation/numeric.h"
#include "kernel/document.h"
#include "kernel/kernel_util.h"
#include "kernel/mesh_naming.h"
#include "kernel/life.h"

namespace qir8::kernel {

namespace {

// Direction of a field: copied into the pair by Load, back into the set by Store, or both.
enum Flow : uint8_t { kIn = 1, kOut = 2, kInOut = 3 };

// A per-member field of the set record and its per-gear mirror in a pair block.
template <class Block, class T>
struct MemberField {
  MemberArray<T> qir1type::*set;
  GearArray<T> Block::*pair;
  uint8_t flow;
  bool degrees = false;  // radians in the pair, degrees in the set record
};

// A per-mesh field of the set record and its scalar mirror.
template <class Block, class T>
struct MeshField {
  MeshArray<T> qir1type::*set;
  T Block::*pair;
  uint8_t flow;
  bool degrees = false;
};

// A per-mesh result pair name1/name2 of the set record and its per-gear mirror name[1..2].
template <class Block>
struct MeshPairField {
  MeshArray<Real> qir1type::*set1;
  MeshArray<Real> qir1type::*set2;
  GearArray<Real> Block::*pair;
  uint8_t flow;
  bool degrees = false;
};

using W = PairWorkRecord;
using O = PairOperatingRecord;

// The one list of transferred fields; Load and Store both walk it. The tooth-correction text is
// entered per member, so it travels both ways like every other input.
// clang-format off
#define QIR8_M(Block, name, flow) {&qir1type::name, &Block::name, flow}
#define QIR8_MD(Block, name, flow) {&qir1type::name, &Block::name, flow, true}

constexpr MemberField<W, Real> kWorkMemberReals[] = {
    QIR8_M(W, x, kInOut),        QIR8_M(W, d, kOut),           QIR8_M(W, da0, kOut),
    QIR8_M(W, df, kOut),         QIR8_M(W, dfLimit, kOut),     QIR8_M(W, db, kOut),
    QIR8_M(W, da, kInOut),       QIR8_M(W, dFamax, kOut),      QIR8_M(W, dFamin, kOut),
    QIR8_M(W, h, kOut),          QIR8_M(W, hmin, kOut),        QIR8_M(W, xmin, kOut),
    QIR8_M(W, daNom, kOut),      QIR8_M(W, dFf, kOut),         QIR8_M(W, sat, kOut),
    QIR8_M(W, satmin, kOut),     QIR8_M(W, satmax, kOut),      QIR8_M(W, ChamferThickness, kOut),
    QIR8_M(W, san, kOut),        QIR8_M(W, sanmin, kOut),      QIR8_M(W, sanmax, kOut),
    QIR8_M(W, haP0, kOut),       QIR8_M(W, rhoaP0, kOut),      QIR8_M(W, hfP0, kOut),
    QIR8_M(W, alprP0, kInOut),   QIR8_M(W, prP0, kOut),        QIR8_M(W, alkP0, kInOut),
    QIR8_M(W, hFfP0, kOut),      QIR8_M(W, rhofP0, kOut),      QIR8_M(W, hfP0mn, kInOut),
    QIR8_M(W, rhoaP0mn, kInOut), QIR8_M(W, rhofP0mn, kInOut),  QIR8_M(W, haP0mn, kInOut),
    QIR8_M(W, prP0mn, kInOut),   QIR8_M(W, hFfP0mn, kInOut),   QIR8_M(W, zn, kOut),
    QIR8_M(W, dn, kOut),         QIR8_M(W, en, kOut),          QIR8_M(W, et, kOut),
    QIR8_MD(W, alphaat, kOut),   QIR8_M(W, snNom, kOut),       QIR8_M(W, snMin, kOut),
    QIR8_M(W, snMax, kOut),      QIR8_M(W, stNom, kOut),       QIR8_M(W, stMin, kOut),
    QIR8_M(W, stMax, kOut),      QIR8_M(W, ffalphaT, kOut),    QIR8_M(W, fHalphaT, kOut),
    QIR8_M(W, FalphaT, kOut),    QIR8_M(W, fpT, kOut),         QIR8_M(W, fuT, kOut),
    QIR8_M(W, FpT, kOut),        QIR8_M(W, Fpk, kOut),         QIR8_M(W, FrT, kOut),
    QIR8_M(W, Rs, kOut),         QIR8_M(W, FbetaT, kOut),      QIR8_M(W, fHbetaT, kOut),
    QIR8_M(W, ffbetaT, kOut),    QIR8_M(W, Fi, kOut),          QIR8_M(W, fi, kOut),
    QIR8_M(W, FisT, kOut),       QIR8_M(W, fisT, kOut),        QIR8_M(W, di, kInOut),
    QIR8_M(W, ZX, kInOut),       QIR8_M(W, YX, kInOut),        QIR8_M(W, SigmaFG, kOut),
    QIR8_M(W, kmn, kInOut),      QIR8_M(W, Asne, kInOut),      QIR8_M(W, Asni, kInOut),
    QIR8_M(W, Tsn, kOut),        QIR8_M(W, q, kInOut),         QIR8_M(W, Aq, kInOut),
    QIR8_M(W, xevmax, kOut),     QIR8_M(W, xevmin, kOut),      QIR8_M(W, xemax, kOut),
    QIR8_M(W, xemin, kOut),      QIR8_M(W, WqMin, kOut),       QIR8_M(W, WqMax, kOut),
    QIR8_M(W, W, kOut),          QIR8_M(W, WMin, kOut),        QIR8_M(W, WMax, kOut),
    QIR8_M(W, MdKqMin, kOut),    QIR8_M(W, MdKqMax, kOut),     QIR8_M(W, MdRqMin, kOut),
    QIR8_M(W, MdRqMax, kOut),    QIR8_M(W, Dm, kInOut),        QIR8_M(W, MdK, kOut),
    QIR8_M(W, MdR, kOut),        QIR8_M(W, MdKMin, kOut),      QIR8_M(W, MdKMax, kOut),
    QIR8_M(W, MdRMin, kOut),     QIR8_M(W, MdRMax, kOut),      QIR8_M(W, pairAux5, kOut),
    QIR8_M(W, RzZ, kInOut),      QIR8_M(W, RzY, kInOut),       QIR8_M(W, YdrelT, kInOut),
    QIR8_M(W, YRrelT, kInOut),   QIR8_M(W, b, kInOut),         QIR8_M(W, bcha, kInOut),
    QIR8_M(W, YA, kInOut),       QIR8_M(W, swtAngle, kOut),    QIR8_M(W, tgrg, kIn),
    QIR8_M(W, YB, kInOut),       QIR8_M(W, dB, kInOut),
};
constexpr MemberField<W, int16_t> kWorkMemberShorts[] = {
    QIR8_M(W, ToolProfileCode, kInOut), QIR8_M(W, AllowanceSeries, kInOut),
    QIR8_M(W, ToleranceSeries, kInOut), QIR8_M(W, HelixHand, kInOut),
    QIR8_M(W, ToolRow, kInOut),
};
constexpr MemberField<W, int32_t> kWorkMemberInts[] = {
    QIR8_M(W, z, kInOut), QIR8_M(W, Quality, kInOut), QIR8_M(W, k, kInOut),
};
constexpr MemberField<W, std::string> kWorkMemberTexts[] = {
    QIR8_M(W, ToolName, kInOut), QIR8_M(W, ToothCorrectionText, kInOut),
};
constexpr MemberField<O, Real> kOperatingMemberReals[] = {
    QIR8_M(O, rho, kInOut),  QIR8_M(O, E, kInOut),  QIR8_M(O, nue, kInOut),
    QIR8_M(O, SigmaHlim, kInOut), QIR8_M(O, SigmaFE, kInOut), QIR8_M(O, HB, kInOut),
    QIR8_M(O, T, kOut),      QIR8_M(O, n, kOut),    QIR8_M(O, e, kInOut),
    QIR8_M(O, Np, kInOut),   QIR8_M(O, YNT, kInOut), QIR8_M(O, ZNT, kInOut),
};
constexpr MemberField<O, int16_t> kOperatingMemberShorts[] = {
    QIR8_M(O, MaterialClass, kInOut), QIR8_M(O, HeatTreatment, kInOut),
    QIR8_M(O, MaterialRow, kInOut),
};
constexpr MemberField<O, std::string> kOperatingMemberTexts[] = {
    QIR8_M(O, MaterialName, kInOut),
};

constexpr MeshField<W, Real> kWorkMeshReals[] = {
    QIR8_M(W, a, kInOut),      QIR8_M(W, jtmin, kOut),    QIR8_M(W, jtmax, kOut),
    QIR8_M(W, Ft, kOut),       QIR8_M(W, Fxw, kOut),      QIR8_M(W, Frw, kOut),
    QIR8_M(W, Fnw, kOut),      QIR8_M(W, v, kOut),        QIR8_M(W, Ftw, kOut),
    QIR8_M(W, Kv, kInOut),     QIR8_M(W, KHbeta, kInOut), QIR8_M(W, KFbeta, kInOut),
    QIR8_M(W, KHalpha, kInOut), QIR8_M(W, KFalpha, kInOut), QIR8_M(W, ZH, kInOut),
    QIR8_M(W, ZB, kInOut),     QIR8_M(W, ZD, kInOut),     QIR8_M(W, ZE, kInOut),
    QIR8_M(W, Zeps, kInOut),   QIR8_M(W, Zbeta, kInOut),  QIR8_M(W, ZW, kInOut),
    QIR8_M(W, ZL, kInOut),     QIR8_M(W, Zv, kInOut),     QIR8_M(W, ZR, kInOut),
    QIR8_M(W, Ybeta, kInOut),  QIR8_M(W, fma, kInOut),    QIR8_M(W, Fmb, kOut),
    QIR8_M(W, fsh, kInOut),    QIR8_M(W, ybeta, kOut),    QIR8_M(W, epsalpha, kOut),
    QIR8_M(W, epsbeta, kOut),  QIR8_M(W, epsgamma, kOut), QIR8_M(W, galpha, kOut),
    QIR8_M(W, nS, kOut),       QIR8_MD(W, alphawt, kOut), QIR8_M(W, beff, kOut),
    QIR8_M(W, l1, kInOut),     QIR8_M(W, s1, kInOut),     QIR8_M(W, dsh, kInOut),
    QIR8_M(W, YDT, kInOut),    QIR8_M(W, bctr, kIn),
};
constexpr MeshField<W, int16_t> kWorkMeshShorts[] = {
    QIR8_M(W, ContactPattern, kInOut), QIR8_M(W, BearingArrangement, kInOut),
};
constexpr MeshField<W, std::string> kWorkMeshTexts[] = {
    QIR8_M(W, CentreDistanceTolName, kIn),
};
// Load-spectrum results: stored only for a pair with a load spectrum.
constexpr MeshField<O, Real> kSpectrumResults[] = {
    QIR8_M(O, KAFspectrum, kOut), QIR8_M(O, KAHspectrum, kOut), QIR8_M(O, Neq, kOut),
    QIR8_M(O, TeqF, kOut),        QIR8_M(O, TeqH, kOut),        QIR8_M(O, T0F, kOut),
    QIR8_M(O, T0H, kOut),         QIR8_M(O, TnF, kOut),         QIR8_M(O, TnH, kOut),
    QIR8_M(O, T0Feq, kOut),       QIR8_M(O, T0Heq, kOut),       QIR8_M(O, TnFeq, kOut),
    QIR8_M(O, TnHeq, kOut),       QIR8_M(O, Nsum, kOut),        QIR8_M(O, DamageF, kOut),
    QIR8_M(O, DamageH, kOut),     QIR8_M(O, StaticStepF, kOut), QIR8_M(O, StaticStepH, kOut),
};

#undef QIR8_M
#undef QIR8_MD

#define QIR8_P(Block, name, flow) {&qir1type::name##1, &qir1type::name##2, &Block::name, flow}
constexpr MeshPairField<W> kWorkMeshPairs[] = {
    QIR8_P(W, zetaf, kOut), QIR8_P(W, zetaa, kOut), QIR8_P(W, YF, kInOut),
    QIR8_P(W, YS, kInOut),  QIR8_P(W, dw, kOut),    QIR8_P(W, SigmaH, kOut),
    QIR8_P(W, ck, kOut),    QIR8_P(W, YSg, kInOut),
    {&qir1type::alFen1, &qir1type::alFen2, &W::alFen, kOut, true},
    {&qir1type::bEffGear1, &qir1type::bEffGear2, &W::beffF, kOut},
};
constexpr MeshPairField<O> kOperatingMeshPairs[] = {
    QIR8_P(O, SH, kOut),
    QIR8_P(O, SF, kOut),
};
#undef QIR8_P
// clang-format on

// Copies one field value; a real is moved as its bytes, which keeps it exact and spares the
// slow load and store of the 80-bit format for the hundreds of fields of a transfer.
template <class T>
void Copy(T* to, const T& from) {
  if constexpr (std::is_same_v<T, Real>) {
    std::memcpy(to, &from, sizeof(Real));
  } else {
    *to = from;
  }
}

// The fields of a table that one direction of the transfer copies, picked out when the program is
// compiled, so that the copy loops below test nothing per field.
enum class Pick { kIn, kOutPlain, kOutDegrees };

template <class Field>
constexpr bool Picked(const Field& f, Pick pick) {
  switch (pick) {
    case Pick::kIn:
      return (f.flow & kIn) != 0;
    case Pick::kOutPlain:
      return (f.flow & kOut) != 0 && !f.degrees;
    case Pick::kOutDegrees:
      return (f.flow & kOut) != 0 && f.degrees;
  }
  return false;
}

template <const auto& Fields, Pick P>
constexpr auto Select() {
  constexpr size_t n = [] {
    size_t count = 0;
    for (const auto& f : Fields) count += Picked(f, P) ? 1 : 0;
    return count;
  }();
  std::array<std::remove_cvref_t<decltype(Fields[0])>, n> picked{};
  size_t k = 0;
  for (const auto& f : Fields) {
    if (Picked(f, P)) picked[k++] = f;
  }
  return picked;
}

template <const auto& Fields, Pick P>
inline constexpr auto kPicked = Select<Fields, P>();

// Angles go to the pair in radians and back to the set record in degrees; none is loaded.
template <const auto& Fields>
constexpr bool NoAngleLoaded() {
  for (const auto& f : Fields) {
    if ((f.flow & kIn) && f.degrees) return false;
  }
  return true;
}

// The copy loops below are unrolled when the program is compiled: each field's place in the set
// record and in the pair block is a constant of the copy, so that a transfer of some hundred
// values is a run of plain moves (no table walked, no document looked up per value).
template <const auto& Picked, class F>
void EachPicked(F&& f) {
  [&]<size_t... I>(std::index_sequence<I...>) {
    (f.template operator()<Picked[I]>(), ...);
  }(std::make_index_sequence<Picked.size()>());
}

template <const auto& Fields, class Block>
void LoadMembers(const qir1type& set, Block* block, const int32_t* members) {
  static_assert(NoAngleLoaded<Fields>());
  const int32_t m1 = members[1], m2 = members[2];
  EachPicked<kPicked<Fields, Pick::kIn>>([&]<auto f>() {
    Copy(&(block->*f.pair)[1], (set.*f.set)[m1]);
    Copy(&(block->*f.pair)[2], (set.*f.set)[m2]);
  });
}

template <const auto& Fields, class Block>
void StoreMembers(qir1type* set, const Block& block, const int32_t* members) {
  const int32_t m1 = members[1], m2 = members[2];
  EachPicked<kPicked<Fields, Pick::kOutPlain>>([&]<auto f>() {
    Copy(&(set->*f.set)[m1], (block.*f.pair)[1]);
    Copy(&(set->*f.set)[m2], (block.*f.pair)[2]);
  });
  EachPicked<kPicked<Fields, Pick::kOutDegrees>>([&]<auto f>() {
    (set->*f.set)[m1] = foundation::RadToDeg((block.*f.pair)[1]);
    (set->*f.set)[m2] = foundation::RadToDeg((block.*f.pair)[2]);
  });
}

template <const auto& Fields, class Block>
void LoadMeshFields(const qir1type& set, Block* block, int32_t mesh) {
  static_assert(NoAngleLoaded<Fields>());
  EachPicked<kPicked<Fields, Pick::kIn>>([&]<auto f>() { Copy(&(block->*f.pair), (set.*f.set)[mesh]); });
}

template <const auto& Fields, class Block>
void StoreMeshFields(qir1type* set, const Block& block, int32_t mesh) {
  EachPicked<kPicked<Fields, Pick::kOutPlain>>([&]<auto f>() { Copy(&(set->*f.set)[mesh], block.*f.pair); });
  EachPicked<kPicked<Fields, Pick::kOutDegrees>>(
      [&]<auto f>() { (set->*f.set)[mesh] = foundation::RadToDeg(block.*f.pair); });
}

// Entered result pairs are read in the mesh's orientation, so that a pair whose gear 1 is entry 2
// of the orientation gets its own values (the store exchanges them back the same way).
template <const auto& Fields, class Block>
void LoadMeshPairs(const qir1type& set, Block* block, int32_t mesh, bool swapped) {
  static_assert(NoAngleLoaded<Fields>());
  EachPicked<kPicked<Fields, Pick::kIn>>([&]<auto f>() {
    Copy(&(block->*f.pair)[1], (set.*(swapped ? f.set2 : f.set1))[mesh]);
    Copy(&(block->*f.pair)[2], (set.*(swapped ? f.set1 : f.set2))[mesh]);
  });
}

template <const auto& Fields, class Block>
void StoreMeshPairs(qir1type* set, const Block& block, int32_t mesh) {
  EachPicked<kPicked<Fields, Pick::kOutPlain>>([&]<auto f>() {
    Copy(&(set->*f.set1)[mesh], (block.*f.pair)[1]);
    Copy(&(set->*f.set2)[mesh], (block.*f.pair)[2]);
  });
  EachPicked<kPicked<Fields, Pick::kOutDegrees>>([&]<auto f>() {
    (set->*f.set1)[mesh] = foundation::RadToDeg((block.*f.pair)[1]);
    (set->*f.set2)[mesh] = foundation::RadToDeg((block.*f.pair)[2]);
  });
}

template <class Block, size_t N>
void SwapMeshPairs(const MeshPairField<Block> (&fields)[N], int32_t mesh) {
  for (const auto& f : fields) std::swap((Doc().GearSet.*f.set1)[mesh], (Doc().GearSet.*f.set2)[mesh]);
}

// Entry 1 of each mesh's result orientation: Si, Pi, Pe, Pe.
constexpr int32_t kOrientationFirst[5] = {0, kMemberSi, kMemberPi, kMemberPe, kMemberPe};

bool ArgumentsValid(int32_t member1, int32_t member2, int32_t mesh) {
  return member1 >= 1 && member1 <= 5 && member2 >= 1 && member2 <= 5 && mesh >= 1 && mesh <= 4;
}

// Speed, torque and power of gear 1 of the mesh from the set kinematics (speeds relative to C).
void LoadOperatingData(int32_t gear1, int32_t mesh) {
  const GearSetDataRecord& s = Doc().GearSetData;
  PairOperatingRecord& o = Doc().PairOperatingData;
  const auto& z = Doc().GearSet.z;
  const Real q = Doc().PairWorkData.PlanetCount;
  const Real K = s.Kgamma;
  const foundation::MessageContext kDiv{foundation::MessageSeverity::Error, "mesh load"};
  auto perPlanet = [&](Real value) { return std::fabs(GuardedQuotient(kDiv, value, q) * K); };
  auto ratio = [&](int num, int den) {
    return GuardedQuotient(kDiv, static_cast<Real>(z[num]), static_cast<Real>(z[den]));
  };
  Real n1 = 0;
  Real T1 = 0;
  switch (mesh) {
    case kMeshSiPi:
      if (gear1 == kMemberSi) {
        n1 = std::fabs(ratio(kMemberPi, kMemberSi) * s.nPiC);
        T1 = perPlanet(s.Tshaft[kShaftSi]);
      } else {
        n1 = std::fabs(s.nPiC);
        T1 = perPlanet(ratio(kMemberPi, kMemberSi) * s.Tshaft[kShaftSi]);
      }
      o.P = perPlanet(s.InnerStage.PW);
      break;
    case kMeshPiPe:
      if (gear1 == kMemberPi) {
        n1 = std::fabs(ratio(kMemberPe, kMemberPi) * s.nPeC);
        T1 = perPlanet(ratio(kMemberPi, kMemberSi) * s.Tshaft[kShaftSi]);
      } else {
        n1 = std::fabs(s.nPeC);
        T1 = perPlanet(ratio(kMemberPe, kMemberH) * s.InnerStage.T[kStageRing]);
      }
      o.P = perPlanet(s.InnerStage.PW);
      break;
    case kMeshPeH:
      n1 = std::fabs(s.nPeC);
      T1 = perPlanet(ratio(kMemberPe, kMemberH) * s.Tshaft[kShaftH]);
      o.P = perPlanet(s.InnerStage.PW + s.OuterStage.PW);
      break;
    default:  // Se-Pe
      if (gear1 == kMemberSe) {
        n1 = std::fabs(ratio(kMemberPe, kMemberSe) * s.nPeC);
        T1 = perPlanet(s.Tshaft[kShaftSe]);
      } else {
        n1 = std::fabs(s.nPeC);
        T1 = perPlanet(ratio(kMemberPe, kMemberSe) * s.Tshaft[kShaftSe]);
      }
      o.P = perPlanet(s.OuterStage.PW);
      break;
  }
  o.n[1] = n1;
  o.T[1] = T1;
}

// The set's load spectrum, its torques scaled from the set's nominal torque TIn to the torque of
// gear 1 of the pair. A pair that takes none of it (no load step, or a mesh without speed) holds no
// load step: what a mesh calculated before left in the pair block is no spectrum of this one.
void LoadSpectrumIntoPair() {
  PairOperatingRecord& o = Doc().PairOperatingData;
  if (!(SetLoadStepCount() > 0 && o.n[1] > 0)) {
    // Every item zero, written as bytes: the items' 80-bit reals, stored one by one, would cost a
    // pair without a spectrum more than its whole transfer at every load.
    std::memset(static_cast<void*>(&o.LoadSpectrumItems[1]), 0,
                sizeof(LoadSpectrumItem) * (o.LoadSpectrumItems.size() - 1));
    return;
  }
  o.T[1] = std::fabs(o.P * 30000 / foundation::kPi / o.n[1]);
  if (Doc().GearSetData.TIn == 0) {
    foundation::AddCalcMessage(foundation::MessageSeverity::Error, "load spectrum: T in = 0 !");
  }
  const Real scale = std::fabs(GuardedQuotient("", o.T[1], Doc().GearSetData.TIn));
  const int32_t count = std::min<int32_t>(o.LoadSpectrumCount, kLoadSpectrumSize - 1);
  for (int32_t i = 1; i <= count; ++i) {
    o.LoadSpectrumItems[i].N = Doc().GearSetData.StoredLoadSpectrum[i].N;
    o.LoadSpectrumItems[i].T = scale * Doc().GearSetData.StoredLoadSpectrum[i].T;
  }
}

}  // namespace

void LoadMeshData(int32_t member1, int32_t member2, int32_t mesh) {
  if (!ArgumentsValid(member1, member2, mesh)) return;
  const int32_t members[3] = {0, member1, member2};
  Document& doc = Doc();
  const qir1type& set = doc.GearSet;
  PairWorkRecord& w = doc.PairWorkData;
  PairOperatingRecord& o = doc.PairOperatingData;

  LoadMembers<kWorkMemberReals>(set, &w, members);
  LoadMembers<kWorkMemberShorts>(set, &w, members);
  LoadMembers<kWorkMemberInts>(set, &w, members);
  LoadMembers<kWorkMemberTexts>(set, &w, members);
  LoadMembers<kOperatingMemberReals>(set, &o, members);
  LoadMembers<kOperatingMemberShorts>(set, &o, members);
  LoadMembers<kOperatingMemberTexts>(set, &o, members);
  for (int g = 1; g <= 2; ++g) {
    doc.PairDrawingTexts.znr[g] = set.znr[members[g]];
    doc.PairDrawingTexts.zname[g] = set.zname[members[g]];
    doc.PairDrawingTexts.extzname[g] = set.extzname[members[g]];
    w.DiameterInputMode[g] = 2;
    // The drawn body is the member's bore diameter: the bore of an external gear, the outer rim of
    // the ring gear (negative, as its other diameters).
    w.BodyDiameter[g] = w.z[g] < 0 ? -std::fabs(w.dB[g]) : w.dB[g];
  }

  LoadMeshFields<kWorkMeshReals>(set, &w, mesh);
  LoadMeshFields<kWorkMeshShorts>(set, &w, mesh);
  LoadMeshFields<kWorkMeshTexts>(set, &w, mesh);
  const bool swapped = member1 != kOrientationFirst[mesh];
  LoadMeshPairs<kWorkMeshPairs>(set, &w, mesh, swapped);
  LoadMeshPairs<kOperatingMeshPairs>(set, &o, mesh, swapped);

  LoadOperatingData(member1, mesh);
  LoadSpectrumIntoPair();
}

void StoreMeshData(int32_t member1, int32_t member2, int32_t mesh) {
  if (!ArgumentsValid(member1, member2, mesh)) return;
  const int32_t members[3] = {0, member1, member2};
  Document& doc = Doc();
  qir1type* set = &doc.GearSet;
  const PairWorkRecord& w = doc.PairWorkData;
  const PairOperatingRecord& o = doc.PairOperatingData;

  StoreMembers<kWorkMemberReals>(set, w, members);
  StoreMembers<kWorkMemberShorts>(set, w, members);
  StoreMembers<kWorkMemberInts>(set, w, members);
  StoreMembers<kWorkMemberTexts>(set, w, members);
  StoreMembers<kOperatingMemberReals>(set, o, members);
  StoreMembers<kOperatingMemberShorts>(set, o, members);
  StoreMembers<kOperatingMemberTexts>(set, o, members);

  StoreMeshFields<kWorkMeshReals>(set, w, mesh);
  StoreMeshFields<kWorkMeshShorts>(set, w, mesh);
  StoreMeshFields<kWorkMeshTexts>(set, w, mesh);
  StoreMeshPairs<kWorkMeshPairs>(set, w, mesh);
  StoreMeshPairs<kOperatingMeshPairs>(set, o, mesh);

  if (SetLoadStepCount() > 0) StoreMeshFields<kSpectrumResults>(set, o, mesh);
}

void SwapMeshResults(int32_t mesh) {
  if (mesh < 1 || mesh > 4) return;
  SwapMeshPairs(kWorkMeshPairs, mesh);
  SwapMeshPairs(kOperatingMeshPairs, mesh);
}

void LoadMesh(int32_t mesh) {
  if (mesh < 1 || mesh > 4) return;
  LoadMeshData(MeshMemberIndex(mesh, 1), MeshMemberIndex(mesh, 2), mesh);
}

void StoreMesh(int32_t mesh) {
  if (mesh < 1 || mesh > 4) return;
  const int32_t gear1 = MeshMemberIndex(mesh, 1);
  StoreMeshData(gear1, MeshMemberIndex(mesh, 2), mesh);
  if (gear1 != kOrientationFirst[mesh]) SwapMeshResults(mesh);
  Doc().PairOperatingData.GearName1 = MeshMemberName(mesh, 1);
  Doc().PairOperatingData.GearName2 = MeshMemberName(mesh, 2);
}

void LoadMeshSiPi() { LoadMesh(kMeshSiPi); }
void LoadMeshPiPe() { LoadMesh(kMeshPiPe); }
void LoadMeshPeH() { LoadMesh(kMeshPeH); }
void LoadMeshSePe() { LoadMesh(kMeshSePe); }
void StoreMeshSiPi() { StoreMesh(kMeshSiPi); }
void StoreMeshPiPe() { StoreMesh(kMeshPiPe); }
void StoreMeshPeH() { StoreMesh(kMeshPeH); }
void StoreMeshSePe() { StoreMesh(kMeshSePe); }

}  // namespace qir8::kernel
