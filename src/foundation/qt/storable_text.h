// Typed texts that are stored in the OEM code page (850), the project file's: characters it has no
// place for would be stored as '?', so a form refuses them where they are typed, naming them.
#pragma once

#include <QString>
#include <string>

class QLineEdit;

namespace qir8::foundation::qt {

// The characters of a typed text that code page 850 cannot hold, each once, separated by blanks
// (UTF-8); empty when every character has its place.
std::string UnstorableCharacters(const QString& typed);
// True when typed holds none of them; else the error box "Not allowed: <them> (the project file's
// code page 850 cannot hold them) !" and false: nothing may be stored then.
bool RefuseUnstorableText(const QString& typed);
// The same rule for an edit, which gets the focus when it is refused.
bool ValidateStorableText(QLineEdit* edit);

}  // namespace qir8::foundation::qt
