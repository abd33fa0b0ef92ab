// The calculation message list: every text a calculation reports (fatal conditions, errors,
// warnings, notes), each stored with its severity. Duplicates stand once. Texts are kept in the
// order they came; OrderCalcMessages puts the heaviest first (see there), and every reader that
// shows the list does so before it reads. The list never sets a flag: a caller that reports a
// fatal condition sets the current document's FatalFlag itself.
//
// A calculation gives some tens of texts at most; the list holds up to kMaxCalcMessages only as
// a bound against a runaway of distinct texts (an iteration naming its values). A full list takes
// a new text only in place of a lighter one and counts every text it left out, so that no text is
// left out while a lighter one stands, and a reader can say how many more there were.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace qir8::foundation {

inline constexpr int kMaxCalcMessages = 100;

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
  uint16_t Count = 0;                                   // 0..kMaxCalcMessages valid texts
  std::array<std::string, kMaxCalcMessages + 1> Texts;  // [1..Count] valid, prefix included; slot 0 unused
  std::array<MessageSeverity, kMaxCalcMessages + 1> Severities{};  // of Texts[1..Count]
  uint16_t LeftOut = 0;  // distinct texts a full list did not keep since the last reset
  friend bool operator==(const CalcMessageListRecord&, const CalcMessageListRecord&) = default;
};

// How much a message weighs, the heaviest first: a fatal message, an error, a warning of a safety
// factor below 1 ("SH<1", "SF<1", a bearing's "S0<1" and "S<1", a load spectrum's "D F > 1",
// "D H > 1", "D F static" and "D H static"), another warning, a note. The
// text is the stored one (prefix included) or the text without its prefix.
int CalcMessageWeight(MessageSeverity severity, std::string_view text);

// Appends MessagePrefix(severity, spelling) + text unless an equal text (exact, case-sensitive)
// is among 1..Count; text is given without its prefix. A full list takes the new text only when it
// weighs more (CalcMessageWeight) than the lightest text listed: the latest of the lightest texts
// is then taken out. Either way LeftOut counts one more.
void AddCalcMessage(MessageSeverity severity, std::string_view text,
                    PrefixSpelling spelling = PrefixSpelling::Standard);
// Appends a text as the list stores it (its prefix included) with its severity, as AddCalcMessage
// does: for a calculation that carries texts from one list into the next.
void KeepCalcMessage(MessageSeverity severity, std::string_view stored);
// Puts texts 1..Count in the order of their weight, the heaviest first; texts of one weight keep
// the order they came in. Idempotent and cheap on a list already in order.
void OrderCalcMessages();
// Count := 0, LeftOut := 0, and clears the current document's FatalFlag and AbortFlag; texts stay
// as leftovers.
void ResetCalcMessages();
// Count := 0, LeftOut := 0 and all texts erased (program start).
void ClearCalcMessages();

// "+ 3 more messages" for a table that shows only some of the list: how many texts it leaves
// unshown (shown of Count) and the list left out; empty when none.
std::string MoreCalcMessagesText(int shown);

}  // namespace qir8::foundation
