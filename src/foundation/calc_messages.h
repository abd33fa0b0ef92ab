// The calculation message list: at most 12 texts that a calculation reports (fatal conditions,
// errors, warnings, notes), each stored with its severity. Duplicates stand once; a 13th and later
// new text is dropped unless it weighs more than a text listed, which then gives way. The list
// never sets a flag: a caller that reports a fatal condition sets the current document's FatalFlag
// itself.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace qir8::foundation {

inline constexpr int kMaxCalcMessages = 12;

// What a message says about the results. A note is a remark without a prefix; a warning marks a
// value outside its recommended range; an error a check that failed or a value the calculation
// had to replace; a fatal message an input the calculation cannot go on with.
enum class MessageSeverity : uint8_t { Note, Warning, Error, Fatal };

// How the prefix of a message is spelled. The standard prefixes have nine characters
// ("Warning: ", "Error  : ", "Fatal  : "). Some messages of the strength checks and of the guarded
// maths have always been written with a shorter one ("Error: ", "Fatal: ", "Error : "); the cause
// and remedy file is keyed on the first 14 characters of the stored text, so they keep it.
enum class PrefixSpelling : uint8_t {
  Standard,
  Short,   // "Error: ", "Fatal: "
  Spaced,  // "Error : "
};

// The prefix of a message of this severity: "" for a note; a warning is "Warning: " in every
// spelling. This is the one place where the prefixes are made.
std::string_view MessagePrefix(MessageSeverity severity,
                               PrefixSpelling spelling = PrefixSpelling::Standard);

// The message a guarded routine reports when it has to replace a value: its severity and its
// text without prefix. A bare text is an error (a value the calculation had to replace); a table or
// a constant may hold a whole context.
struct MessageContext {
  constexpr MessageContext(const char* bare) : text(bare) {}  // NOLINT: a bare text is an error
  constexpr MessageContext(std::string_view bare) : text(bare) {}  // NOLINT
  constexpr MessageContext(MessageSeverity s, std::string_view t) : severity(s), text(t) {}
  MessageSeverity severity = MessageSeverity::Error;
  std::string_view text;
};

struct CalcMessageListRecord {
  uint16_t Count = 0;                                   // 0..12 valid texts
  std::array<std::string, kMaxCalcMessages + 1> Texts;  // [1..Count] valid, prefix included; slot 0 unused
  std::array<MessageSeverity, kMaxCalcMessages + 1> Severities{};  // of Texts[1..Count]
  friend bool operator==(const CalcMessageListRecord&, const CalcMessageListRecord&) = default;
};

// Appends MessagePrefix(severity, spelling) + text unless an equal text (exact, case-sensitive)
// is among 1..Count; text is given without its prefix. A full list drops the new text, unless it
// weighs more (Fatal > Error > Warning > Note) than the lightest text listed: the latest of the
// lightest texts is then taken out and the new one appended.
void AddCalcMessage(MessageSeverity severity, std::string_view text,
                    PrefixSpelling spelling = PrefixSpelling::Standard);
// Count := 0 and clears the current document's FatalFlag and AbortFlag; texts stay as leftovers.
void ResetCalcMessages();
// Count := 0 and all twelve texts erased (program start).
void ClearCalcMessages();

}  // namespace qir8::foundation
