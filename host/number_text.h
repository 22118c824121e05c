// Exact text of host doubles: the form in which numeric host arguments enter expressions.
#pragma once

#include <string>

namespace tovalix {

// The largest denominator q for which a double is recognised as p/q or p*Pi/q.
inline constexpr long kMaxRecognisedDenominator = 10000;

// A finite double as the exact number the user most likely meant, in text
// that the parser reads back to that number:
//  - an integral value with all its digits ("1000003", "100000000000000000000");
//  - the double nearest to p/q with q <= kMaxRecognisedDenominator: p/q, as
//    a decimal when q has no prime factor but 2 and 5 ("0.1", "2.5", "1/3");
//  - the double nearest to p*pi/q: "Pi", "-Pi/2", "3*Pi/4";
//  - otherwise the shortest decimal that reads back to the same double
//    ("0.1234", "1e-07"), read exactly as that decimal.
// The infinities give "infinity" and "-infinity" and NaN gives "NaN": the
// markers of a point or bound; an expression has no such value (see
// finite_number_to_text).
std::string number_to_text(double value);

// A finite double as the value a numeric command computes with: the exact
// numbers number_to_text recognises (integers, p/q, p*Pi/q) as there, any
// other double as its exact binary value m/2^k ("6121026514868073/2251799813685248"
// for the double nearest e), so that no digit is claimed that the double does
// not hold and none it holds is lost. Inf and NaN are refused as below.
std::string binary_number_to_text(double value);

// number_to_text for an expression: Inf and NaN have no exact value and are
// refused with the host message "sym: Inf and NaN have no exact value".
std::string finite_number_to_text(double value);

}  // namespace tovalix
