#include "foundation/calc_messages.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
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
  // The context names the arc function's step; a prefix it begins with is left out: one prefix a text.
  EXPECT_EQ(CurrentCalc().CalcMessageList.Texts[4], "Error  : db > da arccos(2)");
  EXPECT_EQ(CurrentCalc().CalcMessageList.Severities[4], MessageSeverity::Error);
  const struct {
    const char* context;
    const char* stored;
  } arcs[] = {
      {"Fatal  : db > da  (2)", "Error  : db > da  (2) arccos(-1.5)"},
      {"Error  : DmMess", "Error  : DmMess arccos(-1.5)"},
      {"Warning: ArcLimit", "Error  : ArcLimit arccos(-1.5)"},
      {"Error: x", "Error  : x arccos(-1.5)"},
      {"Fatal: y", "Error  : y arccos(-1.5)"},
      {"span measure !", "Error  : span measure ! arccos(-1.5)"},
      {"", "Error  :  arccos(-1.5)"},
  };
  for (const auto& arc : arcs) {
    SCOPED_TRACE(arc.context);
    ClearCalcMessages();
    ArcCosTolerant(arc.context, -1.5L);
    ASSERT_EQ(CurrentCalc().CalcMessageList.Count, 1);
    EXPECT_EQ(CurrentCalc().CalcMessageList.Texts[1], arc.stored);
  }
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

// Every distinct text a calculation gives stands, in the order it came: a calculation of a set
// gives some tens. A repeated one stands once.
TEST_F(CalcMessagesTest, KeepsEveryDistinctTextInItsOrder) {
  for (int i = 1; i <= 40; ++i) AddCalcMessage(MessageSeverity::Warning, "m" + std::to_string(i));
  AddCalcMessage(MessageSeverity::Warning, "m5");
  const auto& list = CurrentCalc().CalcMessageList;
  ASSERT_EQ(list.Count, 40);
  for (int i = 1; i <= 40; ++i) EXPECT_EQ(list.Texts[i], "Warning: m" + std::to_string(i));
  EXPECT_EQ(list.LeftOut, 0);
  EXPECT_EQ(MoreCalcMessagesText(40), "");
}

// Ordered, the heaviest stand first: fatal, error, a safety factor below 1 (of a gear or of a
// bearing), another warning, a note; texts of one weight keep the order they came in.
TEST_F(CalcMessagesTest, OrderPutsTheHeaviestFirstEachClassAsItCame) {
  using S = MessageSeverity;
  const std::pair<S, const char*> added[] = {
      {S::Warning, "w1"},      {S::Note, "n1"},          {S::Error, "e1"},
      {S::Warning, "SF<1 (2) (0.84) !"}, {S::Fatal, "f1"}, {S::Warning, "w2"},
      {S::Error, "e2"},        {S::Warning, "S0<1 bearing 1 (0.50) !"},
      {S::Fatal, "f2"},        {S::Note, "SH<1 looks like a safety"},
  };
  for (const auto& [severity, text] : added) AddCalcMessage(severity, text);
  OrderCalcMessages();
  const std::vector<std::string> expected = {
      "Fatal  : f1", "Fatal  : f2", "Error  : e1", "Error  : e2", "Warning: SF<1 (2) (0.84) !",
      "Warning: S0<1 bearing 1 (0.50) !", "Warning: w1", "Warning: w2", "n1", "SH<1 looks like a safety"};
  const auto& list = CurrentCalc().CalcMessageList;
  ASSERT_EQ(list.Count, static_cast<int>(expected.size()));
  for (int i = 1; i <= list.Count; ++i) EXPECT_EQ(list.Texts[i], expected[static_cast<size_t>(i - 1)]) << i;
  EXPECT_EQ(list.Severities[1], MessageSeverity::Fatal);
  EXPECT_EQ(list.Severities[10], MessageSeverity::Note);
  // Ordered again, nothing moves.
  const CalcMessageListRecord once = list;
  OrderCalcMessages();
  EXPECT_EQ(list, once);
}

