// The footer line of a drawing on the screen names the project file; when the project gets another
// name (Save As, the first Save) the footers already drawn are renamed, not left naming the old one.
#pragma once

#include <string>

namespace qir8::graphics {

// The project file a screen drawing's footer names (shortened to 120 characters; "" without one).
std::string FooterFileText();
// The footers on the screen that name oldText (a FooterFileText from before) name the project's
// file now, and the screen is drawn again; nothing when the name is the same.
void RenameFooterFile(const std::string& oldText);

}  // namespace qir8::graphics
