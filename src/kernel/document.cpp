#include "kernel/document.h"

#include <type_traits>

#include "kernel/life.h"

namespace qir8::foundation {

// The program's document is a whole kernel document; the foundation's bare default gives way to it
// wherever the kernel is linked.
CalcState& ProgramDocument() {
  static kernel::Document document;
  [[maybe_unused]] static const bool published =
      (detail::ProgramDocumentPointer.store(&document, std::memory_order_release), true);
  return document;
}

}  // namespace qir8::foundation

namespace qir8::kernel {

Document& ProgramDocument() { return static_cast<Document&>(foundation::ProgramDocument()); }

void TakePairRecords(const Document& copy) { TakePairRecords(copy, &Doc()); }

void TakePairRecords(const Document& copy, Document* into) {
  // The pair calculation replaces the record's factors with the spectrum's only where they are
  // taken from it and the pair carries load steps; the factors the record held before (the set's,
  // or a look's that held nothing) are then the set's. An earlier hold stays: it is the set's.
  const PairOperatingRecord& o = copy.PairOperatingData;
  if (!into->SetFactors.held && o.KAFromSpectrum == 1 && LoadStepCount(o.LoadSpectrumItems, o.LoadSpectrumCount) > 0)
    into->SetFactors = {true, into->PairOperatingData.KAF, into->PairOperatingData.KAH};
  into->PairWorkData = copy.PairWorkData;
  into->PairOperatingData = copy.PairOperatingData;
  into->PairDrawingTexts = copy.PairDrawingTexts;
}

void PutBackSetFactors(const HeldSetFactors& held, PairOperatingRecord* o) {
  if (!held.held) return;
  o->KAF = held.KAF;
  o->KAH = held.KAH;
}

void PutBackTypedValues(const ReplacedTypedValues& replaced, qir1type* g) {
  auto putBack = [](const auto& values, auto* field) {
    for (size_t k = 1; k < values.size(); ++k)
      if (values[k].held) (*field)[k] = values[k].typed;
  };
  putBack(replaced.di, &g->di);
  putBack(replaced.bcha, &g->bcha);
  putBack(replaced.dshMember, &g->dshMember);
  putBack(replaced.dsh, &g->dsh);
}

void PutBackFormedValues(const FormedInputValues& formed, qir1type* g, PairWorkRecord* cutter,
                         std::array<Real*, 3> frMin) {
  auto putBack = [](const ReplacedValue& value, auto* field) {
    using T = std::remove_reference_t<decltype(*field)>;
    // Whatever number the field holds: only an act of the user's (TakeTypedInput) ends the hold.
    if (value.held) *field = static_cast<T>(value.typed);
  };
  auto putBackAll = [&](const auto& values, auto* fields) {
    for (size_t k = 1; k < values.size(); ++k) putBack(values[k], &(*fields)[k]);
  };
  if (g != nullptr) {
    putBackAll(formed.di, &g->di);
    putBackAll(formed.dB, &g->dB);
    putBackAll(formed.dshMember, &g->dshMember);
    putBackAll(formed.b, &g->b);
    putBackAll(formed.RzZ, &g->RzZ);
    putBackAll(formed.RzY, &g->RzY);
    putBackAll(formed.rho, &g->rho);
    putBackAll(formed.alkP0, &g->alkP0);
    putBackAll(formed.k, &g->k);
    putBackAll(formed.dsh, &g->dsh);
    putBackAll(formed.l1, &g->l1);
    putBackAll(formed.s1, &g->s1);
  }
  if (cutter != nullptr) {
    putBack(formed.CutterToothCount, &cutter->CutterToothCount);
    putBack(formed.CutterProfileShift, &cutter->CutterProfileShift);
  }
  for (size_t row = 1; row <= 2; ++row)
    if (frMin[row] != nullptr) putBack(formed.FrMin[row], frMin[row]);
}

void PutBackFormedValues(Document* doc) {
  PutBackFormedValues(doc->FormedValues, &doc->GearSet, &doc->PairWorkData,
                      {nullptr, &doc->PlanetBearingData[1].FrMin, &doc->PlanetBearingData[2].FrMin});
}

void TakeTypedInput(Document* doc, const void* field) {
  auto clear = [field](auto* values, const auto& fields) {
    for (size_t k = 1; k < values->size(); ++k)
      if (static_cast<const void*>(&fields[k]) == field) (*values)[k] = {};
  };
  FormedInputValues& f = doc->FormedValues;
  ReplacedTypedValues& r = doc->TypedValuesReplaced;
  const qir1type& g = doc->GearSet;
  clear(&f.di, g.di);
  clear(&f.dB, g.dB);
  clear(&f.dshMember, g.dshMember);
  clear(&f.b, g.b);
  clear(&f.RzZ, g.RzZ);
  clear(&f.RzY, g.RzY);
  clear(&f.rho, g.rho);
  clear(&f.alkP0, g.alkP0);
  clear(&f.k, g.k);
  clear(&f.dsh, g.dsh);
  clear(&f.l1, g.l1);
  clear(&f.s1, g.s1);
  clear(&r.di, g.di);
  clear(&r.bcha, g.bcha);
  clear(&r.dshMember, g.dshMember);
  clear(&r.dsh, g.dsh);
  if (field == &doc->PairWorkData.CutterToothCount || field == &doc->PairWorkData.CutterProfileShift)
    f.CutterToothCount = f.CutterProfileShift = {};
  for (size_t row = 1; row <= 2; ++row)
    if (field == &doc->PlanetBearingData[row].FrMin) f.FrMin[row] = {};
}

}  // namespace qir8::kernel
