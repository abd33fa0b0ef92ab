// The part of every document the foundation knows (its message list, its two flags and the
// project record: documentation, comments, file name, modified mark and the project's settings)
// and the current document of a thread.
//
// A thread works on the program's document unless a CurrentDocumentScope names another one for a
// while: a what-if calculation copies the document, calculates on the copy inside a scope and reads
// its results there, so nothing of the program's document is saved and put back by hand. The
// calculation reaches its records through CurrentCalc() (here) and kernel::Doc() (the whole
// document), both through the one pointer below.
#pragma once

#include <atomic>
#include <cstdint>

#include "foundation/calc_messages.h"
#include "foundation/project_record.h"

namespace qir8::foundation {

struct CalcState {
  CalcMessageListRecord CalcMessageList;
  uint8_t FatalFlag = 0;  // the calculation met a condition it cannot go on with
  uint8_t AbortFlag = 0;  // the current command was cancelled or failed
  ProjectRecord Project;
  friend bool operator==(const CalcState&, const CalcState&) = default;
};

namespace detail {
// The document a CurrentDocumentScope of this thread names; nullptr: the program's document.
// Constant-initialized, so a read needs no check of the thread's initialization.
extern thread_local constinit CalcState* CurrentDocumentPointer;
// The program's document once ProgramDocument() formed it (nullptr before): the calculation reads
// it here without a call and the check of a function-local static at every record it reaches.
extern constinit std::atomic<CalcState*> ProgramDocumentPointer;
}  // namespace detail

// The program's document: the one the window and the batch work on. The kernel defines it as a whole
// document; a program without the kernel gets a bare calculation state.
CalcState& ProgramDocument();

// The calculation state of the thread's current document.
inline CalcState& CurrentCalc() {
  if (CalcState* current = detail::CurrentDocumentPointer; current != nullptr) return *current;
  if (CalcState* program = detail::ProgramDocumentPointer.load(std::memory_order_acquire);
      program != nullptr) {
    return *program;
  }
  return ProgramDocument();
}

// The project record of the thread's current document.
inline ProjectRecord& CurrentProject() { return CurrentCalc().Project; }

// Makes a document the thread's current one while the scope lives; the previous one afterwards.
class CurrentDocumentScope {
 public:
  explicit CurrentDocumentScope(CalcState& document) : previous_(detail::CurrentDocumentPointer) {
    detail::CurrentDocumentPointer = &document;
  }
  ~CurrentDocumentScope() { detail::CurrentDocumentPointer = previous_; }
  CurrentDocumentScope(const CurrentDocumentScope&) = delete;
  CurrentDocumentScope& operator=(const CurrentDocumentScope&) = delete;

 private:
  CalcState* previous_;
};

}  // namespace qir8::foundation
