#include "reports/report_values.h"

#include <cmath>

#include "foundation/number_text.h"

namespace qir8::reports {

std::string FormatValue(ValueFormat format, int32_t width, int32_t decimals, foundation::Real value) {
  if (!std::isfinite(value)) value = 0;
  switch (format) {
    case ValueFormat::L: return foundation::LengthStrFixed(value, width, decimals);
    case ValueFormat::M: return foundation::LengthStrFixed2(value, width, decimals);
    case ValueFormat::R: return foundation::RealStrFixed(value, width, decimals);
    case ValueFormat::I: {
      const foundation::Real clamped = std::fmax(-2147483648.0L, std::fmin(2147483647.0L, value));
      return foundation::IntStrRight(static_cast<int64_t>(std::trunc(clamped)), width);
    }
    case ValueFormat::A: return foundation::AngleStr(value);
    case ValueFormat::S: return foundation::StressStrFixed(value, width, decimals);
    case ValueFormat::F: return foundation::ForceStrFixed(value, width, decimals);
    case ValueFormat::T: return foundation::TorqueStrFixed(value, width, decimals);
    case ValueFormat::C: return foundation::TemperatureStrFixed(value, width, decimals);
    case ValueFormat::W: return foundation::RealStrWidth(value, width);
    case ValueFormat::N: return foundation::RealStr(value);
    case ValueFormat::E: return foundation::RealStrEng(value);
    case ValueFormat::D: return foundation::LengthStrDec(value, width);
  }
  return "";
}

std::string UnitCell::Text() const {
  switch (kind) {
    case UnitKind::Length: return foundation::LengthUnit();
    case UnitKind::Micron: return foundation::MicronUnit();
    case UnitKind::Stress: return foundation::StressUnit();
    case UnitKind::Force: return foundation::ForceUnit();
    case UnitKind::Torque: return foundation::TorqueUnit();
    case UnitKind::Temperature: return foundation::TemperatureUnit();
    case UnitKind::Angle: return foundation::AngleUnit();
    case UnitKind::Viscosity: return foundation::ViscosityUnit();
    case UnitKind::Literal: break;
  }
  return literal;
}

}  // namespace qir8::reports
