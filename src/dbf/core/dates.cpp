#include "dbf/core/dates.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "dbf/core/day_number.h"
#include "dbf/core/engine.h"
#include "dbf/core/text_utils.h"

namespace qir8::dbf {
namespace {

std::string Cp866(const char16_t* s) {
  std::string out;
  for (; *s; ++s) {
    const char16_t c = *s;
    if (c >= 0x410 && c <= 0x43F) out += static_cast<char>(0x80 + (c - 0x410));
    else if (c >= 0x440 && c <= 0x44F) out += static_cast<char>(0xE0 + (c - 0x440));
    else out += static_cast<char>(c);
  }
  return out;
}

struct NameTable {
  int dayWidth;
  const char* days[7];
  int monthWidth;
  const char* months[12];
};

const NameTable kEnglish = {9, {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"},
                            9, {"January", "February", "March", "April", "May", "June", "July", "August",
                                "September", "October", "November", "December"}};
const NameTable kItalian = {9, {"Domenica", "Lunedi", "Martedi", "Mercoledi", "Giovedi", "Venerdi", "Sabato"},
                            9, {"Gennaio", "Febbraio", "Marzo", "Aprile", "Maggio", "Giugno", "Luglio",
                                "Agosto", "Settembre", "Ottobre", "Novembre", "Dicembre"}};
const NameTable kFrench = {8, {"Dimanche", "Lundi", "Mardi", "Mercredi", "Jeudi", "Vendredi", "Samedi"},
                           9, {"Janvier", "F\x82vrier", "Mars", "Avril", "Mai", "Juin", "Juillet",
                               "Ao\x96t", "Septembre", "Octobre", "Novembre", "D\x82" "cembre"}};
const NameTable kGerman = {10, {"Sonntag", "Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag"},
                           9, {"Januar", "Februar", "M\x84rz", "April", "Mai", "Juni", "Juli", "August",
                               "September", "Oktober", "November", "Dezember"}};
const NameTable kSpanish = {9, {"Domingo", "Lunes", "Martes", "Miercoles", "Jueves", "Viernes", "Sabado"},
                            10, {"Enero", "Febrero", "Marzo", "Abril", "Mayo", "Junio", "Julio", "Agosto",
                                 "Septiembre", "Octubre", "Noviembre", "Diciembre"}};

const char16_t* const kRussianDays[7] = {u"Воскресенье", u"Понедельник", u"Вторник", u"Среда",
                                         u"Четверг", u"Пятница", u"Суббота"};
const char16_t* const kRussianMonths[12] = {u"Январь", u"Февраль", u"Март", u"Апрель", u"Май",
                                            u"Июнь", u"Июль", u"Август", u"Сентябрь",
                                            u"Октябрь", u"Ноябрь", u"Декабрь"};

const NameTable& TableFor(uint8_t layout) {
  switch (layout) {
    case 3: return kItalian;
    case 4:
    case 7: return kFrench;
    case 5: return kGerman;
    case 6: return kSpanish;
    default: return kEnglish;
  }
}

std::string CutAtNul(const std::string& s) {
  const size_t nul = s.find('\0');
  return nul == std::string::npos ? s : s.substr(0, nul);
}

std::string TrimBlanks(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && s[b] == ' ') ++b;
  while (e > b && s[e - 1] == ' ') --e;
  return s.substr(b, e - b);
}

void SplitThree(const std::string& s, char sep, std::string parts[3]) {
  const size_t a = s.find(sep);
  const size_t b = a == std::string::npos ? std::string::npos : s.find(sep, a + 1);
  parts[0] = s.substr(0, a);
  parts[1] = a == std::string::npos ? "" : s.substr(a + 1, b == std::string::npos ? std::string::npos : b - a - 1);
  parts[2] = b == std::string::npos ? "" : s.substr(b + 1);
  for (int i = 0; i < 3; ++i) parts[i] = TrimBlanks(parts[i]).substr(0, 4);
}

void PadTwo(std::string* s) {
  while (s->size() < 2) s->insert(s->begin(), '0');
}

int ToInt(const std::string& s) { return std::atoi(s.c_str()); }

}  // namespace

uint8_t LayoutForLanguage() {
  const char* value = nullptr;
  for (const char* name : {"LC_ALL", "LC_TIME", "LANG"}) {
    const char* v = std::getenv(name);
    if (v != nullptr && *v != '\0') {
      value = v;
      break;
    }
  }
  if (value == nullptr) return 0;
  const std::string lang(value);
  const std::string primary = lang.substr(0, 2);
  const std::string region = lang.size() >= 5 && lang[2] == '_' ? lang.substr(3, 2) : "";
  if (primary == "de") return 5;
  if (primary == "en") return region == "US" || region.empty() ? 0 : 2;
  if (primary == "es") return 6;
  if (primary == "fr") return region == "CA" ? 7 : 4;
  if (primary == "it") return 3;
  if (primary == "ru") return 8;
  return 0;
}

void InitDateAndNumbers() {
  TzSystemDateType = TzDateType = LayoutForLanguage();
  if (TzDateType >= 3 && TzDateType <= 6) {
    TzDecimalChar = ',';
    TzThousandsChar = '.';
  } else if (TzDateType == 8) {
    TzDecimalChar = '.';
    TzThousandsChar = ' ';
  } else {
    TzDecimalChar = '.';
    TzThousandsChar = ',';
  }
}

void SetDateType(uint8_t layout) { TzDateType = layout > 8 ? 0 : layout; }

uint16_t CenturyOf(const std::string& twoDigitYear) {
  const int b = TzCenturyBase;
  const int v = ToInt(twoDigitYear.substr(0, 2));
  return static_cast<uint16_t>(v < b % 100 ? (b / 100 + 1) * 100 : (b / 100) * 100);
}

std::string CenturyDigits(const std::string& twoDigitYear) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04u", static_cast<unsigned>(CenturyOf(twoDigitYear)));
  return std::string(buf, 2);
}

