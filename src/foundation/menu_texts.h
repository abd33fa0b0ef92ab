// The common menu vocabulary: one caption per entry of the file, edit, view, database, CAD,
// drawing, document and help menus, filled for a menu language. Windows copy the captions into
// their menus when they are created or re-captioned. Captions are screen texts (UTF-8) with the
// '&' access-key marker; English until another language is applied.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace qir8::foundation {

inline constexpr int kMenuCaptionCount = 69;

// Language codes of the menu vocabulary.
enum LanguageCode : uint16_t {
  kLanguageGerman = 1,
  kLanguageEnglish = 2,
  kLanguageFrench = 3,
  kLanguageItalian = 4,
  kLanguageSwedish = 5,
  kLanguagePortuguese = 6,
  kLanguageRomanian = 7,
  kLanguageKorean = 8,
  kLanguageSpanish = 9,
  kLanguageChinese = 12,
};

// Rows 1..69; slot 0 unused. Row 53 ("Links") is the same in every language.
extern std::array<std::string, kMenuCaptionCount + 1> MenuCaptions;

// Sets every row the language defines; rows it leaves out keep their captions. Codes without a
// language (0, 10, 11, above 12) change nothing.
void SetCommonMenuTexts(int code);

}  // namespace qir8::foundation
