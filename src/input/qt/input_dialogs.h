// The input dialogs of the Edit menu as modal Qt forms, one entry each. Every entry builds its form
// on the main window, shows it modally and frees it; true when the dialog ended with OK (AbortFlag
// 0), false after Cancel, Esc or the frame's close (AbortFlag 1). What a form stores on OK is said
// at its entry.
#pragma once

#include <cstdint>

namespace qir8::input::qt {

// Dimensions (TForm_qir8geo): module, angles, planet pairs, tooth counts, shifts, tip reductions,
// face widths, bores, hand of helix, the Se-Pe-H centre distance; OK stores and runs CalcGearSet.
bool EditDimensions();
// Face widths, chamfers and centre offsets (TForm_qir8beff); every change stores at once, b eff
// follows; Cancel puts back what the form found. The same holds for the dimensions form: whatever
// its live handlers, Calc or "b eff" stored, Cancel leaves the set as the form found it.
bool EditFaceWidths();
// Drive (TForm_qir8antr): input, output, controlled and free shaft, n, T, P; OK runs CalcGearSet.
bool EditDrive();
// Pre-dimensioning (TForm_qir8vor): i0i, i0e, zH, n, T, P; OK only stores.
bool EditPreDimensioning();
// Tool profiles (TForm_qir8prof) of the five members; OK runs CalcGearSet. Whatever the table
// pick, the online input, Calc or the pinion cutter's form stored, Cancel leaves the set as the form
// found it; a row appended to the tool table stays there.
bool EditToolProfiles();
// Pinion cutter (TForm_qir1schn): tooth count and profile shift of the cutter; OK only stores.
bool EditPinionCutter();
// Drawing texts (TForm_qir8text): names and numbers of the set and its members, the comments.
bool EditDrawingTexts();
// Planet carrier (TForm_qir8carr) for carrier part 1, 2 or 3; the defaults stay even after Cancel.
// The program asks it as the set drawings' carrier question (src/app).
bool EditCarrierData(uint16_t part);

}  // namespace qir8::input::qt