std::string ExpandYear(const std::string& year) {
  if (!TzCentury) return year;
  std::string y = year.substr(0, 4);
  if (y.size() == 2) y = CenturyDigits(y) + y;
  while (y.size() < 4) y.insert(y.begin(), '0');
  return y;
}

std::string BlankDate(uint8_t layout) {
  const std::string yearBlanks(TzCentury ? 4 : 2, ' ');
  switch (layout) {
    case 0:
    case 2: return "  /  /" + yearBlanks;
    case 1: return yearBlanks + ".  .  ";
    case 3: return "  -  -" + yearBlanks;
    default: return "  .  ." + yearBlanks;
  }
}

std::string ToInternalDate(const std::string& date) {
  const std::string s = CutAtNul(date).substr(0, 10);
  char sep = 0;
  if (s.find('/') != std::string::npos) sep = '/';
  else if (s.find('-') != std::string::npos) sep = '-';
  else if (s.find('.') != std::string::npos) sep = '.';
  if (sep == 0) return s;
  std::string p[3];
  SplitThree(s, sep, p);
  if (p[0].empty() && p[1].empty() && p[2].empty()) return BlankDate(0);
  for (auto& part : p) PadTwo(&part);
  std::string r;
  if (TzDateType == 0) r = p[0] + "/" + p[1] + "/" + ExpandYear(p[2]);
  else if (TzDateType == 1) r = p[1] + "/" + p[2] + "/" + ExpandYear(p[0]);
  else r = p[1] + "/" + p[0] + "/" + ExpandYear(p[2]);
  return r.substr(0, 10);
}

std::string FromInternalDate(const std::string& internal) {
  const std::string s = CutAtNul(internal);
  std::string p[3];
  SplitThree(s, '/', p);
  if (p[0].empty() && p[1].empty() && p[2].empty()) return BlankDate(TzDateType);
  for (auto& part : p) PadTwo(&part);
  const std::string& m = p[0];
  const std::string& d = p[1];
  const std::string y = ExpandYear(p[2]);
  std::string r;
  switch (TzDateType) {
    case 0: r = m + "/" + d + "/" + y; break;
    case 1: r = y + "." + m + "." + d; break;
    case 2: r = d + "/" + m + "/" + y; break;
    case 3: r = d + "-" + m + "-" + y; break;
    default: r = d + "." + m + "." + y; break;
  }
  return r.substr(0, 10);
}

