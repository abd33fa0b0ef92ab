#include "foundation/calc_messages.h"

#include <utility>

#include "foundation/calc_state.h"

namespace qir8::foundation {

std::string_view MessagePrefix(MessageSeverity severity, PrefixSpelling spelling) {
  switch (severity) {
    case MessageSeverity::Note:
      return "";
    case MessageSeverity::Warning:
      return "Warning: ";
    case MessageSeverity::Error:
      if (spelling == PrefixSpelling::Short) return "Error: ";
      if (spelling == PrefixSpelling::Spaced) return "Error : ";
      return "Error  : ";
    case MessageSeverity::Fatal:
      // "Fatal : " was never written; a spaced fatal message has the standard prefix.
      return spelling == PrefixSpelling::Short ? "Fatal: " : "Fatal  : ";
  }
  return "";
}

void AddCalcMessage(MessageSeverity severity, std::string_view text, PrefixSpelling spelling) {
  std::string full(MessagePrefix(severity, spelling));
  full += text;
  auto& list = CurrentCalc().CalcMessageList;
  for (int i = 1; i <= list.Count; ++i)
    if (list.Texts[i] == full) return;
  if (list.Count >= kMaxCalcMessages) {
    // A full list keeps its first twelve, unless the new text weighs more than one of them: then
    // the latest of the lightest gives way, so that a fatal message or an error is never crowded
    // out by warnings and notes reported before it.
    int lightest = 0;
    for (int i = 1; i <= list.Count; ++i)
      if (lightest == 0 || list.Severities[i] <= list.Severities[lightest]) lightest = i;
    if (list.Severities[lightest] >= severity) return;
    for (int i = lightest; i < list.Count; ++i) {
      list.Texts[i] = std::move(list.Texts[i + 1]);
      list.Severities[i] = list.Severities[i + 1];
    }
    --list.Count;
  }
  ++list.Count;
  list.Texts[list.Count] = std::move(full);
  list.Severities[list.Count] = severity;
}

void ResetCalcMessages() {
  CurrentCalc().CalcMessageList.Count = 0;
  CurrentCalc().FatalFlag = 0;
  CurrentCalc().AbortFlag = 0;
}

void ClearCalcMessages() {
  CurrentCalc().CalcMessageList.Count = 0;
  for (auto& text : CurrentCalc().CalcMessageList.Texts) text.clear();
  CurrentCalc().CalcMessageList.Severities.fill(MessageSeverity::Note);
}

}  // namespace qir8::foundation
