#include "kernel/hardness.h"

#include <string>

#include "foundation/calc_messages.h"
#include "foundation/number_text.h"
#include "kernel/document.h"

namespace qir8::kernel {


// Approximate conversion values for unalloyed and low-alloy steels and cast steel, after
// EN ISO 18265 table A.1 ("A.1 (St,GS)"). Columns: Rm, HV, HRB, HRF, HRC, HRA, HRD, HR15N, HR30N,
// HR45N (Rockwell values times 10). HV runs in steps of 5 up to 300, of 10 up to 700, of 20 up to
// 960. Where the published table leaves a cell of a column's range empty (HRB and HRF between the
// 10-HV rows), the cell holds the linear interpolation of its neighbours; the last row of every
// column is extrapolated one step beyond the published end, so that the highest published value
// can still be interpolated and is the highest value accepted.
const int32_t HardnessTable[kHardnessTableRows][kHardnessTableCols] = {
    { 255,   80,    0,    0,    0,    0,    0,    0,    0,    0},  // 1
    { 270,   85,  410,  804,    0,    0,    0,    0,    0,    0},  // 2
    { 285,   90,  480,  826,    0,    0,    0,    0,    0,    0},  // 3
    { 305,   95,  520,  848,    0,    0,    0,    0,    0,    0},  // 4
    { 320,  100,  562,  870,    0,    0,    0,    0,    0,    0},  // 5
    { 335,  105,  592,  888,    0,    0,    0,    0,    0,    0},  // 6
    { 350,  110,  623,  905,    0,    0,    0,    0,    0,    0},  // 7
    { 370,  115,  645,  920,    0,    0,    0,    0,    0,    0},  // 8
    { 385,  120,  667,  936,    0,    0,    0,    0,    0,    0},  // 9
    { 400,  125,  690,  950,    0,    0,    0,    0,    0,    0},  // 10
    { 415,  130,  712,  964,    0,    0,    0,    0,    0,    0},  // 11
    { 430,  135,  731,  977,    0,    0,    0,    0,    0,    0},  // 12
    { 450,  140,  750,  990,    0,    0,    0,    0,    0,    0},  // 13
    { 465,  145,  768, 1002,    0,    0,    0,    0,    0,    0},  // 14
    { 480,  150,  787, 1014,    0,    0,    0,    0,    0,    0},  // 15
    { 495,  155,  802, 1025,    0,    0,    0,    0,    0,    0},  // 16
    { 510,  160,  817, 1036,    0,    0,    0,    0,    0,    0},  // 17
    { 530,  165,  834, 1046,    0,    0,    0,    0,    0,    0},  // 18
    { 545,  170,  850, 1055,    0,    0,    0,    0,    0,    0},  // 19
    { 560,  175,  860, 1064,    0,    0,    0,    0,    0,    0},  // 20
    { 575,  180,  871, 1072,    0,    0,    0,    0,    0,    0},  // 21
    { 595,  185,  883, 1080,    0,    0,    0,    0,    0,    0},  // 22
    { 610,  190,  895, 1087,    0,    0,    0,    0,    0,    0},  // 23
    { 625,  195,  905, 1094,    0,    0,    0,    0,    0,    0},  // 24
    { 640,  200,  915, 1101,    0,    0,    0,    0,    0,    0},  // 25
    { 660,  205,  925, 1107,    0,    0,    0,    0,    0,    0},  // 26
    { 675,  210,  935, 1113,    0,    0,    0,    0,    0,    0},  // 27
    { 690,  215,  942, 1118,    0,    0,    0,    0,    0,    0},  // 28
    { 705,  220,  950, 1124,    0,    0,    0,    0,    0,    0},  // 29
    { 720,  225,  958, 1129,    0,    0,    0,    0,    0,    0},  // 30
    { 740,  230,  967, 1134,    0,    0,    0,    0,    0,    0},  // 31
    { 755,  235,  974, 1138,    0,    0,    0,    0,    0,    0},  // 32
    { 770,  240,  981, 1143,  203,  607,  403,  696,  417,  199},  // 33
    { 785,  245,  988, 1147,  213,  612,  411,  701,  425,  211},  // 34
    { 800,  250,  995, 1151,  222,  616,  417,  706,  434,  222},  // 35
    { 820,  255, 1002, 1155,  231,  620,  422,  711,  442,  232},  // 36
    { 835,  260, 1010,    0,  240,  624,  431,  716,  450,  243},  // 37
    { 850,  265, 1015,    0,  248,  627,  437,  721,  457,  252},  // 38
    { 865,  270, 1020,    0,  256,  631,  443,  726,  464,  262},  // 39
    { 880,  275, 1030,    0,  264,  635,  449,  730,  472,  271},  // 40
    { 900,  280, 1040,    0,  271,  638,  453,  734,  478,  279},  // 41
    { 915,  285, 1045,    0,  278,  642,  461,  738,  484,  287},  // 42
    { 930,  290, 1050,    0,  285,  645,  465,  742,  490,  295},  // 43
    { 950,  295, 1055,    0,  292,  648,  471,  746,  497,  304},  // 44
    { 965,  300,    0,    0,  298,  652,  475,  749,  502,  311},  // 45
    { 995,  310,    0,    0,  310,  658,  484,  756,  513,  325},  // 46
    {1030,  320,    0,    0,  322,  664,  494,  762,  523,  339},  // 47
    {1060,  330,    0,    0,  333,  670,  502,  768,  536,  352},  // 48
    {1095,  340,    0,    0,  344,  676,  511,  774,  544,  365},  // 49
    {1125,  350,    0,    0,  355,  681,  519,  780,  554,  378},  // 50
    {1155,  360,    0,    0,  366,  687,  528,  786,  564,  391},  // 51
    {1190,  370,    0,    0,  377,  692,  536,  792,  574,  404},  // 52
    {1220,  380,    0,    0,  388,  698,  544,  798,  584,  417},  // 53
    {1255,  390,    0,    0,  398,  703,  553,  803,  593,  429},  // 54
    {1290,  400,    0,    0,  408,  708,  560,  808,  602,  441},  // 55
    {1320,  410,    0,    0,  418,  714,  568,  814,  611,  453},  // 56
    {1350,  420,    0,    0,  427,  718,  575,  818,  619,  464},  // 57
    {1385,  430,    0,    0,  436,  723,  582,  823,  627,  474},  // 58
    {1420,  440,    0,    0,  445,  728,  588,  828,  635,  484},  // 59
    {1455,  450,    0,    0,  453,  733,  594,  832,  643,  494},  // 60
    {1485,  460,    0,    0,  461,  736,  601,  836,  649,  504},  // 61
    {1520,  470,    0,    0,  469,  741,  607,  839,  657,  513},  // 62
    {1555,  480,    0,    0,  477,  745,  613,  843,  664,  522},  // 63
    {1595,  490,    0,    0,  484,  749,  616,  847,  671,  531},  // 64
    {1630,  500,    0,    0,  491,  753,  622,  850,  677,  539},  // 65
    {1665,  510,    0,    0,  498,  757,  629,  854,  683,  547},  // 66
    {1700,  520,    0,    0,  505,  761,  635,  857,  690,  556},  // 67
    {1740,  530,    0,    0,  511,  764,  639,  860,  695,  562},  // 68
    {1775,  540,    0,    0,  517,  767,  644,  863,  700,  570},  // 69
    {1810,  550,    0,    0,  523,  770,  648,  866,  705,  578},  // 70
    {1845,  560,    0,    0,  530,  774,  654,  869,  712,  586},  // 71
    {1880,  570,    0,    0,  536,  778,  658,  872,  717,  593},  // 72
    {1920,  580,    0,    0,  541,  780,  662,  875,  721,  599},  // 73
    {1955,  590,    0,    0,  547,  784,  667,  878,  727,  605},  // 74
    {1995,  600,    0,    0,  552,  786,  670,  880,  732,  612},  // 75
    {2030,  610,    0,    0,  557,  789,  675,  882,  737,  617},  // 76
    {2070,  620,    0,    0,  563,  792,  679,  885,  742,  624},  // 77
    {2105,  630,    0,    0,  568,  795,  683,  888,  746,  630},  // 78
    {2145,  640,    0,    0,  573,  798,  687,  890,  751,  635},  // 79
    {2180,  650,    0,    0,  578,  800,  690,  892,  755,  641},  // 80
    {2215,  660,    0,    0,  583,  803,  694,  895,  759,  647},  // 81
    {   0,  670,    0,    0,  588,  806,  698,  897,  764,  653},  // 82
    {   0,  680,    0,    0,  592,  808,  701,  898,  768,  657},  // 83
    {   0,  690,    0,    0,  597,  811,  705,  901,  772,  662},  // 84
    {   0,  700,    0,    0,  601,  813,  708,  903,  776,  667},  // 85
    {   0,  720,    0,    0,  610,  818,  715,  907,  784,  677},  // 86
    {   0,  740,    0,    0,  618,  822,  721,  910,  791,  686},  // 87
    {   0,  760,    0,    0,  625,  826,  726,  912,  797,  694},  // 88
    {   0,  780,    0,    0,  633,  830,  733,  915,  804,  702},  // 89
    {   0,  800,    0,    0,  640,  834,  738,  918,  811,  710},  // 90
    {   0,  820,    0,    0,  647,  838,  743,  921,  817,  718},  // 91
    {   0,  840,    0,    0,  653,  841,  748,  923,  822,  722},  // 92
    {   0,  860,    0,    0,  659,  844,  753,  925,  827,  731},  // 93
    {   0,  880,    0,    0,  664,  847,  757,  927,  831,  736},  // 94
    {   0,  900,    0,    0,  670,  850,  761,  929,  836,  742},  // 95
    {   0,  920,    0,    0,  675,  853,  765,  930,  840,  748},  // 96
    {   0,  940,    0,    0,  680,  856,  769,  932,  844,  754},  // 97
    {   0,  960,    0,    0,  685,  859,  773,  934,  848,  760},  // 98
};

namespace {

struct ScaleRange {
  int first = 0;  // first and last defined row (1-based)
  int last = 0;
};

ScaleRange DefinedRows(int col) {  // col 1..10
  ScaleRange r;
  for (int i = 1; i <= kHardnessTableRows; ++i) {
    if (HardnessTable[i - 1][col - 1] != 0) {
      if (r.first == 0) r.first = i;
      r.last = i;
    }
  }
  return r;
}

Real TableValue(int row, int col) {
  const Real v = HardnessTable[row - 1][col - 1];
  return col >= 3 ? v / 10 : v;
}

void ClearResults() {
  for (auto& r : Doc().HardnessConversionData.Results) r = 0;
}

}  // namespace

const char* HardnessScaleName(int scale) {
  static const char* const kNames[] = {"",    "Rm",  "HV",    "HRB",   "HRF",   "HRC",
                                       "HRA", "HRD", "HR15N", "HR30N", "HR45N", "HB"};
  return scale >= 1 && scale <= kHardnessScaleCount ? kNames[scale] : "";
}

Real HardnessScaleLowest(int scale) {
  if (scale == 11) return Real{0.95L} * HardnessScaleLowest(2);
  if (scale < 1 || scale > kHardnessTableCols) return 0;
  return TableValue(DefinedRows(scale).first, scale);
}

Real HardnessScaleHighest(int scale) {
  if (scale == 11) return Real{0.95L} * HardnessScaleHighest(2);
  if (scale < 1 || scale > kHardnessTableCols) return 0;
  return TableValue(DefinedRows(scale).last - 1, scale);
}

void ResetHardnessConversion() {
  ClearResults();
  Doc().HardnessConversionData.Row = 1;
  Doc().HardnessConversionData.TableKind = 0;
}

void ConvertHardness(int a, Real x) {
  if (a < 1 || a > kHardnessScaleCount) {
    ClearResults();
    return;
  }
  const Real lowest = HardnessScaleLowest(a);
  const Real highest = HardnessScaleHighest(a);
  // Compared on the tenth the table works in, so that the printed limit itself is accepted.
  if (x < lowest - Real{1e-9L} || x > highest + Real{1e-9L}) {
    foundation::AddCalcMessage(foundation::MessageSeverity::Error, std::string(HardnessScaleName(a)) + ":" +
                               foundation::RealStrFixed(lowest, 4, 1) + ".." +
                               foundation::RealStrFixed(highest, 4, 1) + " !");
    ClearResults();
    return;
  }
  if (a == 11) {
    a = 2;
    x = x / Real{0.95L};
  }
  const ScaleRange range = DefinedRows(a);
  int r = range.first;
  while (r + 1 < range.last && TableValue(r + 1, a) <= x) ++r;
  Doc().HardnessConversionData.Row = r;
  const Real v0 = TableValue(r, a);
  const Real v1 = TableValue(r + 1, a);
  const Real t = (x - v0) / (v1 - v0);
  for (int c = 1; c <= kHardnessTableCols; ++c) {
    if (HardnessTable[r - 1][c - 1] == 0 || HardnessTable[r][c - 1] == 0) {
      Doc().HardnessConversionData.Results[c] = 0;
    } else {
      const Real lo = TableValue(r, c);
      Doc().HardnessConversionData.Results[c] = lo + t * (TableValue(r + 1, c) - lo);
    }
  }
  Doc().HardnessConversionData.Results[11] = Real{0.95L} * Doc().HardnessConversionData.Results[2];
  Doc().HardnessConversionData.Results[12] = 0;
  Doc().HardnessConversionData.Results[13] = 0;
}

Real ConvertedHardness(int scale) {
  return scale >= 1 && scale <= 13 ? Doc().HardnessConversionData.Results[scale] : 0;
}

}  // namespace qir8::kernel
