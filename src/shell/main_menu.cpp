#include "shell/main_menu.h"

#include <algorithm>

#include "foundation/calc_messages.h"
#include "foundation/generic_dialogs.h"
#include "foundation/menu_texts.h"
#include "foundation/program_hooks.h"
#include "foundation/program_state.h"
#include "foundation/text_helpers.h"
#include "kernel/bearing_records.h"
#include "kernel/bearing_tables.h"
#include "kernel/document.h"
#include "kernel/gear_records.h"
#include "kernel/gear_set.h"
#include "kernel/life.h"
#include "kernel/table_pickers.h"
#include "reports/gear_set_report.h"
#include "reports/mesh_report.h"
#include "reports/report_engine.h"
#include "setdrawings/set_views.h"
#include "shell/menu_commands.h"
#include "shell/menu_slots.h"
#include "shell/menu_terms.h"
#include "shell/session_file.h"

namespace qir8::shell {

using foundation::ProgramState;
using foundation::CurrentCalc;
using foundation::WinConfig;

MainWindowHooksRecord MainWindowHooks;
std::string MainWindowCaption;

namespace {

std::string Cm(int row) { return foundation::MenuCaptions[static_cast<size_t>(row)]; }
std::string Tm(int term) { return ProgramMenuTerms[static_cast<size_t>(term)]; }

// Rows of the common vocabulary (foundation/menu_texts.h).
enum CommonRow {
  kMenu = 1, kFile = 2, kNew = 3, kOpen = 4, kSave = 5, kSaveAs = 6, kReset = 7, kSettings = 9,
  kExit = 10, kPrint = 14, kEdit = 18, kText = 19, kQuick = 20, kMaterial = 21, kTolerance = 23,
  kApplication = 24, kPreDimensioning = 26, kCalcMethod = 28, kView = 30, kStandard = 32,
  kDatabase = 34, kCad = 35, kProductionDrawing = 36, kDrawing = 37, kProjection = 38,
  kProfile = 40, kDocument = 45, kDrawingData = 46, kChangesInfo = 47, kChangesPrintout = 48,
  kChangeNew = 49, kChangeEdit = 50, kChangeDelete = 51, kDocumentSetup = 52, kHelp = 54,
  kAuxImages = 55, kErrorMessages = 56, kHomePage = 57, kMail = 58, kSafety = 59, kPrintout = 60,
  kLanguage = 61, kDimensions = 63, kAnimation = 64, kTable = 65, kManual = 67,
};

constexpr MenuKind kM = MenuKind::Menu;
constexpr MenuKind kI = MenuKind::Item;
constexpr MenuKind kS = MenuKind::Separator;

using Rule = std::string (*)();
using Handler = void (*)();

MenuRow Menu(const char* name, const char* parent, const char* fixed, Rule rule = nullptr) {
  return {name, parent, kM, "", fixed, rule, nullptr};
}
MenuRow Item(const char* name, const char* parent, const char* fixed, Rule rule, Handler handler,
             const char* shortcut = "") {
  return {name, parent, kI, shortcut, fixed, rule, handler};
}
MenuRow Sep(const char* name, const char* parent) { return {name, parent, kS, "", "", nullptr, nullptr}; }

// Device 3: the main window.
constexpr uint16_t kScreen = 3;

void Sheet(uint16_t device, uint16_t sheet, uint16_t part = 0) {
  CallSlot(MainMenuSlots.DrawSetSheet, device, sheet, part);
}
void Member(uint16_t device, uint16_t drawing, uint16_t member, uint16_t mesh) {
  CallSlot(MainMenuSlots.DrawSetMemberDrawing, device, drawing, member, mesh);
}
// A carrier part: its form's OK calculates the set, whose messages the menu then counts.
void CarrierPart(uint16_t device, uint16_t part) {
  Sheet(device, 8, part);
  UpdateMenuState();
}
void FrontView(uint16_t device, uint16_t selection) {
  setdrawings::DrawSetFrontView(device, selection);
}

std::vector<MenuRow> FileMenu() {
  return {
      Menu("mi_file", "", "&File", [] { return Cm(kFile); }),
      Item("mi_fileNew", "mi_file", "&New...", [] { return Cm(kNew); }, FileNew, "Ctrl+N"),
      Item("mi_fileOpen", "mi_file", "&Open...", [] { return Cm(kOpen); }, FileOpen, "Ctrl+O"),
      Item("mi_fileOpenTable", "mi_file", "&Open... (&Table)",
           [] { return Cm(kOpen) + " (" + Cm(kTable) + ")"; },
           [] { CallSlot(MainMenuSlots.ProjectTable); }),
      Item("mi_FileSave", "mi_file", "&Save...", [] { return Cm(kSave); }, FileSave, "Ctrl+S"),
      Item("mi_FileSaveAs", "mi_file", "Save &As...", [] { return Cm(kSaveAs); }, FileSaveAs),
      Item("mi_fileprint", "mi_file", "&Print...", [] { return Cm(kPrint); },
           [] { CallSlot(MainMenuSlots.PrintoutSettingsDialog); }, "Ctrl+P"),
      Item("mi_fileConfig", "mi_file", "Se&ttings", [] { return Cm(kSettings); }, FileConfig),
      Sep("N3", "mi_file"),
      Item("mi_file1", "mi_file", "&1", nullptr, [] { OpenRecentFile(1); }, "Shift+F1"),
      Item("mi_file2", "mi_file", "&2", nullptr, [] { OpenRecentFile(2); }, "Shift+F2"),
      Item("mi_file3", "mi_file", "&3", nullptr, [] { OpenRecentFile(3); }, "Shift+F3"),
      Item("mi_file4", "mi_file", "&4", nullptr, [] { OpenRecentFile(4); }, "Shift+F4"),
      Sep("N35", "mi_file"),
      Item("mi_fileexit", "mi_file", "E&xit", [] { return Cm(kExit); }, FileExit),
  };
}

std::vector<MenuRow> EditMenu() {
  return {
      Menu("mi_Edit", "", "&Edit", [] { return Cm(kEdit); }),
      Item("mi_editquick", "mi_Edit", "&New...", [] { return Cm(kNew); }, EditQuick),
      Item("mi_editPreDimensioning", "mi_Edit", "&Pre-Dimensioning",
           [] { return Cm(kPreDimensioning); }, EditPreDimensioning),
      Item("mi_EditText", "mi_Edit", "Te&xt", [] { return Cm(kText); }, EditText),
      Item("mi_editVerzahnungswerkzeug", "mi_Edit", "C&utting Tool", [] { return Tm(2); },
           EditToolProfile),
      Item("mi_editabmessungen", "mi_Edit", "&Dimensions", [] { return Cm(kDimensions); },
           EditDimensions),
      Item("mi_editqualitaet", "mi_Edit", "&Quality", [] { return Tm(22); }, EditQuality),
      Item("mi_editmessen", "mi_Edit", "Me&asurement", [] { return Tm(14); }, EditMeasuringSizes),
      Item("mi_editAntrieb", "mi_Edit", "&Input/Output", [] { return Tm(48); }, EditDrive),
      Item("mi_EditMaterial", "mi_Edit", "&Material", [] { return Cm(kMaterial); }, EditMaterial),
      Item("mi_editfestigkeit", "mi_Edit", "S&trength", [] { return Tm(6); }, EditStrength),
      Menu("mi_editlastkollektiv", "mi_Edit", "&Load Spectrum", [] { return Tm(12); }),
      Item("mi_editlastkollektivstandard", "mi_editlastkollektiv", "&Standard",
           [] { return Cm(kStandard); }, EditLoadSpectrumStandard),
      Item("mi_editlastkollektivtabelle", "mi_editlastkollektiv", "&Table",
           [] { return Cm(kTable); }, EditLoadSpectrumTable),
      Menu("mi_editwaelzlagerPi", "mi_Edit", "&Roller bearing Pi", [] { return Tm(54) + " Pi"; }),
      Item("mi_editwaelzdatenbankPi", "mi_editwaelzlagerPi", "&Database Pi",
           [] { return Cm(kDatabase) + " Pi"; }, [] { EditBearingDatabase(1); }),
      Item("mi_editwaelzanwendungPi", "mi_editwaelzlagerPi", "A&pplication Pi",
           [] { return Cm(kApplication) + " Pi"; }, [] { EditBearingUse(1); }),
      Item("mi_editwaelzResetPi", "mi_editwaelzlagerPi", "&Reset Pi",
           [] { return Cm(kReset) + " Pi"; }, [] { EditBearingReset(1); }),
      Menu("mi_editwaelzlagerPe", "mi_Edit", "&Roller bearing Pe", [] { return Tm(54) + " Pe"; }),
      Item("mi_editwaelzdatenbankpe", "mi_editwaelzlagerPe", "&Database Pe",
           [] { return Cm(kDatabase) + " Pe"; }, [] { EditBearingDatabase(2); }),
      Item("mi_editwaelzanwendungPe", "mi_editwaelzlagerPe", "A&pplication Pe",
           [] { return Cm(kApplication) + " Pe"; }, [] { EditBearingUse(2); }),
      Item("mi_editwaelzresetPe", "mi_editwaelzlagerPe", "&Reset Pe",
           [] { return Cm(kReset) + " Pe"; }, [] { EditBearingReset(2); }),
      Menu("mi_editberechnungsmethode", "mi_Edit", "&Calculation Method",
           [] { return Cm(kCalcMethod); }),
      Item("mi_editberechnungsmethodeabmessungen", "mi_editberechnungsmethode",
           "&Calculation Method &Dimensions",
           [] { return Cm(kCalcMethod) + " " + Cm(kDimensions); }, [] { EditCalcMethod(false); }),
      Item("mi_editberechnungsmethodefestigkeit", "mi_editberechnungsmethode",
           "&Calculation Method S&trength", [] { return Cm(kCalcMethod) + " " + Tm(6); },
           [] { EditCalcMethod(true); }),
  };
}

std::vector<MenuRow> ViewMenu() {
  return {
      Menu("mi_View", "", "&View", [] { return Cm(kView); }),
      Item("mi_viewquick", "mi_View", "Quick &1", [] { return Cm(kQuick) + " &1"; },
           [] { Sheet(kScreen, 9); }),
      Item("mi_viewquick3", "mi_View", "Quick &3", [] { return Cm(kQuick) + " &3"; },
           [] { Sheet(kScreen, 10); }),
      Item("mi_viewquick4", "mi_View", "Quick &4", [] { return Cm(kQuick) + " &4"; },
           [] { Sheet(kScreen, 11); }),
      Item("mi_viewKutzbach", "mi_View", "Kutzbach", nullptr, [] { Sheet(kScreen, 1); }),
      Item("mi_viewWolf", "mi_View", "Wolf", nullptr, [] { Sheet(kScreen, 2); }),
      Item("mi_viewschaltstellungen", "mi_View", "&Input/Output", [] { return Tm(48); },
           [] { Sheet(kScreen, 12); }),
      Menu("mi_viewplanetengetriebe", "mi_View", "&Planetary Gear", [] { return Tm(18); }),
      Item("mi_viewplanetengetriebe0", "mi_viewplanetengetriebe",
           "Ravigneaux &Planetary Gear (1+2)",
           [] { return "Ravigneaux " + Tm(18) + " (1+2)"; }, [] { FrontView(kScreen, 0); }),
      Item("mi_viewplanetengetriebe11", "mi_viewplanetengetriebe", "Plus &Planetary Gear (1)",
           [] { return "Plus " + Tm(18) + " (1)"; }, [] { FrontView(kScreen, 11); }),
      Item("mi_viewplanetengetriebe12", "mi_viewplanetengetriebe", "Minus &Planetary Gear (2)",
           [] { return "Minus " + Tm(18) + " (2)"; }, [] { FrontView(kScreen, 12); }),
      Item("mi_viewErrorMessages", "mi_View", "&Error messages",
           [] { return Cm(kErrorMessages); }, ViewErrorMessages),
      // Printouts
      Menu("mi_viewausdruck", "mi_View", "&Printout", [] { return Cm(kPrintout); }),
      Menu("mi_printgeometrie", "mi_viewausdruck", "&Geometry", [] { return Tm(7); }),
      Item("mi_printgeometrieplanetengetriebe", "mi_printgeometrie", "Si, Pi, Pe, H, Se",
           [] { return std::string("Si, Pi, Pe, H, Se"); },
           [] { reports::PrintGearSetReport(1); }),
      Item("mi_printgeometriespi", "mi_printgeometrie", "Si-Pi", nullptr,
           [] { reports::PrintMeshReport(1, 1); }),
      Item("mi_printgeometriepipe", "mi_printgeometrie", "Pi-Pe", nullptr,
           [] { reports::PrintMeshReport(2, 1); }),
      Item("mi_printgeometriepeh", "mi_printgeometrie", "Pe-H", nullptr,
           [] { reports::PrintMeshReport(3, 1); }),
      Item("mi_printgeometrieSePe", "mi_printgeometrie", "Se-Pe", nullptr,
           [] { reports::PrintMeshReport(4, 1); }),
      Menu("mi_printfestigkeit", "mi_viewausdruck", "S&trength", [] { return Tm(6); }),
      Item("mi_printfestigkeitplanetengetriebe", "mi_printfestigkeit", "Si, Pi, Pe, H, Se",
           [] { return std::string("Si, Pi, Pe, H, Se"); },
           [] { reports::PrintGearSetReport(2); }),
      Item("mi_printfestigkeitspi", "mi_printfestigkeit", "S-Pi", nullptr,
           [] { reports::PrintMeshReport(1, 2); }),
      Item("mi_printfestigkeitspipe", "mi_printfestigkeit", "Pi-Pe", nullptr,
           [] { reports::PrintMeshReport(2, 2); }),
      Item("mi_printfestigkeitpeh", "mi_printfestigkeit", "Pe-H", nullptr,
           [] { reports::PrintMeshReport(3, 2); }),
      Item("mi_printfestigkeitSePe", "mi_printfestigkeit", "Se-Pe", nullptr,
           [] { reports::PrintMeshReport(4, 2); }),
      Menu("mi_printwerkstattblatt", "mi_viewausdruck", "&Production Sheet",
           [] { return Tm(34); }),
      Item("mi_printwerkstattblattsi", "mi_printwerkstattblatt", "&Si",
           [] { return std::string("&Si"); }, [] { reports::PrintWorkshopSheet(1); }),
      Item("mi_printwerkstattblattpi", "mi_printwerkstattblatt", "&Pi",
           [] { return std::string("&Pi"); }, [] { reports::PrintWorkshopSheet(2); }),
      Item("mi_printwerkstattblattpe", "mi_printwerkstattblatt", "&Pe",
           [] { return std::string("&Pe"); }, [] { reports::PrintWorkshopSheet(3); }),
      Item("mi_printwerkstattblatth", "mi_printwerkstattblatt", "&H",
           [] { return std::string("&H"); }, [] { reports::PrintWorkshopSheet(4); }),
      Item("mi_printwerkstattblattse", "mi_printwerkstattblatt", "Se",
           [] { return std::string("Se"); }, [] { reports::PrintWorkshopSheet(5); }),
      Item("mi_viewprintlastkollektiv", "mi_viewausdruck", "&Load Spectrum",
           [] { return Tm(12); }, PrintLoadSpectrum),
      Item("mi_viewprintwaelzlager", "mi_viewausdruck", "&Roller bearing", [] { return Tm(54); },
           [] { reports::PrintGearSetReport(6); }),
      Item("mi_printgeometriefestigkeit", "mi_viewausdruck", "Dimensions &and Strength",
           [] { return Tm(42); },
           [] {
             kernel::CalcGearSet();
             reports::PrintGearSetReport(3);
           }),
      // Mesh sheets
      Menu("mi_viewabmessungen", "mi_View", "&Dimensions", [] { return Cm(kDimensions); }),
      Item("mi_viewabmessungenSPi", "mi_viewabmessungen", "S-Pi", nullptr,
           [] { CallSlot(MainMenuSlots.ShowMeshGeometrySheet, kScreen, uint16_t{1}); }),
      Item("mi_abmessungenPiPe", "mi_viewabmessungen", "Pi-Pe", nullptr,
           [] { CallSlot(MainMenuSlots.ShowMeshGeometrySheet, kScreen, uint16_t{2}); }),
      Item("mi_viewabmessungenPeH", "mi_viewabmessungen", "Pe-H", nullptr,
           [] { CallSlot(MainMenuSlots.ShowMeshGeometrySheet, kScreen, uint16_t{3}); }),
      Item("mi_viewabmessungenSePe", "mi_viewabmessungen", "Se-Pe", nullptr,
           [] { CallSlot(MainMenuSlots.ShowMeshGeometrySheet, kScreen, uint16_t{4}); }),
      Menu("mi_viewfestigkeit", "mi_View", "S&trength", [] { return Tm(6); }),
      Item("mi_viewfestigkeitspSPi", "mi_viewfestigkeit", "Si-Pi", nullptr,
           [] { CallSlot(MainMenuSlots.ShowMeshStrengthSheet, kScreen, uint16_t{1}); }),
      Item("mi_viewfestigkeitPiPePiPe", "mi_viewfestigkeit", "Pi-Pe", nullptr,
           [] { CallSlot(MainMenuSlots.ShowMeshStrengthSheet, kScreen, uint16_t{2}); }),
      Item("mi_viewfestigkeitPeH", "mi_viewfestigkeit", "Pe-H", nullptr,
           [] { CallSlot(MainMenuSlots.ShowMeshStrengthSheet, kScreen, uint16_t{3}); }),
      Item("mi_viewfestigkeitSePe", "mi_viewfestigkeit", "Se-Pe", nullptr,
           [] { CallSlot(MainMenuSlots.ShowMeshStrengthSheet, kScreen, uint16_t{4}); }),
      // Drawings of one member or mesh
      Menu("mi_vieweingriff", "mi_View", "Tooth &Contact", [] { return Tm(5); }),
      Item("mi_vieweingriffSPi", "mi_vieweingriff", "&Si-Pi", [] { return std::string("&Si-Pi"); },
           [] { Member(kScreen, 1, 0, 1); }),
      Item("mi_vieweingriffPiPe", "mi_vieweingriff", "&Pi-Pe", [] { return std::string("&Pi-Pe"); },
           [] { Member(kScreen, 1, 0, 2); }),
      Item("mi_vieweingriffPeH", "mi_vieweingriff", "&Pe-H", [] { return std::string("&Pe-H"); },
           [] { Member(kScreen, 1, 0, 3); }),
      Item("mi_vieweingriffPeSe", "mi_vieweingriff", "Se-Pe", nullptr,
           [] { Member(kScreen, 1, 0, 4); }),
      Menu("mi_viewzahn", "mi_View", "&Tooth", [] { return Tm(36); }),
      Item("mi_viewzahnS", "mi_viewzahn", "&Si", [] { return std::string("&Si"); },
           [] { Member(kScreen, 2, 1, 0); }),
      Item("mi_viewzahnPi", "mi_viewzahn", "&Pi", [] { return std::string("&Pi"); },
           [] { Member(kScreen, 2, 2, 0); }),
      Item("mi_viewzahnPe", "mi_viewzahn", "&Pe", [] { return std::string("&Pe"); },
           [] { Member(kScreen, 2, 3, 0); }),
      Item("mi_viewzahnH", "mi_viewzahn", "&H", [] { return std::string("&H"); },
           [] { Member(kScreen, 2, 4, 0); }),
      Item("mi_viewzahnseSe", "mi_viewzahn", "Se", nullptr, [] { Member(kScreen, 2, 5, 0); }),
      Menu("mi_viewzahnrad", "mi_View", "&Gear wheels", [] { return Tm(52); }),
      Item("mi_viewzahnradS", "mi_viewzahnrad", "&Si", [] { return std::string("&Si"); },
           [] { Member(kScreen, 5, 1, 0); }),
      Item("mi_viewzahnradPi", "mi_viewzahnrad", "&Pi", [] { return std::string("&Pi"); },
           [] { Member(kScreen, 5, 2, 0); }),
      Item("mi_viewzahnradPe", "mi_viewzahnrad", "&Pe", [] { return std::string("&Pe"); },
           [] { Member(kScreen, 5, 3, 0); }),
      Item("mi_viewzahnradH", "mi_viewzahnrad", "&H", [] { return std::string("&H"); },
           [] { Member(kScreen, 5, 4, 0); }),
      Item("mi_viewzahnradSe", "mi_viewzahnrad", "Se", nullptr, [] { Member(kScreen, 5, 5, 0); }),
      Menu("mi_viewbezugsprofil", "mi_View", "C&utting Tool", [] { return Tm(2); }),
      Item("mi_viewbezugsprofils", "mi_viewbezugsprofil", "Si", nullptr,
           [] { Member(kScreen, 6, 1, 0); }),
      Item("mi_viewbezugsprofilpi", "mi_viewbezugsprofil", "Pi", nullptr,
           [] { Member(kScreen, 6, 2, 0); }),
      Item("mi_viewbezugsprofilPe", "mi_viewbezugsprofil", "Pe", nullptr,
           [] { Member(kScreen, 6, 3, 0); }),
      Item("mi_viewbezugsprofilh", "mi_viewbezugsprofil", "H", nullptr,
           [] { Member(kScreen, 6, 4, 0); }),
      Item("mi_viewbezugsprofilSe", "mi_viewbezugsprofil", "Se", nullptr,
           [] { Member(kScreen, 6, 5, 0); }),
      Menu("mi_viewfertigungszeichnung", "mi_View", "&Production drawing",
           [] { return Cm(kProductionDrawing); }),
      Item("mi_viewzeichnungS", "mi_viewfertigungszeichnung", "&Si",
           [] { return std::string("&Si"); }, [] { Member(kScreen, 3, 1, 0); }),
      Item("mi_viewzeichnungPi", "mi_viewfertigungszeichnung", "&Pi",
           [] { return std::string("&Pi"); }, [] { Member(kScreen, 3, 2, 0); }),
      Item("mi_viewzeichnungPe", "mi_viewfertigungszeichnung", "&Pe",
           [] { return std::string("&Pe"); }, [] { Member(kScreen, 3, 3, 0); }),
      Item("mi_viewZeichnungH", "mi_viewfertigungszeichnung", "&H",
           [] { return std::string("&H"); }, [] { Member(kScreen, 3, 4, 0); }),
      Item("mi_viewZeichnungSe", "mi_viewfertigungszeichnung", "Se", nullptr,
           [] { Member(kScreen, 3, 5, 0); }),
      Item("mi_viewfertigungszeichnungC", "mi_viewfertigungszeichnung", "C", nullptr,
           [] { Sheet(kScreen, 7); }),
      Item("mi_viewzeichnungGetriebe", "mi_viewfertigungszeichnung", "&Planetary Gear",
           [] { return Tm(18); }, [] { Sheet(kScreen, 5); }),
      // Tables
      Menu("mI_viewtabelle", "mi_View", "&Table", [] { return Cm(kTable); }),
      Item("mi_viewtablAR8", "mI_viewtabelle", "QIR8", nullptr, [] { Sheet(kScreen, 13); }),
      Menu("mi_viewtabverzahnung", "mI_viewtabelle", "&Toothing", [] { return Tm(32); }),
      Item("mi_viewtabverzahnungsi", "mi_viewtabverzahnung", "Si", nullptr,
           [] { Member(kScreen, 7, 1, 1); }),
      Item("mi_viewtabverzahnungPi", "mi_viewtabverzahnung", "Pi", nullptr,
           [] { Member(kScreen, 7, 2, 1); }),
      Item("mi_viewtabverzahnungpe", "mi_viewtabverzahnung", "Pe", nullptr,
           [] { Member(kScreen, 7, 3, 2); }),
      Item("mi_viewtabverzahnungH", "mi_viewtabverzahnung", "H", nullptr,
           [] { Member(kScreen, 7, 4, 3); }),
      Item("mi_viewtabverzahnungse", "mi_viewtabverzahnung", "Se", nullptr,
           [] { Member(kScreen, 7, 5, 4); }),
      Menu("mi_viewtabpruefmasse", "mI_viewtabelle", "Measure", [] { return Tm(21); }),
      Item("mi_viewtabpruefmasseSi", "mi_viewtabpruefmasse", "Si", nullptr,
           [] { Member(kScreen, 8, 1, 1); }),
      Item("mi_viewtabpruefmassePi", "mi_viewtabpruefmasse", "Pi", nullptr,
           [] { Member(kScreen, 8, 2, 1); }),
      Item("mi_viewtabpruefmassepe", "mi_viewtabpruefmasse", "Pe", nullptr,
           [] { Member(kScreen, 8, 3, 2); }),
      Item("mi_viewtabpruefmasseH", "mi_viewtabpruefmasse", "H", nullptr,
           [] { Member(kScreen, 8, 4, 3); }),
      Item("mi_viewtabpruefmasseSe", "mi_viewtabpruefmasse", "Se", nullptr,
           [] { Member(kScreen, 8, 5, 4); }),
      Menu("mi_viewtabtoleranzen", "mI_viewtabelle", "&Tolerance", [] { return Cm(kTolerance); }),
      Item("mi_viewtabtoleranzenSi", "mi_viewtabtoleranzen", "Si", nullptr,
           [] { Member(kScreen, 9, 1, 1); }),
      Item("mi_viewtabtoleranzenPi", "mi_viewtabtoleranzen", "Pi", nullptr,
           [] { Member(kScreen, 9, 2, 1); }),
      Item("mi_viewtabtoleranzenpe", "mi_viewtabtoleranzen", "Pe", nullptr,
           [] { Member(kScreen, 9, 3, 2); }),
      Item("mi_viewtabtoleranzenH", "mi_viewtabtoleranzen", "H", nullptr,
           [] { Member(kScreen, 9, 4, 3); }),
      Item("mi_viewtabtoleranzenSe", "mi_viewtabtoleranzen", "Se", nullptr,
           [] { Member(kScreen, 9, 5, 4); }),
      Menu("mi_viewtabrollwinkel", "mI_viewtabelle", "&Roll Angle", [] { return Tm(64); }),
      Item("mi_viewtabrollwinkelSi", "mi_viewtabrollwinkel", "Si", nullptr,
           [] { Member(kScreen, 10, 1, 1); }),
      Item("mi_viewtabrollwinkelPi", "mi_viewtabrollwinkel", "Pi", nullptr,
           [] { Member(kScreen, 10, 2, 1); }),
      Item("mi_viewtabrollwinkelpe", "mi_viewtabrollwinkel", "Pe", nullptr,
           [] { Member(kScreen, 10, 3, 2); }),
      Item("mi_viewtabrollwinkelSe", "mi_viewtabrollwinkel", "Se", nullptr,
           [] { Member(kScreen, 10, 5, 4); }),
      Menu("mi_viewspezifischesGleiten", "mi_View", "Specific &Sliding", [] { return Tm(66); }),
      Item("mi_viewgleitenSPi", "mi_viewspezifischesGleiten", "Si-Pi", nullptr,
           [] { Member(kScreen, 12, 0, 1); }),
      Item("mi_viewgleitenpipe", "mi_viewspezifischesGleiten", "Pi-Pe", nullptr,
           [] { Member(kScreen, 12, 0, 2); }),
      Item("mi_viewgleitenPeH", "mi_viewspezifischesGleiten", "Pe-H", nullptr,
           [] { Member(kScreen, 12, 0, 3); }),
      Item("mi_viewgleitenSePe", "mi_viewspezifischesGleiten", "Se-Pe", nullptr,
           [] { Member(kScreen, 12, 0, 4); }),
      // Diagrams, load spectrum and animations of one mesh
      Menu("mi_viewsicherheit", "mi_View", "&Safety", [] { return Cm(kSafety); }),
      Item("mi_viewsicherheitSiPi", "mi_viewsicherheit", "&Si-Pi",
           [] { return std::string("&Si-Pi"); }, [] { ViewMeshDiagram(1, 2); }),
      Item("mi_viewsicherheitPiPe", "mi_viewsicherheit", "P&i-Pe",
           [] { return std::string("P&i-Pe"); }, [] { ViewMeshDiagram(2, 2); }),
      Item("mi_viewsicherheitPeH", "mi_viewsicherheit", "&Pe-H",
           [] { return std::string("&Pe-H"); }, [] { ViewMeshDiagram(3, 2); }),
      Item("mi_viewsicherheitSePe", "mi_viewsicherheit", "Se-Pe", nullptr,
           [] { ViewMeshDiagram(4, 2); }),
      Menu("mi_viewlebensdauer", "mi_View", "&Life Expectation", [] { return Tm(13); }),
      Item("mi_viewlebensdauerSiPi", "mi_viewlebensdauer", "Si-Pi", nullptr,
           [] { ViewMeshDiagram(1, 1); }),
      Item("mi_viewlebensdauerPiPe", "mi_viewlebensdauer", "Pi-Pe", nullptr,
           [] { ViewMeshDiagram(2, 1); }),
      Item("mi_viewlebensdauerpeh", "mi_viewlebensdauer", "Pe-H", nullptr,
           [] { ViewMeshDiagram(3, 1); }),
      Item("mi_viewlebensdauersepeSePe", "mi_viewlebensdauer", "Se-Pe", nullptr,
           [] { ViewMeshDiagram(4, 1); }),
      Menu("mi_viewLastkollektiv", "mi_View", "&Load Spectrum", [] { return Tm(12); }),
      Item("mi_viewlastkollektivsipi", "mi_viewLastkollektiv", "Si-Pi", nullptr,
           [] { ViewLoadSpectrum(1); }),
      Item("mi_viewlastkollektivpipe", "mi_viewLastkollektiv", "Pi-Pe", nullptr,
           [] { ViewLoadSpectrum(2); }),
      Item("mi_viewlastkollektivPeh", "mi_viewLastkollektiv", "Pe-H", nullptr,
           [] { ViewLoadSpectrum(3); }),
      Item("mi_viewlastkollektivSePe", "mi_viewLastkollektiv", "Se-Pe", nullptr,
           [] { ViewLoadSpectrum(4); }),
      Menu("mi_viewanimationzahneingriff", "mi_View", "&Animation Tooth &contact",
           [] { return Cm(kAnimation) + " " + Tm(37); }),
      Item("mi_viewanimationeingriffSiPi", "mi_viewanimationzahneingriff", "&Animation Si-Pi",
           [] { return Cm(kAnimation) + " Si-Pi"; }, [] { ViewMeshAnimation(1); }),
      Item("mi_viewanimationeingriffPiPe", "mi_viewanimationzahneingriff", "&Animation Pi-Pe",
           [] { return Cm(kAnimation) + " Pi-Pe"; }, [] { ViewMeshAnimation(2); }),
      Item("mi_viewanimationeingriffPeH", "mi_viewanimationzahneingriff", "&Animation Pe-H",
           [] { return Cm(kAnimation) + " Pe-H"; }, [] { ViewMeshAnimation(3); }),
      Item("mi_viewanimationeingriffSePe", "mi_viewanimationzahneingriff", "&Animation Se-Pe",
           [] { return Cm(kAnimation) + " Se-Pe"; }, [] { ViewMeshAnimation(4); }),
      Item("mi_viewAnimationPlanet", "mi_View", "&Animation &Planetary Gear",
           [] { return Cm(kAnimation) + " " + Tm(18); }, [] { ViewSetAnimation(1); }),
      Item("mi_viewAnimationplanetzahnraeder", "mi_View", "&Animation &Planetary Gear &Gear wheels",
           [] { return Cm(kAnimation) + " " + Tm(18) + " " + Tm(52); },
           [] { ViewSetAnimation(2); }),
  };
}

std::vector<MenuRow> CadMenu() {
  constexpr uint16_t kAsk = 0;
  return {
      Menu("mi_CAD", "", "&CAD", [] { return Cm(kCad); }),
      Item("mi_cadquick3", "mi_CAD", "Quick 3", [] { return Cm(kQuick) + " 3"; },
           [] { Sheet(kAsk, 10); }),
      Item("mi_cadquick4", "mi_CAD", "Quick 4", [] { return Cm(kQuick) + " 4"; },
           [] { Sheet(kAsk, 11); }),
      Item("mi_cadplanetengetriebe", "mi_CAD", "&Planetary Gear", [] { return Tm(18); },
           [] { FrontView(kAsk, 0); }),
      Item("mi_cadvorderansicht", "mi_CAD", "P&rojection", [] { return Cm(kProjection); },
           [] { Sheet(kAsk, 4); }),
      Item("mi_cadschnitt", "mi_CAD", "Pr&ofile", [] { return Cm(kProfile); },
           [] { Sheet(kAsk, 3); }),
      Menu("mi_cadfertigungszeichnung", "mi_CAD", "&Production drawing",
           [] { return Cm(kProductionDrawing); }),
      Item("mi_cadzeichnungRadSi", "mi_cadfertigungszeichnung", "&Drawing &Si",
           [] { return Cm(kDrawing) + " &Si"; }, [] { Member(kAsk, 3, 1, 0); }),
      Item("mi_cadzeichnungRadPi", "mi_cadfertigungszeichnung", "&Drawing &Pi",
           [] { return Cm(kDrawing) + " &Pi"; }, [] { Member(kAsk, 3, 2, 0); }),
      Item("mi_cadzeichnungRadPe", "mi_cadfertigungszeichnung", "&Drawing &Pe",
           [] { return Cm(kDrawing) + " &Pe"; }, [] { Member(kAsk, 3, 3, 0); }),
      Item("mi_cadzeichnungRadH", "mi_cadfertigungszeichnung", "&Drawing &H",
           [] { return Cm(kDrawing) + " &H"; }, [] { Member(kAsk, 3, 4, 0); }),
      Item("mi_cadzeichnungRadSe", "mi_cadfertigungszeichnung", "&Drawing &Se",
           [] { return Cm(kDrawing) + " &Se"; }, [] { Member(kAsk, 3, 5, 0); }),
      Item("mi_cadzeichnungC", "mi_cadfertigungszeichnung", "&Drawing &C",
           [] { return Cm(kDrawing) + " &C"; }, [] { Sheet(kAsk, 7); }),
      Item("mi_cadzeichnunggetriebe", "mi_cadfertigungszeichnung", "&Drawing &Planetary Gear",
           [] { return Cm(kDrawing) + " " + Tm(18); }, [] { Sheet(kAsk, 5); }),
      Menu("mi_cadzahnluecke", "mi_CAD", "&Tooth", [] { return Tm(36); }),
      Item("mi_cadzahnlueckeSi", "mi_cadzahnluecke", "Si", nullptr, [] { Member(kAsk, 2, 1, 0); }),
      Item("mi_cadzahnlueckePi", "mi_cadzahnluecke", "Pi", nullptr, [] { Member(kAsk, 2, 2, 0); }),
      Item("mi_cadzahnlueckePe", "mi_cadzahnluecke", "Pe", nullptr, [] { Member(kAsk, 2, 3, 0); }),
      Item("mi_cadzahnlueckeH", "mi_cadzahnluecke", "H", nullptr, [] { Member(kAsk, 2, 4, 0); }),
      Item("mi_cadzahnlueckeSe", "mi_cadzahnluecke", "Se", nullptr, [] { Member(kAsk, 2, 5, 0); }),
      Menu("mi_cadzahnrad", "mi_CAD", "&Gear wheels", [] { return Tm(52); }),
      Item("mi_cadzahnradsi", "mi_cadzahnrad", "Si", [] { return std::string("Si"); },
           [] { CadWheel(1, 1); }),
      Item("mi_cadzahnradpi", "mi_cadzahnrad", "Pi", [] { return std::string("Pi"); },
           [] { CadWheel(2, 1); }),
      Item("mi_cadzahnradPe", "mi_cadzahnrad", "Pe", [] { return std::string("Pe"); },
           [] { CadWheel(3, 3); }),
      Item("mi_cadzahnradH", "mi_cadzahnrad", "H", [] { return std::string("H"); },
           [] { CadWheel(4, 3); }),
      Item("mi_cadzahnradSe", "mi_cadzahnrad", "Se", [] { return std::string("Se"); },
           [] { CadWheel(5, 4); }),
      Menu("mi_cadcarrier", "mi_CAD", "Carrier"),
      Item("mi_cadcarrier1", "mi_cadcarrier", "Carrier 1 (i)", nullptr, [] { CarrierPart(kAsk, 1); }),
      Item("mi_cadCarrier2", "mi_cadcarrier", "Carrier 2 (m)", nullptr, [] { CarrierPart(kAsk, 2); }),
      Item("mi_cadCarrier3", "mi_cadcarrier", "Carrier 3 (e)", nullptr, [] { CarrierPart(kAsk, 3); }),
      Item("mi_cadconfig", "mi_CAD", "Se&ttings", [] { return Cm(kSettings); },
           [] { CallSlot(MainMenuSlots.ToothGraphicsSettingsDialog); }),
  };
}

std::vector<MenuRow> StlMenu() {
  return {
      Menu("STL1", "", "STL"),
      Item("mi_stlsi", "STL1", "Si", nullptr, [] { StlMember(1); }),
      Item("mi_stlpi", "STL1", "Pi", nullptr, [] { StlMember(2); }),
      Item("mi_stlPe", "STL1", "Pe", nullptr, [] { StlMember(3); }),
      Item("mi_stlH", "STL1", "H", nullptr, [] { StlMember(4); }),
      Item("mi_stlSe", "STL1", "Se", nullptr, [] { StlMember(5); }),
      Menu("mi_stlCarrier", "STL1", "Carrier"),
      Item("mi_stlci", "mi_stlCarrier", "i", nullptr, [] { StlCarrier(1); }),
      Item("mi_stlcm", "mi_stlCarrier", "m", nullptr, [] { StlCarrier(2); }),
      Item("mi_stlce", "mi_stlCarrier", "e", nullptr, [] { StlCarrier(3); }),
  };
}

std::vector<MenuRow> DatabaseMenu() {
  return {
      Menu("mi_database", "", "&Database", [] { return Cm(kDatabase); }),
      Item("mi_dbfmaterial", "mi_database", "&Material", [] { return Cm(kMaterial); },
           [] { kernel::SelectGearMaterial(0, 0); }),
      Item("mi_dbfVerzahnungswerkzeug", "mi_database", "C&utting Tool", [] { return Tm(2); },
           [] { kernel::SelectToolProfile(0, 0); }),
      Item("mi_dbfwaelzlager", "mi_database", "&Roller bearing", [] { return Tm(54); },
           [] { kernel::SelectBearing(1, 0, 0, 0, 0, 0, 0, 0, 0, 0); }),
  };
}

std::vector<MenuRow> DocumentationMenu() {
  return {
      Menu("mi_documentation", "", "D&ocument", [] { return Cm(kDocument); }),
      Item("mi_docdrawinginfo", "mi_documentation", "&Drawing data",
           [] { return Cm(kDrawingData); },
           [] { MarkingChanges([] { CallSlot(MainMenuSlots.ShowDrawingInfoDialog); }); }),
      Item("mi_docuShowChanges1", "mi_documentation", "Modifications - &Info",
           [] { return Cm(kChangesInfo); }, [] { CallSlot(MainMenuSlots.ChangesMenu, uint16_t{4}); }),
      Item("mi_docuPrintChanges", "mi_documentation", "Modifications - &Printout",
           [] { return Cm(kChangesPrintout); },
           [] { CallSlot(MainMenuSlots.ChangesMenu, uint16_t{5}); }),
      Item("mi_docuNewChange", "mi_documentation", "Modification - &New",
           [] { return Cm(kChangeNew); }, [] { MarkingChanges([] { CallSlot(MainMenuSlots.ChangesMenu, uint16_t{1}); }); }),
      Item("mi_docuModifyChanges", "mi_documentation", "&Edit previous modification",
           [] { return Cm(kChangeEdit); }, [] { MarkingChanges([] { CallSlot(MainMenuSlots.ChangesMenu, uint16_t{2}); }); }),
      Item("mi_docudeleteChange", "mi_documentation", "&Delete previous modification",
           [] { return Cm(kChangeDelete); },
           [] { MarkingChanges([] { CallSlot(MainMenuSlots.ChangesMenu, uint16_t{3}); }); }),
      Item("mi_DocumentSetup", "mi_documentation", "Document &Setup",
           [] { return Cm(kDocumentSetup); },
           // The links are saved with the project: a change marks it (RunMenuCommand), an
           // OK without one does not.
           [] { CallSlot(MainMenuSlots.ShowDocumentLinksDialog); }),
  };
}

std::vector<MenuRow> OleMenu() {
  return {
      Menu("mi_OLE", "", "&OLE"),
      Item("mi_oleStartExcel", "mi_OLE", "Start Excel", nullptr, StartSpreadsheet),
      Item("mi_oleExportExcel", "mi_OLE", "Export QIR5 -> Excel", nullptr,
           ExportProjectToSpreadsheet),
      Item("mi_oleImportExcel", "mi_OLE", "Import Excel -> QIR5", nullptr, ImportFromSpreadsheet),
      Item("mi_olePrintoutExcel", "mi_OLE", "Printout -> Excel", nullptr,
           [] { PrintoutToSpreadsheet(3); }),
  };
}

std::vector<MenuRow> HelpMenu() {
  return {
      Menu("mi_Help", "", "&Help", [] { return Cm(kHelp); }),
      Item("mi_helphandbuch", "mi_Help", "E-Manual", nullptr, HelpManual),
      Item("mi_HelpHilfebild", "mi_Help", "&Auxiliary images", [] { return Cm(kAuxImages); },
           [] { foundation::AuxImagesMenu(); }),
      Item("mi_helpErrorMessages", "mi_Help", "&Error messages",
           [] { return Cm(kErrorMessages); }, HelpErrorMessages),
      Item("mi_helphistory", "mi_Help", "QIR8 Info (www)",
           [] { return ProgramState.ProductName + " Info (www)"; },
           [] { OpenAddress(InfoPageAddress(), "info page"); }),
      Item("mi_helphistorywww", "mi_Help", "Order QIR8 (www)",
           [] { return "Order " + ProgramState.ProductName + " (www)"; },
           [] { OpenAddress(OrderPageAddress(), "order page"); }),
      Menu("mi_helplanguage", "mi_Help", "Menu &Language",
           [] { return Cm(kMenu) + " " + Cm(kLanguage); }),
      Item("mi_helplanguageDeutsch", "mi_helplanguage", "Deutsch", nullptr,
           [] { SetMenuLanguage(1); }),
      Item("mi_helplanguageEnglish", "mi_helplanguage", "English", nullptr,
           [] { SetMenuLanguage(2); }),
      Item("mi_helplanguageRomania", "mi_helplanguage", "Roman", nullptr,
           [] { SetMenuLanguage(7); }),
      Item("mi_helplanguageKorea", "mi_helplanguage", "Korea", nullptr,
           [] { SetMenuLanguage(8); }),
      Item("mi_helplanguageChinese", "mi_helplanguage", "&Chinese", nullptr,
           [] { SetMenuLanguage(12); }),
      Item("mi_helpwww", "mi_Help", "&Homepage", [] { return Cm(kHomePage); },
           [] { OpenAddress(HomePageAddress(), "home page"); }),
      Item("mi_helpemail", "mi_Help", "E-&Mail", [] { return Cm(kMail); },
           [] { OpenAddress(MailAddress(), "mail address"); }),
      Item("mi_helpSysInfo", "mi_Help", "System Info", [] { return std::string("System Info"); },
           [] { CallSlot(MainMenuSlots.SystemInfoDialog); }),
      Item("mi_HelpAbout", "mi_Help", "QIR8", [] { return ProgramState.ProductName; },
           [] { CallSlot(MainMenuSlots.AboutBox); }),
  };
}

void NotifyMenuChanged() {
  if (MainWindowHooks.MenuChanged) MainWindowHooks.MenuChanged();
}

std::string WithoutAmpersands(const std::string& caption) {
  std::string out;
  for (size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&') {
      if (i + 1 < caption.size() && caption[i + 1] == '&') out += caption[++i];
      continue;
    }
    out += caption[i];
  }
  return out;
}

// A caption composed of several terms carries each term's access key ("&Calculation Method" +
// " " + "&Dimensions"); a menu item has one, the first: every later single '&' goes, so that no
// reader sees it as a character ("&&", a literal '&', stays).
std::string OneMnemonic(const std::string& caption) {
  std::string out;
  bool seen = false;
  for (size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&') {
      if (i + 1 < caption.size() && caption[i + 1] == '&') {
        out += "&&";
        ++i;
        continue;
      }
      if (seen) continue;
      seen = true;
    }
    out += caption[i];
  }
  return out;
}

}  // namespace