// The weight: the class of the severity, a safety factor below 1 among the warnings ahead of the
// others, the text given with or without its prefix.
TEST_F(CalcMessagesTest, WeightFollowsTheSeverityAndASafetyBelowOne) {
  using S = MessageSeverity;
  EXPECT_GT(CalcMessageWeight(S::Fatal, "x"), CalcMessageWeight(S::Error, "x"));
  EXPECT_GT(CalcMessageWeight(S::Error, "x"), CalcMessageWeight(S::Warning, "SH<1 (1) (0.5) !"));
  EXPECT_EQ(CalcMessageWeight(S::Warning, "SH<1 (1) (0.5) !"), CalcMessageWeight(S::Warning, "Warning: SF<1 ("));
  EXPECT_EQ(CalcMessageWeight(S::Warning, "S<1 bearing 2 (0.9) !"), CalcMessageWeight(S::Warning, "SH<1"));
  // A load spectrum beyond a gear's load curve weighs as a safety below 1.
  EXPECT_EQ(CalcMessageWeight(S::Warning, "Warning: D F > 1 (0.82) ! (Si-Pi)"), CalcMessageWeight(S::Warning, "SH<1"));
  EXPECT_EQ(CalcMessageWeight(S::Warning, "D H > 1 (0.95) !"), CalcMessageWeight(S::Warning, "SH<1"));
  // A load step past the static limit breaks the tooth at once: as heavy.
  EXPECT_EQ(CalcMessageWeight(S::Warning, "Warning: D F static (step 1) ! (Si-Pi)"), CalcMessageWeight(S::Warning, "SH<1"));
  EXPECT_EQ(CalcMessageWeight(S::Warning, "D H static (step 2) !"), CalcMessageWeight(S::Warning, "SH<1"));
  EXPECT_GT(CalcMessageWeight(S::Warning, "SH<1"), CalcMessageWeight(S::Warning, "x"));
  EXPECT_GT(CalcMessageWeight(S::Warning, "x"), CalcMessageWeight(S::Note, "x"));
  EXPECT_EQ(CalcMessageWeight(S::Error, "SH<1"), CalcMessageWeight(S::Error, "x"));
}

// Beyond its bound (a runaway of distinct texts) a full list takes a new text only in place of a
// lighter one, the latest of the lightest; it counts every text it left out, and a table that shows
// fewer says how many more there are.
TEST_F(CalcMessagesTest, AFullListGivesWayOnlyToAHeavierTextAndCountsWhatItLeftOut) {
  using S = MessageSeverity;
  const int n = kMaxCalcMessages;
  auto fill = [&](S severity, int lightAt) {
    ClearCalcMessages();
    for (int i = 1; i <= n; ++i) AddCalcMessage(i == lightAt ? S::Note : severity, "t" + std::to_string(i));
  };
  const auto& list = CurrentCalc().CalcMessageList;
  fill(S::Warning, 0);
  AddCalcMessage(S::Warning, "new warning");
  EXPECT_EQ(list.Count, n);
  EXPECT_EQ(list.Texts[n], "Warning: t" + std::to_string(n));
  EXPECT_EQ(list.LeftOut, 1);
  AddCalcMessage(S::Warning, "SF<1 (1) (0.3) !");  // a safety below 1 weighs more than a warning
  EXPECT_EQ(list.Texts[n], "Warning: SF<1 (1) (0.3) !");
  EXPECT_EQ(list.Texts[n - 1], "Warning: t" + std::to_string(n - 1));
  AddCalcMessage(S::Fatal, "f");
  EXPECT_EQ(list.Texts[n], "Fatal  : f");
  EXPECT_EQ(list.Texts[n - 1], "Warning: SF<1 (1) (0.3) !");
  EXPECT_EQ(list.Count, n);
  EXPECT_EQ(list.LeftOut, 3);
  EXPECT_EQ(MoreCalcMessagesText(n), "+ 3 more messages");
  EXPECT_EQ(MoreCalcMessagesText(n - 10), "+ 13 more messages");
  // The lightest goes first, wherever it stands.
  fill(S::Error, 7);
  AddCalcMessage(S::Error, "e");
  EXPECT_EQ(list.Texts[7], "Error  : t8");
  EXPECT_EQ(list.Texts[n], "Error  : e");
  ResetCalcMessages();
  EXPECT_EQ(list.LeftOut, 0);
  EXPECT_EQ(MoreCalcMessagesText(0), "");
  AddCalcMessage(S::Note, "one");
  EXPECT_EQ(MoreCalcMessagesText(0), "+ 1 more message");
}

// A text carried from one list into another keeps its prefix and severity, and stands once.
TEST_F(CalcMessagesTest, KeptTextsStandAsStored) {
  AddCalcMessage(MessageSeverity::Fatal, "m red <=0 !", PrefixSpelling::Short);
  KeepCalcMessage(MessageSeverity::Fatal, "Fatal: m red <=0 !");
  KeepCalcMessage(MessageSeverity::Error, "Error  : xH !");
  const auto& list = CurrentCalc().CalcMessageList;
  ASSERT_EQ(list.Count, 2);
  EXPECT_EQ(list.Texts[2], "Error  : xH !");
  EXPECT_EQ(list.Severities[2], MessageSeverity::Error);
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
