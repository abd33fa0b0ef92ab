#include "kernel/document.h"

namespace qir8::foundation {

// The program's document is a whole kernel document; the foundation's bare default gives way to it
// wherever the kernel is linked.
CalcState& ProgramDocument() {
  static kernel::Document document;
  return document;
}

}  // namespace qir8::foundation

namespace qir8::kernel {

Document& ProgramDocument() { return static_cast<Document&>(foundation::ProgramDocument()); }

void TakePairRecords(const Document& copy) {
  Document& document = Doc();
  document.PairWorkData = copy.PairWorkData;
  document.PairOperatingData = copy.PairOperatingData;
  document.PairDrawingTexts = copy.PairDrawingTexts;
}

void PutBackTypedValues(const ReplacedTypedValues& replaced, qir1type* g) {
  auto putBack = [](const auto& values, auto* field) {
    for (size_t k = 1; k < values.size(); ++k) {
      if (values[k].held && (*field)[k] == values[k].formed) (*field)[k] = values[k].typed;
    }
  };
  putBack(replaced.di, &g->di);
  putBack(replaced.bcha, &g->bcha);
  putBack(replaced.dshMember, &g->dshMember);
  putBack(replaced.dsh, &g->dsh);
}

}  // namespace qir8::kernel
