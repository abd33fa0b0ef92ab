// The text report viewer "TForm_showtextfile": the viewer file (display text) in the read-only memo
// Memo1 in the report font, a File menu (Export Notepad, Print, Exit) and an Edit menu (Select All,
// Copy) captioned from the menu vocabulary. Its place is one geometry kept by the caller and written
// back when it closes. Printing and the word processor are the caller's (the report hand-off); no
// shell ever sees the file name.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "foundation/user_dialogs.h"

class QPrinter;

namespace qir8::foundation::qt {

struct TextViewerSettings {
  FontChoice font{"Courier New", 10, 3};  // style 16 and above: the memo's default style
  std::array<int, 4>* rect = nullptr;     // left, top, width, height; read at start, written at close
  std::function<void()> print;            // prints the report file
  std::function<void(const std::string& viewerFile)> exportToEditor;  // opens it in the word processor
  bool copyAndClose = false;  // the clipboard mode: select all, copy, close at once
  std::string title;          // what the caption names after the product (the report's project)
};

// Shows the viewer modally on viewerFile; a missing file gives "<file> not found !".
void ShowTextFileViewer(const std::string& viewerFile, const TextViewerSettings& settings);

// The print dialog's part of a printout: pages from..to out of 1..pageCount chosen in a QPrintDialog;
// false for Cancel.
bool ChoosePrintPages(QPrinter* printer, int32_t pageCount, int32_t* from, int32_t* to);

}  // namespace qir8::foundation::qt
