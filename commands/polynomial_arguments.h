// Polynomial arguments of the domain commands: one polynomial, or a list of
// them over one common variable list, read out of argument text.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/rational.h"
#include "poly/poly.h"

namespace tovalix {
enum class EngineGroup;
}

namespace tovalix::core {

// One polynomial with rational coefficients over the sorted names of its own
// symbols, the text simplified by the engine of `group` (the geometry
// group's when none is named).  Nothing for a text without a symbol (5), a
// non-polynomial (sin(x)) or a text that does not parse: the callers count
// variables on the result and name what they needed.
std::optional<Poly<Rational>> parse_single_polynomial(const std::string& text);
std::optional<Poly<Rational>> parse_single_polynomial(EngineGroup group, const std::string& text);

// The polynomials of a list ('f, g', '[f; g]', a cell '{f, g}'; cut at the
// top-level commas and semicolons by split_component_list, empty pieces
// dropped) over one variable list: the names of the first polynomial, then
// each new name of the next ones in their order ("x" when none has any).  A
// nonzero constant is a polynomial (it generates the unit ideal).  A piece
// that is no polynomial with rational coefficients is Error 100 naming it,
// "'<piece>' is not a polynomial with rational coefficients": a list is never
// shortened silently.  An empty list gives no polynomials.  `pieces`, when
// given, receives the piece texts, one per polynomial.
std::vector<Poly<Rational>> read_polynomial_list(const std::string& text);
std::vector<Poly<Rational>> read_polynomial_list(EngineGroup group, const std::string& text,
                                                 std::vector<std::string>* pieces = nullptr);

// The generators of an ideal as read_polynomial_list reads them in the core
// engine (constants count, a piece that is no polynomial is named), at least
// one (Error 100 "no polynomials given").  A monomial order's name among them
// ('lex', 'dp', ...) is refused with `order_note` rather than read as a
// symbol.  `pieces` receives the texts, one per generator.
std::vector<Poly<Rational>> read_generators(const std::string& text, std::vector<std::string>* pieces = nullptr,
                                            const char* order_note = "the basis is always computed in lex order");

// The polynomial printed as an expression of the core engine.
std::string polynomial_text(const Poly<Rational>& p);

// "[p1; p2; ...]", each polynomial printed as an expression of the core
// engine; the empty list gives "[]".
std::string polynomial_list_text(const std::vector<Poly<Rational>>& list);

}  // namespace tovalix::core
