#include "kernel/bearing_section.h"

#include <array>
#include <string>
#include <variant>

#include "foundation/data_file.h"
#include "kernel/bearing_records.h"
#include "kernel/document.h"

namespace qir8::kernel {
namespace {

using Row = WaelzLagerTyp;
using TitleLine = BearingSectionTitle;
using SectionLine = BearingSectionLine;

const std::array<SectionLine, kBearingSectionLines> kSectionLines = {
    TitleLine{},          &Row::TypeCode,  &Row::TableRow, &Row::Designation,
    &Row::C0,             &Row::C,         &Row::X,        &Row::Y,
    &Row::P,              &Row::P0,        &Row::L10,      &Row::Frm,
    &Row::FaPerm,         &Row::D,         &Row::d,        &Row::B,
    &Row::DimA,           &Row::r,         &Row::nRef,     &Row::nLimit,
    &Row::nExtra,         &Row::d1,        &Row::D1,       &Row::DimB,
    &Row::DimC,           &Row::DimT,      &Row::DimE,     &Row::DimF,
    &Row::DimG,           &Row::Alpha,     &Row::e,        &Row::Y1,
    &Row::Y2,             &Row::Y0,        &Row::Mass,     &Row::Price,
    &Row::Remark,         &Row::S,         &Row::S0,       &Row::FrMin,
    &Row::Nu40,           &Row::Nu1,       &Row::Nu,       &Row::Theta,
    &Row::Kappa,          &Row::A23,       &Row::ReliabilityIndex,
    &Row::Lnm,            &Row::ClearanceCode,             &Row::LifeMethod,
    &Row::CleanlinessClass,                &Row::EC,       &Row::AIso,
    &Row::Cu,             &Row::EpAdditive,                &Row::Arrangement,
    &Row::BearingsPerPlanet,
};

std::string SectionTitle(uint16_t row) { return "Lager " + std::to_string(row); }

template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

}  // namespace

const std::array<BearingSectionLine, kBearingSectionLines>& BearingSectionLines() {
  return kSectionLines;
}

void WriteBearingSection(uint16_t row) {
  if (row != 1 && row != 2) return;
  Row& b = Doc().PlanetBearingData[row];
  for (const SectionLine& line : kSectionLines) {
    std::visit(Overloaded{
                   [&](TitleLine) { foundation::WriteDataLine(SectionTitle(row)); },
                   [&](uint16_t Row::*f) { foundation::WriteDataInteger(b.*f); },
                   [&](int32_t Row::*f) { foundation::WriteDataInteger(b.*f); },
                   [&](std::string Row::*f) { foundation::WriteDataLine(b.*f); },
                   [&](Real Row::*f) { foundation::WriteDataReal(b.*f); },
                   [&](uint8_t Row::*f) { foundation::WriteDataBool(b.*f != 0); },
               },
               line);
  }
}

bool ReadBearingSection(uint16_t row) {
  if (row != 1 && row != 2) return false;
  Row& b = Doc().PlanetBearingData[row];
  bool titleMatches = false;
  for (const SectionLine& line : kSectionLines) {
    std::visit(Overloaded{
                   [&](TitleLine) {
                     std::string title;
                     foundation::ReadDataLine(&title);
                     titleMatches = title == SectionTitle(row);
                   },
                   [&](uint16_t Row::*f) { foundation::ReadDataWord(&(b.*f)); },
                   [&](int32_t Row::*f) { foundation::ReadDataInteger(&(b.*f)); },
                   [&](std::string Row::*f) { foundation::ReadDataLine(&(b.*f)); },
                   [&](Real Row::*f) { foundation::ReadDataReal(&(b.*f)); },
                   [&](uint8_t Row::*f) { foundation::ReadDataBoolTrue(&(b.*f)); },
               },
               line);
  }
  return titleMatches;
}

}  // namespace qir8::kernel
