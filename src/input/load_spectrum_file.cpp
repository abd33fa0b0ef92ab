#include "input/load_spectrum_file.h"

#include <algorithm>
#include <cmath>

#include "kernel/document.h"
#include "project/doc_data.h"
#include "foundation/data_file.h"
#include "foundation/field_ranges.h"
#include "foundation/number_text.h"
#include "foundation/program_state.h"
#include "foundation/generic_dialogs.h"
#include "project/text_lines.h"
#include "kernel/gear_records.h"

namespace qir8::input {

using foundation::ProgramState;
using foundation::CurrentCalc;
using foundation::Real;

namespace {

constexpr int kMaxItems = kernel::kLoadSpectrumSize - 1;

// Runs f with DataFileExt "kol"; the project's extension, name and folder, and whether its name
// is a path as given on the command line, are restored after.
template <class F>
std::string WithSpectrumExtension(F f) {
  const std::string ext = ProgramState.DataFileExt;
  const std::string name = foundation::CurrentProject().CurrentFileName;
  const std::string dir = ProgramState.DataDir;
  const uint8_t pathInName = ProgramState.PathInFileName;
  ProgramState.DataFileExt = "kol";
  std::string path = f();
  ProgramState.DataFileExt = ext;
  foundation::CurrentProject().CurrentFileName = name;
  ProgramState.DataDir = dir;
  ProgramState.PathInFileName = pathInName;
  return path;
}

}  // namespace

void WriteLoadSpectrumFile(const std::string& fileName) {
  const std::string path = WithSpectrumExtension([&] {
    std::string p;
    foundation::AskSaveFileName(fileName, &p);
    return p;
  });
  if (CurrentCalc().AbortFlag || path.empty()) return;
  foundation::DataFile& file = ProgramState.DataTextFile;
  if (file.IsOpen()) file.Close();
  if (!file.Create(path)) {
    foundation::ShowFileWriteError(path, file.ErrorNumber());
    return;
  }
  const kernel::PairOperatingRecord& po = kernel::Doc().PairOperatingData;
  const int32_t count = std::clamp<int32_t>(po.LoadSpectrumCount, 0, kMaxItems);
  foundation::WriteDataString("Load Spectrum");
  foundation::WriteDataString(std::string(13, '-'));
  foundation::WriteDataInteger(po.LifeRow);
  foundation::WriteDataInteger(count);
  for (int32_t i = 1; i <= count; ++i) {
    foundation::WriteDataReal(po.LoadSpectrumItems[i].N);
    foundation::WriteDataReal(po.LoadSpectrumItems[i].T);
  }
  foundation::FinishFileSave(&file, path);
}

void ReadLoadSpectrumFile(const std::string& fileName) {
  const std::string path = WithSpectrumExtension([&] {
    std::string p;
    foundation::AskLoadFileName(fileName, &p);
    return p;
  });
  if (CurrentCalc().AbortFlag || path.empty()) return;
  std::string bytes;
  if (!project::ReadWholeFile(path, &bytes)) {
    foundation::ShowErrorIfEnabled("file " + path + " not found or no access !");
    CurrentCalc().AbortFlag = 1;
    return;
  }
  // The file is read into a copy; the working spectrum takes it over only when the whole file was
  // read, so a file cut short or holding a line without a number changes nothing.
  project::TextLines in(bytes);
  project::ReadProblem problem;
  kernel::LoadSpectrum items = kernel::Doc().PairOperatingData.LoadSpectrumItems;
  int32_t lifeRow = 0;
  int32_t kept = 0;
  std::string line;
  // The problem that refuses the file (it replaces a milder one noted before).
  auto fail = [&](int lineNumber, const std::string& what) {
    problem.line = lineNumber;
    problem.text = what;
    return false;
  };
  const bool whole = [&] {
    if (!in.Next(&line) || line != "Load Spectrum") return fail(1, "not a load-spectrum file");
    if (!in.Next(&line)) return fail(in.LineNumber() + 1, "file ends early");  // rule
    bool valid = false;
    if (!in.Next(&line)) return fail(in.LineNumber() + 1, "file ends early");
    lifeRow = foundation::TextToInt(line, &valid);
    if (!valid) return fail(in.LineNumber(), "no number");
    if (!in.Next(&line)) return fail(in.LineNumber() + 1, "file ends early");
    const int32_t count = foundation::TextToInt(line, &valid);
    if (!valid) return fail(in.LineNumber(), "no number");
    if (count < 0) return fail(in.LineNumber(), "negative number of items");
    if (static_cast<size_t>(count) > in.Remaining() / 2)
      return fail(in.LineNumber(), std::to_string(count) + " items, more than the file holds");
    if (count > kMaxItems)
      problem.Note(in.LineNumber(), std::to_string(count) + " items, " +
                                        std::to_string(kMaxItems) + " kept");
    for (int32_t i = 1; i <= count; ++i) {
      kernel::LoadSpectrumItem item;
      for (Real* x : {&item.N, &item.T}) {
        if (!in.Next(&line)) return fail(in.LineNumber() + 1, "file ends early");
        *x = foundation::DataTextToReal(line, &valid);
        if (!valid || !std::isfinite(*x)) return fail(in.LineNumber(), "no number");
        // The item form's range of the field (N = 0: no load step, left out with a warning).
        const bool n = x == &item.N;
        const foundation::FieldRange* range = foundation::FindFieldRange("TForm_lki", n ? "Edit_ni" : "Edit_T");
        if (range != nullptr && !foundation::InFieldRange(*range, *x) && !(n && *x == 0))
          return fail(in.LineNumber(), std::string(n ? "load changes N" : "torque T") + " of item " +
                                           std::to_string(i) + " = " + foundation::RealStr(*x) + (n ? "" : " Nm") +
                                           " outside " + foundation::RealStr(range->min) + " .. " +
                                           foundation::RealStr(range->max) + (n ? "" : " Nm"));
      }
      if (i <= kMaxItems) {
        items[i] = item;
        kept = i;
      }
    }
    return true;
  }();
  if (problem.line > 0)
    foundation::ShowErrorIfEnabled(path + ", line " + std::to_string(problem.line) + ": " + problem.text +
                                   (whole ? "" : "; the load spectrum is unchanged"));
  if (!whole) {
    CurrentCalc().AbortFlag = 1;
    return;
  }
  kernel::Doc().PairOperatingData.LoadSpectrumItems = items;
  kernel::Doc().PairOperatingData.LoadSpectrumCount = kept;
  kernel::Doc().PairOperatingData.LifeRow = lifeRow;
}

}  // namespace qir8::input
