// Exact text of host doubles: the form in which numeric host arguments enter expressions.
#pragma once

#include <string>

namespace tovalix {

// A double as expression text that reads back to the same double: integral
// values with all their digits ("1000003", "100000000000000000000"), other
// finite values with 17 significant digits ("0.5", "0.33333333333333331"),
// and "infinity", "-infinity" or "NaN" for the non-finite values.
std::string number_to_text(double value);

}  // namespace tovalix
