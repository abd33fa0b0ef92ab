#include "drawings/documentation_commands.h"

#include <string>
#include <vector>

#include "foundation/codepage.h"
#include "foundation/generic_dialogs.h"
#include "foundation/number_text.h"
#include "foundation/program_state.h"
#include "foundation/text_helpers.h"
#include "foundation/user_dialogs.h"
#include "reports/report_engine.h"

namespace qir8::drawings {

using foundation::PadRight;
using foundation::ProgramState;
using foundation::CurrentCalc;

namespace {

bool RunForm(int form, int n) {
  const bool ok = foundation::Dialogs().DocumentationForm(form, n);
  CurrentCalc().AbortFlag = ok ? 0 : 1;
  return ok;
}

// The index of entry i in the protocol: numbers for style 1, lower-case letters for every other.
std::string ModificationIndex(int i) {
  return foundation::WinConfig.DrawingIndexStyle == 1 ? std::to_string(i)
                                                      : std::string(1, static_cast<char>('a' + i - 1));
}

}  // namespace

void EditModification(uint16_t n) {
  foundation::SetHelpNumber(3000);
  RunForm(kFormModification, n);
}

void ShowDrawingInfoDialog() {
  foundation::SetHelpNumber(3010);
  RunForm(kFormDrawingInfo, 0);
}

void ShowDocumentLinksDialog() {
  foundation::SetHelpNumber(2730);
  RunForm(kFormDocumentLinks, 0);
}

std::vector<std::string> ChangeProtocolLines() {
  const auto& info = foundation::CurrentProject().DrawingInfoData;
  std::vector<std::string> lines;
  lines.push_back("");
  lines.push_back("Drawing date: " + info.ComplDate + "     " + "Designed by" + ": " +
                  info.ComplName);
  if (!info.ReplacementFor.empty()) {
    lines.push_back("");
    lines.push_back("Replacement for: " + PadRight(info.ReplacementFor, 15));
  }
  if (!info.ReplacedBy.empty()) {
    lines.push_back("");
    lines.push_back("Replaced by: " + PadRight(info.ReplacedBy, 15));
  }
  lines.push_back("");
  lines.push_back(PadRight("Index", 6) + "  " + PadRight("Date", 10) + "   " +
                  PadRight("Compl.", 6) + "   " + PadRight("Modification", 20));
  lines.push_back(reports::ReportDoubleRule());
  const int count = std::min<int>(info.ModificationCount, project::kMaxModifications);
  for (int i = 1; i <= count; ++i) {
    const project::AendRecord& m = info.Modifications[i];
    const std::string index = ModificationIndex(i);
    lines.push_back("  " + index + "     " + PadRight(m.Date, 10) + "   " +
                    PadRight(m.Responsible, 6) + "   " + PadRight(m.Modification, 20));
    lines.push_back(" " + m.Description);
    lines.push_back(reports::ReportThinRule());
  }
  return lines;
}

void PrintChangeProtocol(uint16_t device) {
  reports::ReportSetHeader(ProgramState.ProductName + " V" + ProgramState.ProgramVersion,
                           "Protocol of changes", foundation::CurrentProject().CommentLines[1],
                           foundation::CurrentProject().CommentLines[2], foundation::CurrentProject().CommentLines[3], 0);
  reports::ReportOpen(device, foundation::CurrentProject().CurrentFileName + ".TXT");
  if (CurrentCalc().AbortFlag) return;
  reports::ReportRewrite();
  if (CurrentCalc().AbortFlag) {
    reports::ReportStop();
    return;
  }
  if (device != reports::kDeviceScreen) reports::ReportPageHeader(0, 0);
  for (const std::string& line : ChangeProtocolLines()) reports::ReportLine(line);
  reports::ReportClose();
}

void ChangesMenu(uint16_t action) {
  auto& info = foundation::CurrentProject().DrawingInfoData;
  if (action == 0) {
    const char* items[] = {"new",      "change",       "cancel",  "show",
                           "Printout", "Info drawing", "back...."};
    for (int i = 0; i < 7; ++i) ProgramState.ItemText[i + 1] = items[i];
    foundation::SetHelpNumber(2600);
    uint16_t choice = 4;
    CurrentCalc().AbortFlag = 0;
    foundation::ChooseItem("Changes", 7, &choice);
    if (CurrentCalc().AbortFlag) return;
    action = choice;
  }
  switch (action) {
    case 1:
      if (info.ModificationCount >= project::kMaxModifications) {
        foundation::ShowErrorIfEnabled("Max. Changes = " + std::to_string(project::kMaxModifications) +
                                       " !");
        return;
      }
      {
        // A cancelled "new" adds nothing: otherwise an empty entry would stand last, and "edit" and
        // "delete" of the previous modification would reach it instead of the user's last one.
        ++info.ModificationCount;
        project::AendRecord& added = info.Modifications[info.ModificationCount];
        const std::string oldDate = added.Date;
        added.Date = foundation::GetTodayText();
        EditModification(info.ModificationCount);
        if (CurrentCalc().AbortFlag) {
          added.Date = oldDate;
          --info.ModificationCount;
          return;
        }
        PrintChangeProtocol(reports::kDeviceScreen);
      }
      break;
    case 2:
      if (info.ModificationCount == 0) return;
      EditModification(info.ModificationCount);
      if (!CurrentCalc().AbortFlag) PrintChangeProtocol(reports::kDeviceScreen);
      break;
    case 3:
      if (info.ModificationCount > 0) {
        // The last entry goes only when the user confirms it, naming it as the protocol does.
        const project::AendRecord& last = info.Modifications[info.ModificationCount];
        CurrentCalc().AbortFlag = 0;
        const bool yes =
            foundation::AskYesNoCancel("Delete modification " + ModificationIndex(info.ModificationCount) +
                                       " (" + last.Modification + ") ?");
        if (!yes || CurrentCalc().AbortFlag) {
          CurrentCalc().AbortFlag = 1;
          return;
        }
        --info.ModificationCount;
      }
      PrintChangeProtocol(reports::kDeviceScreen);
      break;
    case 4:
      PrintChangeProtocol(reports::kDeviceScreen);
      break;
    case 5:
      PrintChangeProtocol(reports::kDeviceConfigured);
      break;
    case 6:
      ShowDrawingInfoDialog();
      break;
    default:
      break;
  }
}

uint16_t StoreFreeTextRows(const FreeTextGrid& grid, project::DrawingInfoRecord* info) {
  auto blank = [](const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; };
  uint16_t r = 1;
  for (;;) {
    project::ZeichTextRecord& t = info->DrawingTexts[r];
    t.X = foundation::TextToReal(foundation::TrimBlanks(grid[r][0]));
    t.Y = foundation::TextToReal(foundation::TrimBlanks(grid[r][1]));
    t.H = foundation::TextToReal(foundation::TrimBlanks(grid[r][2]));
    t.Phi = foundation::TextToReal(foundation::TrimBlanks(grid[r][3]));
    t.Text = foundation::ScreenToOem(grid[r][4]);
    if (r + 1 > project::kMaxDrawingTexts || blank(grid[r + 1][4])) break;
    ++r;
  }
  info->DrawingTextCount = r;
  return r;
}

}  // namespace qir8::drawings
