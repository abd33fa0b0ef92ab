#include "foundation/field_ranges.h"

#include <cmath>
#include <string>
#include <unordered_map>

namespace qir8::foundation {

namespace {

// Ranges a gear set can have. Lengths mm, angles degrees, stresses N/mm2, forces N, torques Nm,
// speeds 1/min, powers kW, viscosities mm2/s, densities kg/dm3, temperatures degC, roughness and
// stiffness deviations um; tool dimensions as factors of the module.
const std::vector<FieldRange> kRanges = {
    // Dimensions
    {"TForm_qir8geo", "Edit_alpha", 0, 45, "0 = 20 degrees"},
    {"TForm_qir8geo", "Edit_beta", 0, 45,
     "the hand of helix is chosen apart; a stored negative angle is read as its size, the hand kept from its "
     "code (its size is checked)"},
    {"TForm_qir8geo", "Edit_mn", 0.05L, 100, ""},
    {"TForm_qir8geo", "Edit_pitch", 0.254L, 508, "25.4 / mn for mn 0.05 .. 100 mm"},
    {"TForm_qir8geo", "Edit_z4", -1000, 1000, "ring: a positive count is stored negative; 0 = fitted"},
    {"TForm_qir8geo", "Edit_z*", 0, 1000, "0 = fitted from the other counts"},
    {"TForm_qir8geo", "Edit_x*", -3, 3, "profile shift"},
    {"TForm_qir8geo", "Edit_kmn*", -100, 100,
     "tip reduction: up to one module (a typed one checked against the form's mn, every one named by the "
     "calculation beyond the set's), 100 mm at mn 100 mm"},
    {"TForm_qir8geo", "Edit_b*", -3500, 3500,
     "b <= 0 = default face width; the defaults reach 35 mn, 3500 mm at mn 100 mm"},
    {"TForm_qir8geo", "Edit_db4", -5000, 5000, "ring: its outside diameter, stored sets hold it negative"},
    {"TForm_qir8geo", "Edit_db*", 0, 5000, "0 = no bore"},
    {"TForm_qir8geo", "SpinEdit_q", 0, 16, "planet pairs; the form stores 0 as 3"},
    {"TForm_qir8geo", "Edit_aSePeH", 0, 200000,
     "(zSe + zPe) mn / 2 cos beta reaches 141,421 mm with 1000 teeth, mn 100 mm and beta 45 degrees"},
    // Face widths
    {"TForm_qir8beff", "Edit_b*", -3500, 3500,
     "b <= 0 = default face width; the defaults reach 35 mn, 3500 mm at mn 100 mm"},
    {"TForm_qir8beff", "Edit_fase*", 0, 100, ""},
    {"TForm_qir8beff", "Edit_mv*", -1000, 1000, "centre offset"},
    // Drive: speeds and senses of rotation. The slowest shaft a drive turns makes a turn in about
    // a week, 0.0001 1/min (a telescope's hour axis makes one a day, 0.0007 1/min); a slower one is
    // at rest: 0. The smallest torque a drive carries is about 1 uNm, 1E-6 Nm (a quartz watch's
    // stepping motor); 0 is the torque the power and the input speed carry, none where either is 0.
    // A project file's seven decimals keep both floors. The power follows from both, at least
    // 1E-14 kW: formed from n and T, as the file keeps no typed power below 1E-7 kW.
    {"TForm_qir8antr", "Edit_nantr", -1e6L, 1e6L, "0 = at rest; else at least 0.0001 1/min", true, 1e-4L},
    {"TForm_qir8antr", "Edit_ncontrol", -1e6L, 1e6L, "0 = at rest; else at least 0.0001 1/min", true, 1e-4L},
    {"TForm_qir8antr", "Edit_tantr", -1e9L, 1e9L,
     "0 = formed from P and n (no load where either is 0); else at least 1E-6 Nm", true, 1e-6L},
    {"TForm_qir8antr", "Edit_Pantr", -1e6L, 1e6L, "0 = at rest; else at least 1E-14 kW", true, 1e-14L},
    // Pre-dimensioning: the captions fix the signs of the stationary ratios
    {"TForm_qir8vor", "Edit_i0i", 1.01L, 100, "plus set: |zH| / zSi"},
    {"TForm_qir8vor", "Edit_i0e", -100, -1.01L, "minus set: zH / zSe"},
    {"TForm_qir8vor", "Edit_zh", -1000, 1000, "ring: a positive count is stored negative"},
    {"TForm_qir8vor", "Edit_i1", 0.01L, 100, ""},
    {"TForm_qir8vor", "Edit_i4", 0.01L, 100, ""},
    {"TForm_qir8vor", "Edit_nantr", 1e-4L, 1e6L, "OK needs a speed: at least 0.0001 1/min, as the drive's"},
    {"TForm_qir8vor", "Edit_Pantr", 1e-14L, 1e6L, "OK needs a power: at least 1E-14 kW, as the drive's"},
    {"TForm_qir8vor", "Edit_tantr", 0, 1e9L, ""},
    // Carrier
    {"TForm_qir8carr", "Edit_hcarrier", 0, 3500, "its default is a face width, up to 35 mn = 3500 mm"},
    {"TForm_qir8carr", "Edit_*", 0, 10000, ""},
    // Cutting tool (factors of mn)
    {"TForm_qir8prof", "Edit_hfp*", 0.1L, 5, ""},
    {"TForm_qir8prof", "Edit_hap*", 0.1L, 5, ""},
    {"TForm_qir8prof", "Edit_rhoap*", 0, 2, ""},
    {"TForm_qir8prof", "Edit_rhofp*", 0, 2, ""},
    {"TForm_qir8prof", "Edit_prp*", 0, 1, "0 = no protuberance"},
    {"TForm_qir8prof", "Edit_alprp*", 0, 45, ""},
    {"TForm_qir8prof", "Edit_hffp*", 0, 5, ""},
    {"TForm_qir8prof", "Edit_alkp*", 0, 90, ""},
    {"TForm_qir1schn", "Edit_z0", 0, 1000, "0 = the default cutter"},
    {"TForm_qir1schn", "Edit_x0", -3, 3, "profile shift"},
    // Measuring sizes
    {"TForm_qir8mes", "Edit_dm*", 0.01L, 1000,
     "0 = no dimension over balls or pins for the gear; a ball has a diameter: about 1.7 mn (mn 0.05 .. "
     "100 mm), more for a ring; typed only while the calculation does not propose it",
     true},
    {"TForm_qir8mes", "Edit_k*", -1000, 1000,
     "0 = proposed by the calculation; else a span whose contact points lie on the flanks, below z (a typed "
     "one checked against the gear, every one named by the calculation beyond the circles it forms); a "
     "ring's count is stored negative",
     true},
    // Quality (mm)
    {"TForm_qir8qual", "Edit_asne*", -10, 10, "allowance"},
    {"TForm_qir8qual", "Edit_asni*", -10, 10, "allowance"},
    {"TForm_qir8qual", "Edit_q*", 0, 10, ""},
    {"TForm_qir8qual", "Edit_Aq1", 0, 10, ""},
    {"TForm_qir8qual", "Edit_aq*", 0, 10, ""},
    {"TForm_qir8qual", "Edit_Aae*", -10, 10, "allowance"},
    {"TForm_qir8qual", "Edit_aae*", -10, 10, "allowance"},
    {"TForm_qir8qual", "Edit_Aai*", -10, 10, "allowance"},
    {"TForm_qir8qual", "Edit_aai*", -10, 10, "allowance"},
    // Strength (one form and its pages)
    {"TForm_qir8fs*", "Edit_di4", -5000, 5000, "ring: its rim's outside diameter, stored sets hold it negative"},
    {"TForm_qir8fs*", "Edit_di*", 0, 5000, "0 = solid blank"},
    {"TForm_qir8fs*", "Edit_neingr*", 0, 100,
     "0 = not known: a life in hours counts the member's rotations (it is divided only by e > 1)"},
    {"TForm_qir8fs*", "Edit_nlastw*", 1, 100,
     "0 = no alternating load; else a count of load alternations per rotation, at least one", true},
    {"TForm_qir8fs*", "Edit_znt*", 0.01L, 10, ""},
    {"TForm_qir8fs*", "Edit_ynt*", 0.01L, 10, ""},
    {"TForm_qir8fs*", "Edit_visko", 1, 100000, ""},
    {"TForm_qir8fs*", "Edit_kah", 0.01L, 10, "a load spectrum's equivalent factor lies below 1"},
    {"TForm_qir8fs*", "Edit_kaf", 0.01L, 10, "a load spectrum's equivalent factor lies below 1"},
    {"TForm_qir8fs*", "Edit_kgamma", 1, 10, ""},
    {"TForm_qir8fs*", "Edit_l1*", 0, 10000, ""},
    {"TForm_qir8fs*", "Edit_s1*", -10000, 10000, "offset"},
    {"TForm_qir8fs*", "Edit_dsh*", 0, 5000, ""},
    {"TForm_qir8fs*", "Edit_tgrg*", 0, 100, ""},
    {"TForm_qir8fs*", "Edit_rz*", 0, 1000, "um"},
    {"TForm_qir8fs*", "Edit_fsh*", 0, 1000, "um"},
    {"TForm_qir8fs*", "Edit_fma*", 0, 1000, "um"},
    // The load-capacity factors typed one by one with the method "Input K,Y,Z" (no form: a prompt each),
    // by the field's name; typed only with that method, else the calculation forms them and writes
    // them back. Each is asked within 0.01 .. 100: what the methods form for a gear set lies inside
    // (a thin ring's stress correction factor above 5, a dynamic factor of 15 near resonance among
    // it), and a factor typed beyond its formula's reach is the user's, not a value the file or the
    // prompt refuses.
    {"StrengthFactor", "*", 0.01L, 100, "a load-capacity factor typed with \"Input K,Y,Z\""},
    // Material
    {"TForm_qir8wst", "Edit_sigfe*", 1, 5000, ""},
    {"TForm_qir8wst", "Edit_sighlim*", 1, 5000, ""},
    {"TForm_qir8wst", "Edit_hb*", 0, 750,
     "0 = not given; the Brinell scale ends near 650 HBW, converted hardened steels reach 713"},
    {"TForm_qir8wst", "Edit_e*", 1000, 1000000, ""},
    {"TForm_qir8wst", "Edit_mue*", 0, 0.5L, ""},
    {"TForm_qir8wst", "Edit_rho*", 0.5L, 22.6L, "up to the densest metal, 22.6 kg/dm3"},
    // Planet bearing use
    {"TForm_lun1waelz", "Edit_frmin", 0, 1e9L, ""},
    {"TForm_lun1waelz", "Edit_temp", -60, 300, ""},
    {"TForm_lun1waelz", "Edit_visko", 1, 100000, ""},
    {"TForm_lun1waelz", "Edit_a23", 0.01L, 100, ""},
    {"TForm_lun1waelz", "Edit_aiso", 0.01L, 50, "ISO 281 caps aISO at 50"},
    {"TForm_lun1waelz", "Edit_ec", 0, 1, ""},
    // The planet bearing's table values: taken from the bearing tables with the bearing, held by the
    // project file, shown by no form. Their ranges are physics: a planet bearing sits in a planet
    // of at most 5000 mm, the largest rolling bearings are rated below 100 MN. Zero stands only where
    // the rating reads it so (C = 0 or C0 = 0: the row is not rated).
    {"PlanetBearingRow", "C0", 1, 1e8L, "0 = no rating: the row is not rated", true},
    {"PlanetBearingRow", "C", 1, 1e8L, "0 = no rating: the row is not rated", true},
    {"PlanetBearingRow", "Cu", 1, 1e8L, "0 = no fatigue load limit", true},
    {"PlanetBearingRow", "X", 0, 10, "load factor"},
    {"PlanetBearingRow", "Y*", 0, 10, "load factor"},
    {"PlanetBearingRow", "e", 0, 10, "limit of Fa / Fr"},
    {"PlanetBearingRow", "D", 0.5L, 5000, "0 = no bearing: the row is not rated", true},
    {"PlanetBearingRow", "d", 0.5L, 5000, "0 = no bearing: the row is not rated", true},
    {"PlanetBearingRow", "B", 0.1L, 5000, "a bearing has a width"},
    {"PlanetBearingRow", "r", 0.01L, 100, "0 = no corner", true},
    {"PlanetBearingRow", "Dim*", 0.01L, 5000, "0 = not in the table", true},
    {"PlanetBearingRow", "d1", 0.5L, 5000, "0 = not in the table", true},
    {"PlanetBearingRow", "D1", 0.5L, 5000, "0 = not in the table", true},
    {"PlanetBearingRow", "nRef", 1, 1e6L, "0 = not in the table", true},
    {"PlanetBearingRow", "nLimit", 1, 1e6L, "0 = not in the table", true},
    {"PlanetBearingRow", "nExtra", 0, 1e9L, "a further column of the table, stored only"},
    {"PlanetBearingRow", "Alpha", 0, 90, "contact angle"},
    {"PlanetBearingRow", "Mass", 1e-4L, 10000, "0 = not in the table", true},
    {"PlanetBearingRow", "Price", 0, 1e12L, "stored only"},
    // Lubricant and viscosity converter
    {"TForm_qir1visk", "Edit_visko50", 1, 100000, ""},
    {"TForm_qir1visk", "Edit_visko*", 0, 100000, "0 = not given"},
    {"TForm_qir1visk", "Edit_rho", 0.5L, 2, ""},
    {"TForm_qir1visk", "Edit_temp", -60, 300, ""},
    {"TForm_viskot", "Edit_visko*", 0, 1000000, "a converter: stores nothing, shows ? where no value exists"},
    {"TForm_viskot", "Edit_temp", -273.15L, 1000, "a converter: any temperature above absolute zero"},
    // Load spectrum item
    {"TForm_lki", "Edit_ti", -1e9L, 1e9L, ""},
    {"TForm_lki", "Edit_T", -1e9L, 1e9L, "0 = no load in the step; else at least 1E-6 Nm, as the drive's", true,
     1e-6L},
    {"TForm_lki", "Edit_ni", 1, 1e15L, ""},
    {"TForm_lki", "Edit_n", -1e6L, 1e6L, ""},
    {"TForm_lki", "Edit_p", -1e6L, 1e6L, ""},
    {"TForm_lki", "Edit_ts", 0, 1e12L, ""},
    {"TForm_lki", "Edit_tmin", 0, 1e12L, ""},
    {"TForm_lki", "Edit_th", 0, 1e12L, ""},
    // Printout settings
    {"TForm_printconf", "Edit_scale*", 0.001L, 1000, "0 would print nothing"},
    {"TForm_printconf", "Edit_*origin", -10000, 10000, ""},
    // The online window's rows of the tool profile (factors of mn, angles in degrees), by symbol
    {"TForm_online", "hfP0/m", 0.1L, 5, ""},
    {"TForm_online", "haP0/m", 0.1L, 5, ""},
    {"TForm_online", "a.kP0", 0, 90, ""},
    {"TForm_online", "hFfP0/m", 0, 5, ""},
    {"TForm_online", "a.prP0", 0, 45, ""},
    {"TForm_online", "prP0/m", 0, 1, "0 = no protuberance"},
    {"TForm_online", "raP0/m", 0, 2, "0 = fitted"},
    {"TForm_online", "rfP0/m", 0, 2, ""},
    // Animations: steps (fewer than two run as two), a pause of at most a minute, angles of gear 1
    // within ten turns, of the drive within a hundred turns, either sense
    {"TForm_qir1ani", "Edit_anzbild", 0, 1000, "fewer than 2 run as 2"},
    {"TForm_qir1ani", "Edit_ms", 0, 60000, "ms"},
    {"TForm_qir1ani", "Edit_wa", -3600, 3600, "either sense"},
    {"TForm_qir1ani", "Edit_we", -3600, 3600, "either sense"},
    {"TForm_qir5ani", "Edit_anzbild", 0, 100000, "fewer than 2 run as 2"},
    {"TForm_qir5ani", "Edit_wmax", -36000, 36000, "either sense"},
    {"TForm_qir5ani", "Edit_ms", 0, 60000, "ms"},
    // Plot program settings: the numbers go onto its command line
    {"Form_confkorvant", "Edit_scale", 0, 10000, "0 = fit the limits"},
    {"Form_confkorvant", "Edit_xnull", -10000, 10000, "shift"},
    {"Form_confkorvant", "Edit_ynull", -10000, 10000, "shift"},
    {"Form_confkorvant", "Edit_textbreitenfaktor", 0.01L, 100, ""},
    {"Form_confkorvant", "Edit_com", 1, 99, "port number"},
    {"Form_confkorvant", "Edit_lpt", 1, 9, "port number"},
    // Tooth graphics and gear drawing settings
    {"TForm_qir1conf", "Edit_xe*", -5, 5, "addendum modification"},
    {"TForm_qir1conf", "Edit_a", -10000, 10000, "negative for an internal pair"},
    {"TForm_qir1conf", "Edit_wdreh1", -3600, 3600, "either sense"},
    {"TForm_qirconf", "Edit_xe", -5, 5, "addendum modification"},
    {"TForm_qirconf", "Edit_dlochkreis", 0, 10000, "0 = no hole pattern"},
    {"TForm_qirconf", "Edit_dbohr", 0, 10000, "0 = no hole pattern"},
    // Configuration: pixels, factors (0 = 1 where the program reads 0 so), angles, printout
    {"Tconfig", "Edit_x", -1e6L, 1e6L, "pixels + 1; stored limited to 0 .. 5000"},
    {"Tconfig", "Edit_y", -1e6L, 1e6L, "pixels + 1; stored limited to 0 .. 5000"},
    {"Tconfig", "Edit_zoomfaktor", 0, 100, "0 = 1"},
    {"Tconfig", "Edit_panfaktor", 0, 100, ""},
    {"Tconfig", "Edit_textbreitenfaktor", 0, 100, "0 = 1"},
    {"Tconfig", "Edit_texthoehenfaktor", 0, 100, "0 = 1"},
    {"Tconfig", "Edit_3d*", -3600, 3600, "view angles, either sense"},
    {"Tconfig", "Edit_cadtextbreite", 0, 100, "0 = the font's own"},
    {"Tconfig", "Edit_cadtextwinkel", -360, 360, "either sense"},
    {"Tconfig", "Edit_resolutionArcToLines", 0, 100, "mm"},
    {"Tconfig", "Edit_print*origin", -10000, 10000, ""},
    {"Tconfig", "Edit_printscale*", 0.001L, 1000, "0 would print nothing"},
    {"Tconfig", "Edit_left", -1e6L, 1e6L, "pixels; outside 0 .. 1000 stored as 10"},
    {"Tconfig", "Edit_top", -1e6L, 1e6L, "pixels; outside 0 .. 450 stored as 40"},
    {"Tconfig", "Edit_width", -1e6L, 1e6L, "pixels; outside 50 .. 1000 stored as 700"},
    {"Tconfig", "Edit_height", -1e6L, 1e6L,
     "pixels; below 50 or above the screen = the window size y - 20"},
    {"Tconfig", "Edit_massfaktorconfig", -1e6L, 1e6L, "below 0.01 stored as 1"},
};

bool Matches(const char* pattern, std::string_view name) {
  const std::string_view p(pattern);
  if (!p.empty() && p.back() == '*') {
    const std::string_view stem = p.substr(0, p.size() - 1);
    return name.substr(0, stem.size()) == stem;
  }
  // A star inside ("Edit_*origin") matches any middle part.
  const size_t star = p.find('*');
  if (star != std::string_view::npos) {
    const std::string_view head = p.substr(0, star), tail = p.substr(star + 1);
    return name.size() >= head.size() + tail.size() && name.substr(0, head.size()) == head &&
           name.substr(name.size() - tail.size()) == tail;
  }
  return name == p;
}

}  // namespace

const std::vector<FieldRange>& FieldRanges() { return kRanges; }

bool InFieldRange(const FieldRange& range, Real value) {
  if (range.orZero && value == 0) return true;
  return value >= range.min && value <= range.max && !(std::fabs(value) < range.floor);
}

const FieldRange* FindFieldRange(std::string_view form, std::string_view control) {
  // The table is fixed: each field's row is searched once. Reading a project file asks for the
  // row of every value it holds, and a search of the whole table each time was a tenth of the
  // time a set took to open. The fields asked for are the program's own (a few hundred), and the
  // list is cleared should it ever grow past that.
  thread_local std::unordered_map<std::string, const FieldRange*> known;
  std::string key;
  key.reserve(form.size() + 1 + control.size());
  key.append(form).push_back('\0');
  key.append(control);
  if (const auto it = known.find(key); it != known.end()) return it->second;
  const FieldRange* found = nullptr;
  for (const FieldRange& r : kRanges)
    if (Matches(r.form, form) && Matches(r.control, control)) {
      found = &r;
      break;
    }
  if (known.size() >= 4096) known.clear();
  known.emplace(std::move(key), found);
  return found;
}

}  // namespace qir8::foundation
