// How the host shell shows values: numbers, matrices, text, cells and plug-in values.
#pragma once

#include <string>

#include "qve/shell/value.h"

namespace tovalix::qve {

enum class NumberFormat { Short, Long };

// One number: integers exactly; others with 4 decimals (short) or 15
// significant digits (long); Inf, -Inf and NaN by name.
std::string format_number(double x, NumberFormat format);

// The display of a statement's result: "name = value" on one line for
// scalars, text, cells and plug-in values, "name =" followed by one line per
// row for matrices. Ends with a newline.
std::string display_value(const std::string& name, const Value& v, NumberFormat format);

// The value alone, as disp shows it. Ends with a newline (nothing for an empty value).
std::string disp_text(const Value& v, NumberFormat format);

// The value on one line, as an element of a cell is shown: numbers and
// matrices in brackets, text in quotes, cells in braces.
std::string inline_text(const Value& v, NumberFormat format);

}  // namespace tovalix::qve
