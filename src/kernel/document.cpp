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

}  // namespace qir8::kernel
