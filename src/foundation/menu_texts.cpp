#include "foundation/menu_texts.h"

namespace qir8::foundation {
namespace {

// Columns of the caption table, in the order of the rows below.
enum Column { kEn, kDe, kFr, kIt, kSv, kPt, kRo, kKo, kEs, kZh, kColumns };

// One row per caption; nullptr where a language has no text, so the row keeps the caption of the
// language used before. Korean captions carry their access key after the word.
constexpr const char* kCaptions[kMenuCaptionCount][kColumns] = {
    // English, German, French, Italian, Swedish, Portuguese, Romanian, Korean, Spanish, Chinese
    {"Menu", "Menü", "Menu", "Menu", "Meny", "Menu", "Meniu", "메뉴", "Menú", "菜单"},
    {"&File", "&Datei", "&Fichier", "&File", "&Arkiv", "&Arquivo", "&Fisier", "파일(&F)", "&Archivo", "文件"},
    {"&New...", "&Neu...", "&Nouveau...", "&Nuovo...", "&Ny...", "&Novo...", "&Nou...", "새로 만들기(&N)...", "&Nuevo...", "新建..."},
    {"&Open...", "Ö&ffnen...", "&Ouvrir...", "&Apri...", "&Öppna...", "&Abrir...", "&Deschide...", "열기(&O)...", "&Abrir...", "打开..."},
    {"&Save...", "&Speichern...", "&Enregistrer...", "&Salva...", "&Spara...", "&Salvar...", "&Salveaza...", "저장(&S)...", "&Guardar...", "保存..."},
    {"Save &As...", "Speichern &unter...", "Enregistrer &sous...", "Salva &con nome...", "Spara s&om...", "Salvar &como...", "Salveaza &ca...", "다른 이름으로 저장(&A)...", "Guardar &como...", "另存为..."},
    {"&Reset", "&Zurücksetzen", "&Réinitialiser", "&Ripristina", "&Återställ", "&Reiniciar", "&Resetare", "초기화(&R)", "&Restablecer", "重置"},
    {"&EDI Files...", "&EDI-Dateien...", "Fichiers &EDI...", "File &EDI...", "&EDI-filer...", "Arquivos &EDI...", "Fisiere &EDI...", "EDI 파일(&E)...", "Archivos &EDI...", "EDI 文件..."},
    {"Se&ttings", "&Einstellungen", "&Paramètres", "&Impostazioni", "&Inställningar", "&Configurações", "Se&tari", "설정(&T)", "&Configuración", "设置"},
    {"E&xit", "&Beenden", "&Quitter", "&Esci", "&Avsluta", "S&aida", "Ie&sire", "종료(&X)", "&Salir", "退出"},
    {"&Copy", "Kopieren", "&Copier", "&Copia", nullptr, "&Copiar", nullptr, "복사(&C)", "&Copiar", "复制"},
    {"&Paste", "Einfügen", "C&oller", "&Incolla", nullptr, "Co&lar", nullptr, "&Paste", "&Pegar", "&Paste"},
    {"&Info", "&Info", "&Info", "&Info", "&Info", "&Info", "&Info", "정보(&I)", "&Info", "信息"},
    {"&Print...", "&Drucken...", "&Imprimer...", "&Stampa...", "Skriv &ut...", "&Imprimir...", "&Tiparire...", "인쇄(&P)...", "&Imprimir...", "打印..."},
    {"Printer Setup", "Druckereinrichtung", "Configuration de l'imprimante", "Impostazione stampante", "Skrivarinställningar", "Configurar impressora", "Configurare imprimanta", "프린터 설정", "Configurar impresora", "打印机设置"},
    {"&Import", "&Import", "&Importer", "&Importa", "&Importera", nullptr, "&Import", "가져오기(&I)", "&Importar", "导入"},
    {"Ex&port", "E&xport", "Ex&porter", "Es&porta", "Ex&portera", nullptr, "Ex&port", "내보내기(&P)", "Ex&portar", "导出"},
    {"&Edit", "&Bearbeiten", "É&dition", "&Modifica", "&Redigera", "&Editar", "&Editare", "편집(&E)", "&Editar", "编辑"},
    {"Te&xt", "Te&xt", "Te&xte", "Te&sto", "Te&xt", "Te&xto", "Te&xt", "텍스트(&X)", "Te&xto", "文本"},
    {"Quick", "Schnell", "Rapide", "Rapido", "Snabb", "Rápido", "Rapid", "빠른 보기", "Rápido", "快速"},
    {"&Material", "&Werkstoff", "&Matériau", "&Materiale", "&Material", "&Material", "&Material", "재료(&M)", "&Material", "材料"},
    {"&Production", "&Fertigung", "&Fabrication", "&Produzione", "&Tillverkning", "&Produção", "&Productie", "생산(&P)", "&Fabricación", "生产"},
    {"&Tolerance", "&Toleranz", "&Tolérance", "&Tolleranza", "&Tolerans", "&Tolerância", "&Toleranta", "공차(&T)", "&Tolerancia", "公差"},
    {"A&pplication", "A&nwendung", "A&pplication", "A&pplicazione", "A&nvändning", "A&plicação", "A&plicatie", "적용(&P)", "A&plicación", "应用"},
    {"&Dimensioning", "&Abmessungen", "&Dimensionnement", "&Dimensionamento", "&Dimensionering", "&Dimensionamento", "&Dimensionare", "치수 설계(&D)", "&Dimensionado", "尺寸设计"},
    {"&Pre-Dimensioning", "&Vordimensionierung", "&Prédimensionnement", "&Predimensionamento", "&Fördimensionering", "&Pré-dimensionamento", "&Predimensionare", "사전 설계(&P)", "&Predimensionado", "预设计"},
    {"&Recalculation", "&Nachrechnung", "&Recalcul", "&Ricalcolo", "&Omräkning", "&Recálculo", "&Recalculare", "재계산(&R)", "&Recálculo", "重新计算"},
    {"&Calculation Method", "&Berechnungsmethode", "&Mé&thode de calcul", "Met&odo di Calcolo", "Be&räkningsmetod", "Metodo de &Calculo", "&Metoda de calcul", "계산 방법(&C)", "&Methodo de Calculo", "计算方法"},
    {"Select &All", "Alles auswählen", "Select &All", "Select &All", "Select &All", "Selecionar &tudo", "Selecteaza &Tot", "모두 선택(&A)", "Select &All", "全选"},
    {"&View", "&Ansicht", "&Affichage", "&Visualizza", "&Visa", "&Exibir", "&Vizualizare", "보기(&V)", "&Ver", "视图"},
    {"&Standard Printout", "&Standardausdruck", "Impression &standard", "Stampa &standard", "&Standardutskrift", "Impressão &padrão", "Tiparire &standard", "표준 출력(&S)", "Impresión &estándar", "标准打印"},
    {"&Standard", "&Standard", "&Standard", "&Standard", "&Standard", "&Padrão", "&Standard", "표준(&S)", "&Estándar", "标准"},
    {"&Excerpt Printout", "&Auszugsdruck", "Impression &partielle", "Stampa &estratto", "&Utdragsutskrift", "Impressão &resumida", "Tiparire &extras", "요약 출력(&E)", "Impresión &resumida", "摘要打印"},
    {"&Database", "&Datenbank", "&Base de données", "&Database", "&Databas", "&Banco de dados", "&Baza de date", "데이터베이스(&D)", "&Base de datos", "数据库"},
    {"&CAD", "&CAD", "&CAO", "&CAD", "&CAD", "&CAD", "&CAD", "CAD(&C)", "&CAD", "CAD"},
    {"&Production drawing", "&Fertigungszeichnung", "Dessin de &fabrication", "Disegno di &produzione", "&Tillverkningsritning", "Desenho de &produção", "Desen de &executie", "제작 도면(&P)", "Plano de &fabricación", "生产图纸"},
    {"&Drawing", "&Zeichnung", "&Dessin", "&Disegno", "&Ritning", "&Desenho", "&Desen", "도면(&D)", "&Dibujo", "图纸"},
    {"P&rojection", "P&rojektion", "P&rojection", "P&roiezione", "P&rojektion", "P&rojeção", "P&roiectie", "투영(&R)", "P&royección", "投影"},
    {"&Side view", "&Seitenansicht", "Vue de &côté", "Vista &laterale", nullptr, nullptr, "Vedere &laterala", "측면도(&S)", "Vista &lateral", "侧视图"},
    {"Pr&ofile", "Pr&ofil", "Pr&ofil", "Pr&ofilo", "Pr&ofil", "Pe&rfil", "Pr&ofil", "치형(&O)", "Pe&rfil", "齿形"},
    {"&Simple profile", "&Einfaches Profil", "Profil &simple", "Profilo &semplice", "&Enkel profil", "Perfil &simples", "Profil &simplu", "단순 치형(&S)", "Perfil &simple", "简单齿形"},
    {"&Upper view", "&Draufsicht", "Vue de &dessus", "Vista dall'&alto", "Vy &ovanifrån", "Vista &superior", "Vedere de &sus", "평면도(&U)", "Vista &superior", "俯视图"},
    {"&Diagrams", "&Diagramme", "&Diagrammes", "&Diagrammi", "&Diagram", "&Diagramas", "&Diagrame", "다이어그램(&D)", "&Diagramas", "图表"},
    {"&Diagram", "&Diagramm", "&Diagramme", "&Diagramma", "&Diagram", "&Diagrama", "&Diagrama", "다이어그램(&D)", "&Diagrama", "图表"},
    {"D&ocument", "D&okument", "D&ocument", "D&ocumento", "D&okument", "D&ocumento", "D&ocument", "문서(&O)", "D&ocumento", "文档"},
    {"&Drawing data", "&Zeichnungsdaten", "&Données du dessin", "&Dati disegno", "&Ritningsdata", "&Dados do desenho", "&Date desen", "도면 데이터(&D)", "&Datos del plano", "图纸数据"},
    {"Modifications - &Info", "Änderungen - &Info", "Modifications - &Info", "Modifiche - &Info", "Ändringar - &Info", "Modificações - &Info", "Modificari - &Info", "변경 - 정보(&I)", "Modificaciones - &Info", "修改 - 信息"},
    {"Modifications - &Printout", "Änderungen - &Ausdruck", "Modifications - &Impression", "Modifiche - &Stampa", "Ändringar - &Utskrift", "Modificações - &Impressão", "Modificari - &Tiparire", "변경 - 출력(&P)", "Modificaciones - &Impresión", "修改 - 打印"},
    {"Modification - &New", "Änderung - &Neu", "Modification - &Nouvelle", "Modifica - &Nuova", "Ändring - &Ny", "Modificação - &Nova", "Modificare - &Noua", "변경 - 새로 만들기(&N)", "Modificación - &Nueva", "修改 - 新建"},
    {"&Edit previous modification", "Letzte Änderung &bearbeiten", "&Modifier la dernière modification", "&Modifica ultima modifica", "&Redigera senaste ändring", "&Editar modificação anterior", "&Editare modificare anterioara", "이전 변경 편집(&E)", "&Editar modificación anterior", "编辑上一修改"},
    {"&Delete previous modification", "Letzte Änderung &löschen", "&Supprimer la dernière modification", "&Elimina ultima modifica", "&Ta bort senaste ändring", "E&xcluir modificação anterior", "&Sterge modificarea anterioara", "이전 변경 삭제(&D)", "&Borrar modificación anterior", "删除上一修改"},
    {"Document &Setup", "Dokument-&Einstellungen", "&Configuration du document", "&Impostazione documento", "Dokument&inställningar", "&Configuração do documento", "&Configurare document", "문서 설정(&S)", "&Configuración del documento", "文档设置"},
    {"Links", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"&Help", "&Hilfe", "&Aide", "&Help", "&Hjälp", "Aj&uda", "&Ajutor", "도움말(&H)", "&Ayuda", "帮助"},
    {"&Auxiliary images", "&Hilfsbilder", "Images &auxiliaires", "Immagini &ausiliarie", "&Hjälpbilder", "Imagens &auxiliares", "Imagini &auxiliare", "보조 이미지(&A)", "Imágenes &auxiliares", "辅助图像"},
    {"&Error messages", "&Fehlermeldungen", "Messages d'&erreur", "Messaggi di &errore", "&Felmeddelanden", "Mensagens de &erro", "Mesaje de &eroare", "오류 메시지(&E)", "Mensajes de &error", "错误信息"},
    {"&Homepage", "&Homepage", "Site &Web", "Sito &Web", "&Webbplats", "&Página inicial", "Pagina &web", "홈페이지(&W)", "Página &web", "主页"},
    {"E-&Mail", "E-&Mail", "&Courriel", "E-&mail", "E-&post", "E-&mail", "E-&mail", "이메일(&M)", "Correo &electrónico", "电子邮件"},
    {"&Safety", "&Sicherheit", "&Sécurité", "&Sicurezza", "&Säkerhet", "&Segurança", "&Siguranta", "안전율(&S)", "&Seguridad", "安全系数"},
    {"&Printout", "&Ausdruck", "&Impression", "&Stampa", "&Utskrift", "&Impressão", "&Tiparire", "출력(&P)", "&Impresión", "打印输出"},
    {"&Language", "&Sprache", "&Langue", "&Lingua", "&Språk", "&Idioma", "&Limba", "언어(&L)", "&Idioma", "语言"},
    {"&Others", "&Sonstiges", "&Autres", "&Altro", "Ö&vrigt", "&Outros", "&Altele", "기타(&O)", "&Otros", "其他"},
    {"&Dimensions", "&Abmessungen", "&Dimensions", "&Dimensioni", "&Mått", "&Dimensões", "&Dimensiuni", "치수(&D)", "&Dimensiones", "尺寸"},
    {"&Animation", "&Animation", "&Animation", "&Animazione", "&Animering", "&Animação", "&Animatie", "애니메이션(&A)", "&Animación", "动画"},
    {"&Table", "&Tabelle", "&Tableau", "&Tabella", "&Tabell", "&Tabela", "&Tabel", "표(&T)", "&Tabla", "表格"},
    {"&Preview", "&Vorschau", "&Aperçu", "&Anteprima", "&Förhandsgranska", "&Visualizar", "&Previzualizare", "미리 보기(&P)", "&Vista previa", "预览"},
    {"E-Manual", "Handbuch", "Manuel", "E-Manual", "E-Manual", "E-Manual", "E-Manual", "E-Manual", "E-Manual", "E-Manual"},
    {"Update Order", "Update-Bestellung", "Update Order", "Update Order", "Update Order", "Update Order", "Update Order", "Update Order", "Update Order", "Update Order"},
    {"&Base Data", "&Basisdaten", "Données de &base", "Dati di &base", "&Grunddata", "Dados &básicos", "Date de &baza", "기본 데이터(&B)", "Datos &básicos", "基本数据"},
};

int ColumnFor(int code) {
  switch (code) {
    case kLanguageGerman: return kDe;
    case kLanguageEnglish: return kEn;
    case kLanguageFrench: return kFr;
    case kLanguageItalian: return kIt;
    case kLanguageSwedish: return kSv;
    case kLanguagePortuguese: return kPt;
    case kLanguageRomanian: return kRo;
    case kLanguageKorean: return kKo;
    case kLanguageSpanish: return kEs;
    case kLanguageChinese: return kZh;
    default: return -1;
  }
}

std::array<std::string, kMenuCaptionCount + 1> EnglishCaptions() {
  std::array<std::string, kMenuCaptionCount + 1> captions;
  for (int row = 1; row <= kMenuCaptionCount; ++row) captions[row] = kCaptions[row - 1][kEn];
  return captions;
}

}  // namespace

std::array<std::string, kMenuCaptionCount + 1> MenuCaptions = EnglishCaptions();

void SetCommonMenuTexts(int code) {
  const int column = ColumnFor(code);
  if (column < 0) return;
  for (int row = 1; row <= kMenuCaptionCount; ++row) {
    const char* text = kCaptions[row - 1][column];
    if (text) MenuCaptions[row] = text;
  }
}

}  // namespace qir8::foundation