bool ValidDate(std::string* date) {
  const std::string trimmed = TrimBlanks(*date).substr(0, 10);
  std::string t = trimmed.empty() ? BlankDate(0) : ToInternalDate(trimmed);
  if (t == BlankDate(0)) {
    *date = TzDateType != 0 ? FromInternalDate(t) : t;
    return true;
  }
  if ((t.size() != 8 && t.size() != 10) || t[2] != '/' || t[5] != '/') return false;
  const std::string ms = t.substr(0, 2), ds = t.substr(3, 2), ys = t.substr(6);
  if (!AllDigits(ms) || !AllDigits(ds) || !AllDigits(ys)) return false;
  const int m = ToInt(ms), d = ToInt(ds);
  int y = ToInt(ys);
  if (m < 1 || m > 12 || d < 1 || d > 31) return false;
  if (m == 2 && d > 29) return false;
  if (d == 31 && (m == 4 || m == 6 || m == 9 || m == 11)) return false;
  if (t.size() == 8) y += CenturyOf(ys);
  if (m == 2 && d == 29 && !IsLeapYear(y)) return false;
  if (t.size() == 10 && !TzCentury) t.erase(6, 2);
  if (TzDateType != 0) t = FromInternalDate(t);
  *date = t;
  return true;
}

uint8_t DateDow(const std::string& date) {
  const std::string t = ToInternalDate(date);
  const int m = ToInt(t.substr(0, 2));
  const int d = ToInt(t.size() > 3 ? t.substr(3, 2) : "");
  const std::string ys = t.size() > 6 ? t.substr(6) : "";
  int y = ToInt(ys);
  if (ys.size() < 4) y += CenturyOf(ys);
  return static_cast<uint8_t>(WeekdayOf(DaysFromCivil(y, m, d)));
}

std::string DateToStamp(const std::string& date) {
  const std::string t = ToInternalDate(date);
  std::string year = t.size() > 6 ? t.substr(6, 4) : "";
  if (year.size() < 4) year = CenturyDigits(year) + year;
  return (year + t.substr(0, 2) + (t.size() > 3 ? t.substr(3, 2) : "")).substr(0, 8);
}

std::string StampToDate(const std::string& stamp) {
  const std::string s = stamp + std::string(stamp.size() < 8 ? 8 - stamp.size() : 0, ' ');
  const std::string year = TzCentury ? s.substr(0, 4) : s.substr(2, 2);
  return FromInternalDate(s.substr(4, 2) + "/" + s.substr(6, 2) + "/" + year);
}

std::string DayName(const std::string& date) {
  std::string t = ToInternalDate(date);
  while (!t.empty() && t.back() == ' ') t.pop_back();
  if (t == "  /  /") return std::string(10, ' ');
  const int dow = DateDow(date);
  if (TzDateType == 8) return PadText(Cp866(kRussianDays[dow - 1]), 11);
  const NameTable& table = TableFor(TzDateType);
  return PadText(table.days[dow - 1], table.dayWidth);
}

std::string MonthName(const std::string& date) {
  std::string t = ToInternalDate(date);
  while (!t.empty() && t.back() == ' ') t.pop_back();
  if (t == "  /  /") return std::string(9, ' ');
  const int m = DateMonth(date);
  if (m < 1 || m > 12) return std::string(9, ' ');
  if (TzDateType == 8) return PadText(Cp866(kRussianMonths[m - 1]), 8);
  const NameTable& table = TableFor(TzDateType);
  return PadText(table.months[m - 1], table.monthWidth);
}

uint16_t DateMonth(const std::string& date) {
  const std::string t = ToInternalDate(date);
  return static_cast<uint16_t>(ToInt(t.substr(0, 2)));
}

uint16_t DateDay(const std::string& date) {
  const std::string t = ToInternalDate(date);
  const std::string d = t.size() > 3 ? TrimBlanks(t.substr(3, 2)) : "";
  return AllDigits(d) ? static_cast<uint16_t>(ToInt(d)) : 0;
}

uint16_t DateYear(const std::string& date) {
  const std::string t = ToInternalDate(date);
  const std::string y = t.size() > 6 ? TrimBlanks(t.substr(6)) : "";
  return AllDigits(y) ? static_cast<uint16_t>(ToInt(y)) : 0;
}

uint32_t TzTickCount() {
  using namespace std::chrono;
  return static_cast<uint32_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

uint32_t TzSeconds() { return TzTickCount() / 1000; }

}  // namespace qir8::dbf
