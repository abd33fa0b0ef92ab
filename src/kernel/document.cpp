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

void PutBackFormedValues(const FormedInputValues& formed, const FormableInputRecords& at) {
  ForEachFormableInput(
      at,
      [](FormedWhen, auto* field, const ReplacedValue& value) {
        using T = std::remove_pointer_t<decltype(field)>;
        // Whatever number the field holds: only an act of the user's (TakeTypedInput) ends the hold.
        if (field != nullptr && value.held) *field = static_cast<T>(value.typed);
      },
      formed);
}

FormableInputRecords FormableInputsOf(Document* doc) {
  return {&doc->GearSet, &doc->PairWorkData,
          {nullptr, &doc->PlanetBearingData[1].FrMin, &doc->PlanetBearingData[2].FrMin}};
}

void PutBackFormedValues(Document* doc) { PutBackFormedValues(doc->FormedValues, FormableInputsOf(doc)); }

void HoldFormedInput(Document* doc, const void* field, Real empty) {
  ForEachFormableInput(
      FormableInputsOf(doc),
      [field, empty](FormedWhen, const auto* input, ReplacedValue& slot) {
        if (static_cast<const void*>(input) == field) slot = {empty, true};
      },
      doc->FormedValues);
}

void TakeTypedInput(Document* doc, const void* field) {
  // A cutter's tooth count and profile shift are one input: the shift goes with its count.
  ReplacedValue* previous = nullptr;
  bool previousTaken = false;
  ForEachFormableInput(
      FormableInputsOf(doc),
      [&](FormedWhen when, const auto* input, ReplacedValue& slot) {
        const bool taken = static_cast<const void*>(input) == field;
        if (taken || (when == FormedWhen::WithCutterCount && previousTaken)) slot = {};
        if (taken && when == FormedWhen::WithCutterCount && previous != nullptr) *previous = {};
        previous = &slot;
        previousTaken = taken;
      },
      doc->FormedValues);
  auto clear = [field](auto* values, const auto& fields) {
    for (size_t k = 1; k < values->size(); ++k)
      if (static_cast<const void*>(&fields[k]) == field) (*values)[k] = {};
  };
  ReplacedTypedValues& r = doc->TypedValuesReplaced;
  const qir1type& g = doc->GearSet;
  clear(&r.di, g.di);
  clear(&r.bcha, g.bcha);
  clear(&r.dshMember, g.dshMember);
  clear(&r.dsh, g.dsh);
}

}  // namespace qir8::kernel