const std::vector<std::vector<MenuRow>>& MainMenuTables() {
  static const std::vector<std::vector<MenuRow>> tables = {
      FileMenu(), EditMenu(), ViewMenu(), CadMenu(), StlMenu(), DatabaseMenu(),
      DocumentationMenu(), OleMenu(), HelpMenu()};
  return tables;
}

const MenuRow* FindMenuRow(const std::string& objectName) {
  for (const auto& table : MainMenuTables())
    for (const MenuRow& row : table)
      if (objectName == row.objectName) return &row;
  return nullptr;
}

std::map<std::string, MenuItemState>& MenuState() {
  static std::map<std::string, MenuItemState> state;
  if (state.empty()) {
    for (const auto& table : MainMenuTables())
      for (const MenuRow& row : table)
        state[row.objectName] = {OneMnemonic(row.fixedCaption), true, true};
    for (const char* name : {"mi_oleExportExcel", "mi_oleImportExcel"})
      state[name].enabled = false;
    for (const char* name : {"mi_file1", "mi_file2", "mi_file3", "mi_file4", "N35"})
      state[name].visible = false;
  }
  return state;
}

MenuItemState& MenuItem(const std::string& objectName) { return MenuState()[objectName]; }

void ResetMenuState() {
  MenuState().clear();
  MenuState();
  NotifyMenuChanged();
}

