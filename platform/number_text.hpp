// Doubles to text and back.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace rilvo::platform {

/// The whole of `text` as a floating-point number, "nan" and "inf" included.
std::optional<double> parseDouble(std::string_view text);

/// The shortest text that reads back as the same finite double, always with a point or an exponent: 120.0, 1e-05.
std::string shortestText(double value);
void appendShortestText(std::string& text, double value);

}  // namespace rilvo::platform
