/*
 * Checks the program-wide settings as the fixture hands them over, and again after
 * ResetProgramSettings has undone changes to them. Both tests read and write the shared
 * ProgramState, WinConfig and current calculation directly, so a changed start value has to be
 * changed here as well.
 */
#include "foundation/program_state.h"

#include <gtest/gtest.h>

#include "fresh_state.h"

namespace qir8::foundation {
namespace {

using ProgramStateTest = FreshState;

TEST_F(ProgramStateTest, StartValuesBeforeConfigurationIsRead) {
  EXPECT_EQ(ProgramState.DecimalsSetting, 3);
  EXPECT_EQ(WinConfig.UnitSystem, 0);
  EXPECT_EQ(WinConfig.DateFormatCode, 3);
  EXPECT_EQ(WinConfig.AngleFormat, 1);
  EXPECT_EQ(WinConfig.DialogScalePercent, 102);
  // Unset item texts are 65 blanks, not empty strings, so a test for empty() does not find them.
  EXPECT_EQ(ProgramState.ItemText[1], std::string(65, ' '));
  EXPECT_EQ(ProgramState.ItemText[135], std::string(65, ' '));
  EXPECT_EQ(ProgramState.LineSlots.size(), 6u);
  EXPECT_EQ(ProgramState.LineSlots[5], std::string(64, ' '));
  for (int i = 1; i <= 3; ++i) EXPECT_TRUE(foundation::CurrentProject().CommentLines[i].empty());
  EXPECT_EQ(ProgramState.ProgramTitle, "V E L D R A N    -    Software");
  EXPECT_EQ(ProgramState.ErrorBoxSwitch, 1);
  EXPECT_EQ(ProgramState.LastKeyChar, '0');
  EXPECT_EQ(ProgramState.RotateHardcopy, 'J');
  EXPECT_EQ(WinConfig.TextConversionMode, 2);
  // The literal is split before the C because a hex escape takes in every hex digit that follows,
  // so \xF8C would be read as one number.
  EXPECT_EQ(WinConfig.UnitSystemNames[3], "metric (mm, N, N/mm\xFD, Nmm, \xF8" "C)");
  EXPECT_FALSE(ProgramState.StartDir.empty());
  EXPECT_EQ(WinConfig.ConfigDir, ProgramState.StartDir);
}

TEST_F(ProgramStateTest, ResetRestoresStartValuesAndClosesTheDataFile) {
  CurrentCalc().AbortFlag = 1;
  ProgramState.DecimalsSetting = 6;
  ProgramState.ItemText[7] = "x";
  // Grown from 6 to 9, so the reset has to cut the list back and not merely refill it.
  ProgramState.LineSlots.resize(9);
  WinConfig.UnitSystem = 1;
  WinConfig.RecentFileList[1] = "a.qr8";
  // Gives the reset a data file to close without leaving one on disk.
  ProgramState.DataTextFile.CreateDirect("/dev/null");
  ResetProgramSettings();
  EXPECT_EQ(CurrentCalc().AbortFlag, 0);
  EXPECT_EQ(ProgramState.DecimalsSetting, 3);
  EXPECT_EQ(ProgramState.ItemText[7], std::string(65, ' '));
  EXPECT_EQ(ProgramState.LineSlots.size(), 6u);
  EXPECT_EQ(WinConfig.UnitSystem, 0);
  EXPECT_TRUE(WinConfig.RecentFileList[1].empty());
  EXPECT_FALSE(ProgramState.DataTextFile.IsOpen());
}

}  // namespace
}  // namespace qir8::foundation
