#include "foundation/menu_texts.h"

#include <gtest/gtest.h>

namespace qir8::foundation {
namespace {

class MenuTextsTest : public ::testing::Test {
 protected:
  void TearDown() override { SetCommonMenuTexts(kLanguageEnglish); }
};

TEST_F(MenuTextsTest, MissingRowsKeepThePreviousLanguage) {
  SetCommonMenuTexts(kLanguageEnglish);
  SetCommonMenuTexts(kLanguageSwedish);
  EXPECT_EQ(MenuCaptions[11], "&Copy");
  EXPECT_EQ(MenuCaptions[12], "&Paste");
  EXPECT_EQ(MenuCaptions[1], "Meny");
  SetCommonMenuTexts(kLanguageGerman);
  SetCommonMenuTexts(kLanguageSwedish);
  EXPECT_EQ(MenuCaptions[11], "Kopieren");
  EXPECT_EQ(MenuCaptions[12], "Einfügen");
  EXPECT_EQ(MenuCaptions[39], "&Seitenansicht");
}

TEST_F(MenuTextsTest, TellingRowsAndFixedRows) {
  const struct {
    int code;
    const char *row1, *row2, *row10, *row54, *row67, *row68;
  } cases[] = {
      {kLanguageGerman, "Menü", "&Datei", "&Beenden", "&Hilfe", "Handbuch", "Update-Bestellung"},
      {kLanguageEnglish, "Menu", "&File", "E&xit", "&Help", "E-Manual", "Update Order"},
      {kLanguageFrench, "Menu", "&Fichier", "&Quitter", "&Aide", "Manuel", "Update Order"},
      {kLanguageItalian, "Menu", "&File", "&Esci", "&Help", "E-Manual", "Update Order"},
      {kLanguageRomanian, "Meniu", "&Fisier", "Ie&sire", "&Ajutor", "E-Manual", "Update Order"},
      {kLanguageSpanish, "Menú", "&Archivo", "&Salir", "&Ayuda", "E-Manual", "Update Order"},
      {kLanguagePortuguese, "Menu", "&Arquivo", "S&aida", "Aj&uda", "E-Manual", "Update Order"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    SetCommonMenuTexts(c.code);
    EXPECT_EQ(MenuCaptions[1], c.row1);
    EXPECT_EQ(MenuCaptions[2], c.row2);
    EXPECT_EQ(MenuCaptions[10], c.row10);
    EXPECT_EQ(MenuCaptions[54], c.row54);
    EXPECT_EQ(MenuCaptions[67], c.row67);
    EXPECT_EQ(MenuCaptions[68], c.row68);
    EXPECT_EQ(MenuCaptions[53], "Links");
  }
  SetCommonMenuTexts(kLanguageKorean);
  EXPECT_EQ(MenuCaptions[12], "&Paste");
  EXPECT_NE(MenuCaptions[2].find("(&F)"), std::string::npos);
  SetCommonMenuTexts(kLanguageChinese);
  EXPECT_EQ(MenuCaptions[12], "&Paste");
  EXPECT_EQ(MenuCaptions[2].find('&'), std::string::npos);
}

TEST_F(MenuTextsTest, CodesWithoutALanguageChangeNothing) {
  SetCommonMenuTexts(kLanguageGerman);
  const auto before = MenuCaptions;
  for (int code : {0, 10, 11, 13, -1}) SetCommonMenuTexts(code);
  EXPECT_EQ(MenuCaptions, before);
  for (int row = 1; row <= kMenuCaptionCount; ++row) EXPECT_FALSE(MenuCaptions[row].empty()) << row;
}

}  // namespace
}  // namespace qir8::foundation
