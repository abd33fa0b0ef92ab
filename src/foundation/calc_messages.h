// The calculation message list: at most 12 texts that a calculation reports (fatal conditions,
// errors, warnings, notes). Duplicates stand once; the 13th and later new texts are dropped. The list
// never sets a flag: a caller that reports a fatal condition sets ProgramState.FatalFlag itself.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace qir8::foundation {

inline constexpr int kMaxCalcMessages = 12;

// Message prefixes (nine characters each).
inline constexpr const char* kFatalPrefix = "Fatal  : ";
inline constexpr const char* kErrorPrefix = "Error  : ";
inline constexpr const char* kWarningPrefix = "Warning: ";

struct CalcMessageListRecord {
  uint16_t Count = 0;                                 // 0..12 valid texts
  std::array<std::string, kMaxCalcMessages + 1> Texts;  // [1..Count] valid; slot 0 unused
};

extern CalcMessageListRecord CalcMessageList;

// Appends text unless an equal text (exact, case-sensitive) is among 1..Count or the list is full.
void AddCalcMessage(const std::string& text);
// Count := 0 and clears ProgramState.FatalFlag and ProgramState.AbortFlag; texts stay as leftovers.
void ResetCalcMessages();
// Count := 0 and all twelve texts erased (program start).
void ClearCalcMessages();

}  // namespace qir8::foundation