namespace {

// The commands that replace or store the whole project and set or clear the modified mark
// themselves (New, Open, the project table, Save, Save As, the recent files, Exit).
bool SetsOwnModifiedMark(const std::string& objectName) {
  static const char* const kOwn[] = {"mi_fileNew",    "mi_fileOpen", "mi_fileOpenTable",
                                     "mi_FileSave",   "mi_FileSaveAs", "mi_file1",
                                     "mi_file2",      "mi_file3",    "mi_file4",
                                     "mi_fileexit"};
  for (const char* name : kOwn)
    if (objectName == name) return true;
  return false;
}

}  // namespace

bool RunMenuCommand(const std::string& objectName) {
  const MenuRow* row = FindMenuRow(objectName);
  if (row == nullptr || row->handler == nullptr) return false;
  // A command chosen while another one still shows its window (through the accessibility bus, the
  // other window stays open) leaves that command its caption and AbortFlag.
  static int running = 0;
  const std::string outerCaption = CurrentCommandCaption;
  const uint8_t outerAbort = CurrentCalc().AbortFlag;
  ++running;
  CurrentCommandCaption = WithoutAmpersands(MenuItem(objectName).caption);
  CurrentCalc().AbortFlag = 0;
  // Every other command that changes what a save writes marks the project, whatever it is: a form
  // accepted with an edit, defaults a form writes when it is shown, a mesh a view loads.
  if (SetsOwnModifiedMark(objectName)) {
    ProjectModified();  // a change the running commands made is marked before it is asked about
    row->handler();
    // Saved, opened or discarded: the commands still running count their changes from here on.
    if (foundation::CurrentProject().ModifiedFlag == 0) TakeProjectAsUnchanged();
  } else {
    MarkingChanges(row->handler);
  }
  if (--running > 0) {
    CurrentCommandCaption = outerCaption;
    CurrentCalc().AbortFlag = outerAbort;
  }
  return true;
}

