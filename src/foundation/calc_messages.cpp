#include "foundation/calc_messages.h"

#include <algorithm>
#include <iterator>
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

int CalcMessageWeight(MessageSeverity severity, std::string_view text) {
  switch (severity) {
    case MessageSeverity::Note:
      return 0;
    case MessageSeverity::Warning: {
      // A safety factor below 1 is the warning a user must not miss: gears and bearings that
      // fail before their life, a load spectrum beyond a gear's load curve.
      static constexpr std::string_view kSafetyBelowOne[] = {"SH<1",    "SF<1",    "S0<1",       "S<1",
                                                             "D F > 1", "D H > 1", "D F static", "D H static"};
      if (text.starts_with(MessagePrefix(MessageSeverity::Warning)))
        text.remove_prefix(MessagePrefix(MessageSeverity::Warning).size());
      // Each of them starts with D or S: the other warnings are told apart by their first letter.
      static_assert(std::all_of(std::begin(kSafetyBelowOne), std::end(kSafetyBelowOne),
                                [](std::string_view s) { return s.front() == 'D' || s.front() == 'S'; }));
      if (text.empty() || (text.front() != 'D' && text.front() != 'S')) return 1;
      for (std::string_view safety : kSafetyBelowOne)
        if (text.starts_with(safety)) return 2;
      return 1;
    }
    case MessageSeverity::Error:
      return 3;
    case MessageSeverity::Fatal:
      return 4;
  }
  return 0;
}

namespace {

// Appends prefix + text with its severity unless the list holds that text (see AddCalcMessage).
void AppendCalcMessage(MessageSeverity severity, std::string_view prefix, std::string_view text) {
  auto& list = CurrentCalc().CalcMessageList;
  // Compared without building the stored text first: a repeated message costs no allocation.
  for (int i = 1; i <= list.Count; ++i) {
    const std::string& listed = list.Texts[i];
    if (listed.size() == prefix.size() + text.size() && listed.starts_with(prefix) &&
        std::string_view(listed).substr(prefix.size()) == text)
      return;
  }
  if (list.Count >= kMaxCalcMessages) {
    // A full list keeps what it holds, unless the new text weighs more than one of its texts: then
    // the latest of the lightest gives way, so that no text is crowded out by lighter ones.
    ++list.LeftOut;
    const int weight = CalcMessageWeight(severity, text);
    int lightest = 0, lightestWeight = weight;
    for (int i = 1; i <= list.Count; ++i) {
      const int w = CalcMessageWeight(list.Severities[i], list.Texts[i]);
      if (w < weight && (lightest == 0 || w <= lightestWeight)) {
        lightest = i;
        lightestWeight = w;
      }
    }
    if (lightest == 0) return;
    std::rotate(list.Texts.begin() + lightest, list.Texts.begin() + lightest + 1,
                list.Texts.begin() + list.Count + 1);
    std::rotate(list.Severities.begin() + lightest, list.Severities.begin() + lightest + 1,
                list.Severities.begin() + list.Count + 1);
    --list.Count;
  }
  ++list.Count;
  std::string& slot = list.Texts[list.Count];
  slot.assign(prefix);  // a leftover's buffer is reused
  slot.append(text);
  list.Severities[list.Count] = severity;
}

}  // namespace

void AddCalcMessage(MessageSeverity severity, std::string_view text, PrefixSpelling spelling) {
  AppendCalcMessage(severity, MessagePrefix(severity, spelling), text);
}

void KeepCalcMessage(MessageSeverity severity, std::string_view stored) {
  AppendCalcMessage(severity, "", stored);
}

void OrderCalcMessages() {
  auto& list = CurrentCalc().CalcMessageList;
  std::array<int8_t, kMaxCalcMessages + 1> weights{};
  bool ordered = true;
  for (int i = 1; i <= list.Count; ++i) {
    weights[i] = static_cast<int8_t>(CalcMessageWeight(list.Severities[i], list.Texts[i]));
    ordered = ordered && (i == 1 || weights[i] <= weights[i - 1]);
  }
  if (ordered) return;
  // Insertion sort, stable: each text moves ahead of the lighter texts before it.
  for (int i = 2; i <= list.Count; ++i) {
    if (weights[i] <= weights[i - 1]) continue;
    int j = i - 1;
    while (j > 1 && weights[j - 1] < weights[i]) --j;
    std::rotate(list.Texts.begin() + j, list.Texts.begin() + i, list.Texts.begin() + i + 1);
    std::rotate(list.Severities.begin() + j, list.Severities.begin() + i, list.Severities.begin() + i + 1);
    std::rotate(weights.begin() + j, weights.begin() + i, weights.begin() + i + 1);
  }
}

void ResetCalcMessages() {
  CurrentCalc().CalcMessageList.Count = 0;
  CurrentCalc().CalcMessageList.LeftOut = 0;
  CurrentCalc().FatalFlag = 0;
  CurrentCalc().AbortFlag = 0;
}

void ClearCalcMessages() {
  CurrentCalc().CalcMessageList.Count = 0;
  CurrentCalc().CalcMessageList.LeftOut = 0;
  for (auto& text : CurrentCalc().CalcMessageList.Texts) text.clear();
  CurrentCalc().CalcMessageList.Severities.fill(MessageSeverity::Note);
}

std::string MoreCalcMessagesText(int shown) {
  const auto& list = CurrentCalc().CalcMessageList;
  const int more = std::max(0, list.Count - std::max(0, shown)) + list.LeftOut;
  if (more == 0) return "";
  return "+ " + std::to_string(more) + (more == 1 ? " more message" : " more messages");
}

}  // namespace qir8::foundation
