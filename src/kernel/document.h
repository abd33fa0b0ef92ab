// One gear set as the calculation knows it: the gear-set and pair records, the operating data, the
// drawing texts, life, planet bearings, the picked material and tool rows, the hardness conversion,
// the 3-D view defaults, and (from the foundation) the message list and the calculation flags.
//
// The window and the batch work on the program's document. A what-if calculation copies the current
// document and calculates on the copy inside a DocumentScope; the program's document is untouched.
// Two threads, each with a scope of its own document, calculate independently.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "foundation/calc_messages.h"
#include "foundation/calc_state.h"
#include "kernel/bearing_records.h"
#include "kernel/gear_records.h"
#include "kernel/hardness.h"
#include "kernel/table_pickers.h"

namespace qir8::kernel {

// A value a project file held outside its field's range, or a code its load replaced by the start
// value. Every calculation reports it while the field still holds what the load left in it; a form
// that stores another value there ends it. The field is named by its place in the document, so that
// a copy of the document (a what-if calculation) reports it too. A note of type File concerns the
// file as a whole (an older file that ended before some of its sections): no field, reported by
// every calculation of the project it loaded.
// A field that is an input only in one mode of the set (fsh while "Input fsh ?" is ticked, ZNT
// and YNT in the life mode that takes them typed, a bearing row's a23 with its life method) names
// that mode's switch: the note holds only while the switch still makes the field an input.
struct LoadedValueNote {
  enum class Type : uint8_t { Real, Int32, Int16, Word, File, Byte };
  foundation::MessageSeverity severity = foundation::MessageSeverity::Fatal;
  std::string text;   // without prefix: the file's line, the field, its value and range
  size_t offset = 0;  // of the field within the Document
  Type type = Type::Real;
  Real value = 0;     // what the load left in the field
  // The switch: none (the field is always an input), or its place and type within the Document
  // and the value that makes the field an input (with switchIs false: any value but that one).
  bool switched = false;
  size_t switchOffset = 0;
  Type switchType = Type::Word;
  Real switchValue = 0;
  bool switchIs = true;
  friend bool operator==(const LoadedValueNote&, const LoadedValueNote&) = default;
};

// A member's value the user typed (its rim diameter Di, chamfer or shaft diameter), or a mesh's
// pinion shaft diameter dsh, that the set calculation replaced: the document holds what the
// calculation used, the project file keeps what was typed, and the next calculation starts again
// from what was typed, so that it forms and names the replacement again. Held until the user sets
// the field (TakeTypedInput), whatever number it holds then: the value set takes its place.
struct ReplacedValue {
  Real typed = 0;
  bool held = false;
  friend bool operator==(const ReplacedValue&, const ReplacedValue&) = default;
};
struct ReplacedTypedValues {
  MemberArray<ReplacedValue> di{};
  MemberArray<ReplacedValue> bcha{};
  MemberArray<ReplacedValue> dshMember{};
  MeshArray<ReplacedValue> dsh{};
  friend bool operator==(const ReplacedTypedValues&, const ReplacedTypedValues&) = default;
};

// Puts what was typed back into a copy of the set's record (or the document's own), where the
// replacement is still held.
void PutBackTypedValues(const ReplacedTypedValues& replaced, qir1type* g);

// Inputs left for the calculation to form (0; a face width also below 0) that the last set
// calculation formed and wrote into the set: a rim from its bore, a pinion or member shaft from the
// root circle, the ring's rim and bore from its root and tooth depth, a face width from the module,
// the teeth spanned, the roughness and density defaults, the chamfer angle of the tool, the bearing
// distance, the ring's cutter, a bearing row's smallest load. The document holds the formed value,
// which the forms, reports and drawings show; the project file keeps the empty input, and the next
// calculation forms the value again from what it follows, as long as the value is held: who set
// the field decides, not the number it holds. Only an act of the user's ends the hold (a value
// typed or emptied in a form, a "<" proposal or a table pick taken: TakeTypedInput); the value set
// then takes its place, even one equal to the formed value. `typed` is the empty input; for the
// offset s, which DIN 3990 clears where it forms the bearing span l, the offset typed.
// Which fields these are, and how each is formed, is said once: ForEachFormableInput.
struct FormedInputValues {
  MemberArray<ReplacedValue> di{}, dB{}, dshMember{}, b{}, RzZ{}, RzY{}, rho{}, alkP0{}, k{};
  MeshArray<ReplacedValue> dsh{}, l1{}, s1{};
  ReplacedValue CutterToothCount{}, CutterProfileShift{};
  std::array<ReplacedValue, 3> FrMin{};  // [1..2] of the planet bearing rows
  friend bool operator==(const FormedInputValues&, const FormedInputValues&) = default;
};

// When the set calculation takes a formable input's value as formed by it.
enum class FormedWhen : uint8_t {
  Empty,            // the input was 0 and the calculation wrote another value
  EmptyOrNegative,  // the same, or the input was below 0 (a face width: the default width)
  WithBearingSpan,  // the offset s DIN 3990 changed where it formed the bearing span l before it
  WithCutterCount,  // the ring cutter's profile shift, formed (whatever it held) with its tooth
                    // count before it, and left empty or typed with it
};

// Where the formable inputs stand: the set's record, the pair record with the ring's cutter, the
// two planet bearing rows' smallest loads ([1..2]); each may be null (a copy of only some records).
struct FormableInputRecords {
  qir1type* set = nullptr;
  PairWorkRecord* work = nullptr;
  std::array<Real*, 3> frMin{};
};

// The table of the formable inputs: visit(when, field, values...) for each, field the input's
// address (Real* or int32_t*, null where its record is not given) and values its ReplacedValue in
// each of the records given. A row of kind WithBearingSpan or WithCutterCount comes right after
// the row it goes with.
template <class Visit, class... Records>
void ForEachFormableInput(const FormableInputRecords& at, Visit&& visit, Records&... records) {
  auto member = [&](auto qir1type::*fields, MemberArray<ReplacedValue> FormedInputValues::*places,
                    size_t k, FormedWhen when) {
    using Field = std::remove_reference_t<decltype((std::declval<qir1type&>().*fields)[k])>;
    visit(when, at.set != nullptr ? &(at.set->*fields)[k] : static_cast<Field*>(nullptr),
          (records.*places)[k]...);
  };
  auto mesh = [&](MeshArray<Real> qir1type::*fields, MeshArray<ReplacedValue> FormedInputValues::*places,
                  size_t m, FormedWhen when) {
    visit(when, at.set != nullptr ? &(at.set->*fields)[m] : static_cast<Real*>(nullptr),
          (records.*places)[m]...);
  };
  for (size_t k = 1; k <= 5; ++k) {
    member(&qir1type::di, &FormedInputValues::di, k, FormedWhen::Empty);
    member(&qir1type::dB, &FormedInputValues::dB, k, FormedWhen::Empty);
    member(&qir1type::dshMember, &FormedInputValues::dshMember, k, FormedWhen::Empty);
    member(&qir1type::b, &FormedInputValues::b, k, FormedWhen::EmptyOrNegative);
    member(&qir1type::RzZ, &FormedInputValues::RzZ, k, FormedWhen::Empty);
    member(&qir1type::RzY, &FormedInputValues::RzY, k, FormedWhen::Empty);
    member(&qir1type::rho, &FormedInputValues::rho, k, FormedWhen::Empty);
    member(&qir1type::alkP0, &FormedInputValues::alkP0, k, FormedWhen::Empty);
    member(&qir1type::k, &FormedInputValues::k, k, FormedWhen::Empty);
  }
  for (size_t m = 1; m <= 4; ++m) {
    mesh(&qir1type::dsh, &FormedInputValues::dsh, m, FormedWhen::Empty);
    mesh(&qir1type::l1, &FormedInputValues::l1, m, FormedWhen::Empty);
    mesh(&qir1type::s1, &FormedInputValues::s1, m, FormedWhen::WithBearingSpan);
  }
  visit(FormedWhen::Empty, at.work != nullptr ? &at.work->CutterToothCount : nullptr,
        records.CutterToothCount...);
  visit(FormedWhen::WithCutterCount, at.work != nullptr ? &at.work->CutterProfileShift : nullptr,
        records.CutterProfileShift...);
  for (size_t row = 1; row <= 2; ++row) visit(FormedWhen::Empty, at.frMin[row], records.FrMin[row]...);
}

// Puts the empty inputs back into the records given (copies of the set's, or the document's own)
// where the formed values are still held.
void PutBackFormedValues(const FormedInputValues& formed, const FormableInputRecords& at);

// The set's application factors KAF and KAH while the pair record holds those a look at one mesh
// formed from that mesh's load spectrum: the views of the mesh show the mesh's own, while the next
// calculation starts from the set's and a save writes them, so that a look changes no answer,
// the calculation after a switch of the factors' source to typed included.
struct HeldSetFactors {
  bool held = false;
  Real KAF = 0;
  Real KAH = 0;
  friend bool operator==(const HeldSetFactors&, const HeldSetFactors&) = default;
};

// Puts the set's application factors back into a pair record (a copy, or the document's own) where
// a look holds them.
void PutBackSetFactors(const HeldSetFactors& held, PairOperatingRecord* o);

// BearingRowFailed of a row that is not rated because the set carries no load, or because its
// planet carries none (idle in the set's drive: no tooth force, no centrifugal force, no axial load).
inline constexpr uint8_t kBearingRowAtRest = 2;
inline constexpr uint8_t kBearingRowIdle = 3;

struct Document : foundation::CalcState {
  GearSetDataRecord GearSetData;
  qir1type GearSet;
  PairWorkRecord PairWorkData;
  PairOperatingRecord PairOperatingData;
  PairDrawingTextsRecord PairDrawingTexts;
  QIRLIFE_Record LifeRecord;
  View3DDefaultsRecord View3DDefaults;
  PlanetBearingBlock PlanetBearingData;
  QIRWST_Record MaterialRecord;
  Q1TOOLX_Record ToolProfileRecord;
  HardnessConversionDataRecord HardnessConversionData;
  std::vector<LoadedValueNote> LoadedValueNotes;  // of the project file loaded last
  // [1..2]: the rating of that bearing row stopped (a "Fatal" message of the row), or
  // kBearingRowAtRest (the set carries no load, T in = 0), or kBearingRowIdle (its planet carries
  // none): its results are not figures of this calculation.
  std::array<uint8_t, 3> BearingRowFailed{};
  // The typed values the last set calculation replaced.
  ReplacedTypedValues TypedValuesReplaced;
  // The empty inputs the last set calculation formed.
  FormedInputValues FormedValues;
  // The set's application factors a look replaced in the pair record (TakePairRecords).
  HeldSetFactors SetFactors;
  // Field by field: two calculations of the same set give equal documents.
  friend bool operator==(const Document&, const Document&) = default;
};

// The formable inputs of the document itself.
FormableInputRecords FormableInputsOf(Document* doc);

// PutBackFormedValues on the document itself.
void PutBackFormedValues(Document* doc);

// The program formed the value field (the address of one of doc's formable inputs) holds where the
// input was empty (0; a face width also below 0): it holds it as the set calculation holds what it
// forms, so that the next calculation forms it again and a save keeps the input empty.
void HoldFormedInput(Document* doc, const void* field, Real empty);

// A form stored into field (the address of one of doc's inputs) what the user typed there, the
// value shown included, or emptied (0), or a value the user took from a "<" proposal or a table
// pick: the value is the user's, not what a calculation formed or replaced, so that neither the
// calculation nor a save puts the empty or earlier typed input back in its place. An emptied
// input is formed by the next calculation from what it follows. A field that is no formable input
// is left alone.
void TakeTypedInput(Document* doc, const void* field);

// The program's document (the foundation's ProgramDocument, seen whole).
Document& ProgramDocument();

// Takes the pair records of a copy a mesh was calculated on alone (a view or printout of that
// mesh): the forms and drawings go on with the mesh, while the set's records, its messages and its
// flags stay as the set calculation left them. Where the copy's mesh formed its application
// factors from its load spectrum, the set's own are held (SetFactors) until the next calculation.
void TakePairRecords(const Document& copy);
// The same into another document than the current one.
void TakePairRecords(const Document& copy, Document* into);

// The thread's current document (the program's unless a scope names another).
inline Document& Doc() {
  if (foundation::CalcState* current = foundation::detail::CurrentDocumentPointer;
      current != nullptr) {
    return static_cast<Document&>(*current);
  }
  if (foundation::CalcState* program =
          foundation::detail::ProgramDocumentPointer.load(std::memory_order_acquire);
      program != nullptr) {
    return static_cast<Document&>(*program);
  }
  return ProgramDocument();
}

// Makes a document current for the scope's life (see foundation::CurrentDocumentScope).
class DocumentScope {
 public:
  explicit DocumentScope(Document& document) : scope_(document) {}

 private:
  foundation::CurrentDocumentScope scope_;
};

}  // namespace qir8::kernel
