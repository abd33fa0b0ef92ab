// The documentation commands of a project: the "Changes" command with its protocol printout, and
// the three documentation forms (one modification, drawing information, document links) reached
// through foundation::Dialogs().DocumentationForm, so that batch runs and tests answer without a
// window (headless: Cancel). The records are those of project/doc_data.h.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "project/doc_data.h"

namespace qir8::drawings {

enum DocumentationFormCode : int {
  kFormModification = 1,   // one modification, entry n
  kFormDrawingInfo = 2,    // title-block texts and free drawing texts
  kFormDocumentLinks = 3,  // the five document links
};

// action 0 asks ("Changes", item 4 preselected); 1 new, 2 change, 3 cancel, 4 show, 5 printout,
// 6 drawing information, 7 and above nothing. A cancelled "new" adds no entry; "cancel" removes
// the last entry only after the question "Delete modification <index> (<text>) ?" (No or Cancel
// set AbortFlag and keep it).
void ChangesMenu(uint16_t action);
// The report "Protocol of changes"; device 1 the screen, 0 the configured device.
void PrintChangeProtocol(uint16_t device);
// The forms; OK clears AbortFlag, Cancel sets it and leaves the records unchanged.
void EditModification(uint16_t n);
void ShowDrawingInfoDialog();
void ShowDocumentLinksDialog();

// The protocol's lines after its page header (the text the report engine writes line by line).
std::vector<std::string> ChangeProtocolLines();

// The free-text grid of the drawing-information form: rows 1..8 of cells x, y, h, phi, text (screen
// texts as typed). Rows are read from row 1 on while the next row's text holds anything but blanks;
// unreadable numbers give 0 (',' accepted as decimal sign). Returns the count read (at least 1).
using FreeTextGrid = std::array<std::array<std::string, 5>, project::kMaxDrawingTexts + 1>;
uint16_t StoreFreeTextRows(const FreeTextGrid& grid, project::DrawingInfoRecord* info);

}  // namespace qir8::drawings
