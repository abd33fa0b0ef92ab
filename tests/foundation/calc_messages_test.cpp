#include "foundation/calc_messages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/calc_state.h"
#include "foundation/numeric.h"
#include "fresh_state.h"

namespace qir8::foundation {
namespace {

using CalcMessagesTest = FreshState;

// The stored text is the prefix of the severity and spelling, then the text as given; the
// severity is stored beside it.
TEST_F(CalcMessagesTest, PrefixComesFromTheSeverity) {
  struct Case {
    MessageSeverity severity;
    PrefixSpelling spelling;
    const char* stored;
  };
  const Case cases[] = {
      {MessageSeverity::Note, PrefixSpelling::Standard, "x = 0 !"},
      {MessageSeverity::Warning, PrefixSpelling::Standard, "Warning: x = 0 !"},
      {MessageSeverity::Error, PrefixSpelling::Standard, "Error  : x = 0 !"},
      {MessageSeverity::Fatal, PrefixSpelling::Standard, "Fatal  : x = 0 !"},
      {MessageSeverity::Note, PrefixSpelling::Short, "x = 0 !"},
      {MessageSeverity::Warning, PrefixSpelling::Short, "Warning: x = 0 !"},
      {MessageSeverity::Error, PrefixSpelling::Short, "Error: x = 0 !"},
      {MessageSeverity::Fatal, PrefixSpelling::Short, "Fatal: x = 0 !"},
      {MessageSeverity::Warning, PrefixSpelling::Spaced, "Warning: x = 0 !"},
      {MessageSeverity::Error, PrefixSpelling::Spaced, "Error : x = 0 !"},
      {MessageSeverity::Fatal, PrefixSpelling::Spaced, "Fatal  : x = 0 !"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    ClearCalcMessages();
    AddCalcMessage(c.severity, "x = 0 !", c.spelling);
    ASSERT_EQ(CurrentCalc().CalcMessageList.Count, 1);
    EXPECT_EQ(CurrentCalc().CalcMessageList.Texts[1], c.stored);
    EXPECT_EQ(CurrentCalc().CalcMessageList.Severities[1], c.severity);
    EXPECT_EQ(std::string(MessagePrefix(c.severity, c.spelling)) + "x = 0 !", c.stored);
  }
}

// A reader asks the severity, not the text: a fatal message in the short spelling is fatal, a
// note whose text happens to read like a fatal message is not.
TEST_F(CalcMessagesTest, FatalIsKnownByItsSeverityNotByItsText) {
  AddCalcMessage(MessageSeverity::Fatal, "q = 0 !", PrefixSpelling::Short);
  AddCalcMessage(MessageSeverity::Note, "Fatal  : looks fatal");
  AddCalcMessage(MessageSeverity::Warning, "Fatal  : a warning");
  ASSERT_EQ(CurrentCalc().CalcMessageList.Count, 3);
  EXPECT_EQ(CurrentCalc().CalcMessageList.Texts[1], "Fatal: q = 0 !");
  EXPECT_EQ(CurrentCalc().CalcMessageList.Severities[1], MessageSeverity::Fatal);
  EXPECT_EQ(CurrentCalc().CalcMessageList.Severities[2], MessageSeverity::Note);
  EXPECT_EQ(CurrentCalc().CalcMessageList.Texts[3], "Warning: Fatal  : a warning");
  EXPECT_EQ(CurrentCalc().CalcMessageList.Severities[3], MessageSeverity::Warning);
}

// The guarded maths report with the severity of their context; a bare context is an error: every
// message of the list carries its class.
TEST_F(CalcMessagesTest, GuardedMathsReportTheSeverityOfTheirContext) {
  SqrtChecked({MessageSeverity::Error, "ZE"}, -1);
  PowerChecked("KFbeta", -2, 0.5L);
  DivideChecked({MessageSeverity::Fatal, "q"}, 1, 0);
  ArcCosTolerant("Fatal  : db > da", 2);
  ASSERT_EQ(CurrentCalc().CalcMessageList.Count, 4);
  EXPECT_EQ(CurrentCalc().CalcMessageList.Texts[1], "Error  : ZE (sqrt)");
  EXPECT_EQ(CurrentCalc().CalcMessageList.Severities[1], MessageSeverity::Error);
  EXPECT_EQ(CurrentCalc().CalcMessageList.Texts[2], "Error  : KFbeta (pow)");
  EXPECT_EQ(CurrentCalc().CalcMessageList.Severities[2], MessageSeverity::Error);
  EXPECT_EQ(CurrentCalc().CalcMessageList.Texts[3], "Fatal  : q (div)");
  EXPECT_EQ(CurrentCalc().CalcMessageList.Severities[3], MessageSeverity::Fatal);
  // The context is a part of the arc function's error, whatever it says.
  EXPECT_EQ(CurrentCalc().CalcMessageList.Texts[4], "Error  : Fatal  : db > da arccos(2)");
  EXPECT_EQ(CurrentCalc().CalcMessageList.Severities[4], MessageSeverity::Error);
}

TEST_F(CalcMessagesTest, DuplicatesStandOnceButCaseAndBlanksDiffer) {
  AddCalcMessage(MessageSeverity::Warning, "x !");
  AddCalcMessage(MessageSeverity::Warning, "x !");
  EXPECT_EQ(CurrentCalc().CalcMessageList.Count, 1);
  AddCalcMessage(MessageSeverity::Note, "warning: x !");
  AddCalcMessage(MessageSeverity::Warning, "x ! ");
  EXPECT_EQ(CurrentCalc().CalcMessageList.Count, 3);
  // The same text stands once, with the severity it came with first.
  AddCalcMessage(MessageSeverity::Note, "Warning: x !");
  EXPECT_EQ(CurrentCalc().CalcMessageList.Count, 3);
  EXPECT_EQ(CurrentCalc().CalcMessageList.Severities[1], MessageSeverity::Warning);
}

TEST_F(CalcMessagesTest, KeepsTheFirstTwelve) {
  for (int i = 1; i <= 13; ++i) AddCalcMessage(MessageSeverity::Note, "m" + std::to_string(i));
  EXPECT_EQ(CurrentCalc().CalcMessageList.Count, 12);
  for (int i = 1; i <= 12; ++i) EXPECT_EQ(CurrentCalc().CalcMessageList.Texts[i], "m" + std::to_string(i));
  AddCalcMessage(MessageSeverity::Note, "m5");
  EXPECT_EQ(CurrentCalc().CalcMessageList.Count, 12);
  EXPECT_EQ(CurrentCalc().CalcMessageList.Texts[12], "m12");
}

// A full list gives way to a text that weighs more than its lightest: the latest of the lightest
// texts is taken out, the others keep their order and the new text stands last. A fatal message is
// never crowded out by warnings or notes reported before it.
TEST_F(CalcMessagesTest, AFullListGivesWayToAHeavierText) {
  using S = MessageSeverity;
  struct Case {
    const char* name;
    S first[12];  // severities of w1..w12
    S added;
    int removed;  // 0: the new text is dropped
  };
  const S N = S::Note, W = S::Warning, E = S::Error, F = S::Fatal;
  const Case cases[] = {
      {"fatal after twelve warnings", {W, W, W, W, W, W, W, W, W, W, W, W}, F, 12},
      {"fatal takes the latest note", {W, N, W, N, W, W, W, W, W, W, W, W}, F, 4},
      {"error takes a warning", {F, E, W, E, E, E, E, W, E, E, E, E}, E, 8},
      {"warning after twelve warnings", {W, W, W, W, W, W, W, W, W, W, W, W}, W, 0},
      {"error after errors and fatals", {E, F, E, E, E, E, E, E, E, E, E, F}, E, 0},
      {"fatal after twelve fatals", {F, F, F, F, F, F, F, F, F, F, F, F}, F, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearCalcMessages();
    for (int i = 1; i <= 12; ++i) AddCalcMessage(c.first[i - 1], "w" + std::to_string(i));
    AddCalcMessage(c.added, "new");
    const auto& list = CurrentCalc().CalcMessageList;
    ASSERT_EQ(list.Count, 12);
    std::vector<std::string> expected;
    for (int i = 1; i <= 12; ++i) {
      if (i != c.removed) expected.push_back(std::string(MessagePrefix(c.first[i - 1])) + "w" + std::to_string(i));
    }
    if (c.removed != 0) expected.push_back(std::string(MessagePrefix(c.added)) + "new");
    for (int i = 1; i <= 12; ++i) EXPECT_EQ(list.Texts[i], expected[static_cast<size_t>(i - 1)]) << i;
    if (c.removed != 0) {
      EXPECT_EQ(list.Severities[12], c.added);
    }
  }
}

TEST_F(CalcMessagesTest, AddNeverSetsFlagsResetClearsBoth) {
  AddCalcMessage(MessageSeverity::Fatal, "z = 0 !");
  EXPECT_EQ(CurrentCalc().FatalFlag, 0);
  CurrentCalc().FatalFlag = 1;
  CurrentCalc().AbortFlag = 1;
  ResetCalcMessages();
  EXPECT_EQ(CurrentCalc().CalcMessageList.Count, 0);
  EXPECT_EQ(CurrentCalc().FatalFlag, 0);
  EXPECT_EQ(CurrentCalc().AbortFlag, 0);
  // The leftover text beyond Count does not block the same text.
  EXPECT_EQ(CurrentCalc().CalcMessageList.Texts[1], "Fatal  : z = 0 !");
  AddCalcMessage(MessageSeverity::Fatal, "z = 0 !");
  EXPECT_EQ(CurrentCalc().CalcMessageList.Count, 1);
}

TEST_F(CalcMessagesTest, ClearErasesTextsAndSeverities) {
  AddCalcMessage(MessageSeverity::Error, "a");
  ClearCalcMessages();
  EXPECT_EQ(CurrentCalc().CalcMessageList.Count, 0);
  EXPECT_TRUE(CurrentCalc().CalcMessageList.Texts[1].empty());
  EXPECT_EQ(CurrentCalc().CalcMessageList.Severities[1], MessageSeverity::Note);
}

}  // namespace
}  // namespace qir8::foundation
