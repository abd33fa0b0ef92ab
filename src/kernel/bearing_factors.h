// Radial and axial load factors X and Y of groove ball bearings from the clearance factor files
// ("rikula_n.hdf" normal, "rikul_c3.hdf" C3, "rikul_c4.hdf" C4, "rikula_u.hdf" the user's) in the DBF
// directory, interpolated linearly in Fa/C0; or entered by the user.
//
// Factor file, one value per line: header lines that begin with a character at or below '0' (or
// are empty), one title line, then blocks of seven lines in ascending Fa/C0:
//   label | Fa/C0 | e | X, Y for Fa/Fr < e | X, Y for Fa/Fr >= e
// Numbers accept ',' as decimal sign; a line that is not a number reads as 0.
#pragma once

#include <cstdint>
#include <string>

#include "kernel/bearing_records.h"

namespace qir8::kernel {

// The file of that name in the DBF directory; when the exact name is missing, a file whose name
// differs only in case (copied from a system that ignores case) is taken, else the bundled copy;
// the DBF directory's path of the name when none is found.
std::string DbfFilePath(const std::string& name);
// The factor file of ClearanceCode 2..5 (empty for other codes).
std::string ClearanceFileName(uint16_t clearanceCode);
// DbfFilePath of the file name.
std::string ClearanceFilePath(uint16_t clearanceCode);

// Sets *X and *Y for the loads Fr, Fa (N) and the static load rating C0 (N) from the factor file.
// C0 = 0 or Fr = Fa = 0: message ("Fatal  : C0 = 0 !", "Fatal  : Fr=0, Fa=0 !"), no flag, factors
// unchanged. A missing file, or one that ends before its title line or before its first whole
// block: error box, AbortFlag, factors unchanged. A block cut short by the end of the file is no
// block. The file is read through its own file object, not the shared data file.
void ReadClearanceFactors(const std::string& path, Real* X, Real* Y, Real Fr, Real Fa, Real C0);
// Lets the user choose the factor source of a groove ball bearing row and sets its X and Y.
// Cancel: AbortFlag, code and factors unchanged.
void SelectClearanceFactors(uint16_t row, Real Fr, Real Fa);
// Asks for the row's X and then Y (0 .. 100). Cancel: AbortFlag; an X entered before stays.
void InputXYFactors(uint16_t row);

}  // namespace qir8::kernel
