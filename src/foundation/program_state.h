// The two program-wide settings records: ProgramState (identity, directories, the shared data file,
// dialog item texts, printing settings and the flag ErrorBoxSwitch; the calculation flags AbortFlag and
// FatalFlag belong to the current document, foundation/calc_state.h) and
// WinConfig (external programs, unit system, formats, scaling, language, drawing options). One
// instance each for the whole run, read and written in place by every area; GUI thread only.
//
// Arrays the program indexes from 1 (ItemText, LineSlots, RecentFileList) hold one
// unused slot 0, so that ItemText[1] .. ItemText[135] are the item texts. UnitSystemNames is indexed
// by the unit system 0..4.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/calc_state.h"
#include "foundation/data_file.h"

namespace qir8::foundation {

inline constexpr int kItemTextCount = 135;
inline constexpr int kLineSlotCount = 5;

struct ProgramStateRecord {
  ProgramStateRecord();

  std::array<std::string, kItemTextCount + 1> ItemText;  // [1..135], each 65 blanks at start
  // Lines of SplitText, [1..count]; starts with 5 slots of 64 blanks and grows when a text needs more.
  std::vector<std::string> LineSlots;
  std::string ProductName = "VELDRAN";
  std::string ShortName = "VELDRAN";
  std::string ProgramTitle = "V E L D R A N    -    Software";
  std::string DataFileExt = "EXT";
  std::string ProgramVersion = "1.0";
  std::string DataDir;                     // the current directory at start
  DataFile DataTextFile;                   // the one shared line-I/O file
  int32_t SpreadsheetFileCounter = 0;
  std::string CadDir;   // "CAD Directory"
  std::string DbfDir;   // "DBF Directory"
  std::string EdiDir;   // "EDI Directory"
  std::string PltDir;   // "PLT Directory"
  std::string TempDir;  // "temporary directory"
  uint16_t HelpLevel = 1;
  uint16_t TextPrinterPort = 1;
  uint16_t HardcopyPrinterPort = 1;
  uint16_t OutputChoice = 1;
  uint16_t PrinterType = 3;
  uint16_t PrintDensity = 1;
  uint16_t PrintDensityVertical = 1;
  char RotateHardcopy = 'J';
  int32_t DecimalsSetting = 3;  // fixed-point texts show (DecimalsSetting - 3) more decimals
  uint16_t PrintRuleMode = 1;
  int32_t LinesPerPage = 66;
  int32_t BrowseRecordNo = 1;
  uint8_t ErrorBoxSwitch = 1;
  int32_t GraphDriver = 0;
  int32_t GraphMode = 0;
  uint16_t GraphPixelsX = 0;
  uint16_t GraphPixelsY = 0;
  uint16_t MaxColorIndex = 16;
  uint8_t ColorGraphics = 1;
  char LastKeyChar = '0';
  char LastKeyCommand = '0';
  uint8_t PathInFileName = 0;
  uint8_t ArchiveFlag = 0;
  std::string StartDir;  // the current directory at start
  uint16_t WindowsPrintMode = 1;
};

struct WinConfigRecord {
  WinConfigRecord();

  uint16_t DatabaseMode = 1;
  std::string TableEditorPath = "dbfedit";
  std::string WordProcessorPath = "xdg-open";  // a bare name is looked up on PATH
  std::string BrowserPath = "xdg-open";
  std::string ConfigDir;       // the current directory at start
  std::string WorkingDir;      // the current directory at start
  std::string DefaultDataDir;  // the current directory at start
  uint8_t AskUserAtStart = 0;
  uint16_t DateFormatCode = 3;  // 1 DD.MM.YYYY, 2 MM/DD/YYYY, 3 YYYY-MM-DD, 4 DD/MM/YYYY, else Y/M/D
  int32_t HeaderSpaceLines = 0;
  uint16_t TextDevice = 1;
  uint8_t ShowTextDeviceDialog = 0;
  uint8_t SmallOnlineWindow = 0;
  uint8_t AskDiagramLimits = 0;
  int32_t DialogScalePercent = 102;
  uint16_t UnitSystem = 0;  // 0, 2, 3, 4 metric variants, 1 imperial
  uint16_t HeaderMode = 1;
  int32_t HelpPictureLeft = 1;
  int32_t HelpPictureTop = 1;
  int32_t BrowseGridRow = 1;
  int32_t BrowseGridCol = 1;
  uint16_t DrawingIndexStyle = 0;
  uint16_t TxtDecimalSign = 1;
  uint16_t SpreadsheetDecimalSign = 2;
  std::array<std::string, 5> RecentFileList;  // [1..4], most recent first
  int32_t RecentMenuIndex = 0;
  uint16_t TextConversionMode = 2;  // 1 as stored, 2 screen code page, 3 ASCII transliteration
  uint8_t BatchCadOutput = 0;
  uint16_t AsciiOnlyOption = 0;
  int32_t FontScalePercent = 100;
  uint16_t AngleFormat = 1;  // 1 decimal degrees, 2 degrees, minutes, seconds
  int32_t MenuLanguage = 0;
  int32_t QuickViewKind = 0;
  std::array<std::string, 5> UnitSystemNames;  // [0..4], OEM texts
  uint8_t SaveMenuLanguage = 0;
  int32_t TitleBlockKind = 2;  // the configuration's; the project's copy is in the document
  std::string ManualDir;
  int32_t Iso7200Border = 1;
  uint8_t MathMessagesOff = 0;  // the configuration's; the project's copy is in the document
  int32_t ScreenSizeCode = 1;
  int32_t DialogSizeCode = 1;
  int32_t TextWindowSizeCode = 1;
  uint8_t CopyDbfToTemp = 0;
};

extern ProgramStateRecord ProgramState;
extern WinConfigRecord WinConfig;

// Start routines: give every field its start value (StartDir and the directories that default to
// the current directory are taken anew). The open data file is closed.
void InitProgramState();
void InitWinConfig();
// Both start routines and an empty message list: the state of a fresh program start.
void ResetProgramSettings();
// Every global record of foundation to its start value: ResetProgramSettings, the English menu
// captions, the help number and the overwrite question.
void ResetFoundationRecords();

}  // namespace qir8::foundation