void AssignMenuCaptions() {
  for (const auto& table : MainMenuTables())
    for (const MenuRow& row : table)
      if (row.caption != nullptr) MenuItem(row.objectName).caption = OneMnemonic(row.caption());
  UpdateMenuState();
  ShowRecentItems();
}

void UpdateMenuState() {
  MenuItemState& errors = MenuItem("mi_viewErrorMessages");
  const int count = foundation::CurrentCalc().CalcMessageList.Count;
  errors.caption = Cm(kErrorMessages) + " (" + std::to_string(count) + ")";
  errors.enabled = count > 0;
  // An item without load changes is no load step: a spectrum of none is no spectrum to show.
  const bool spectrum = kernel::SetLoadStepCount() > 0;
  MenuItem("mi_viewLastkollektiv").enabled = spectrum;
  MenuItem("mi_viewprintlastkollektiv").enabled = spectrum;
  MenuItem("mi_viewprintwaelzlager").enabled =
      kernel::BearingRowDefined(1) || kernel::BearingRowDefined(2);
  NotifyMenuChanged();
}

void ShowRecentItems() {
  const auto& list = WinConfig.RecentFileList;
  MenuItem("N35").visible = !list[1].empty();
  for (int i = 1; i <= 4; ++i) {
    MenuItemState& item = MenuItem("mi_file" + std::to_string(i));
    item.visible = !list[static_cast<size_t>(i)].empty();
    if (!item.visible) continue;
    // A '&' in the path is doubled so that it shows as itself, not as an access key.
    std::string path;
    for (char c : ShortenPath(list[static_cast<size_t>(i)])) {
      path += c;
      if (c == '&') path += '&';
    }
    item.caption = "&" + std::to_string(i) + " " + path;
  }
  NotifyMenuChanged();
}

void SetWindowCaption(const std::string& caption) {
  MainWindowCaption = caption;
  if (MainWindowHooks.SetCaption) MainWindowHooks.SetCaption(caption);
}

void UpdateWindowCaption() {
  SetWindowCaption(foundation::MakeWindowTitle());
  ShowRecentItems();
}

void SetMenuLanguage(int language) {
  WinConfig.MenuLanguage = language;
  foundation::SetCommonMenuTexts(language);
  SetProgramMenuTexts(language);
  AssignMenuCaptions();
  UpdateWindowCaption();
}

}  // namespace qir8::shell
