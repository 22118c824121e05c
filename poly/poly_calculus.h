// Derivatives, homogenisation, dehomogenisation and interpolation of polynomials over the rationals.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "poly/poly.h"

namespace tovalix {

// d/dx_i of p; the zero polynomial (Lex) over p's variables when i is out of range.
template <typename T>
Poly<T> partial_derivative(const Poly<T>& p, std::size_t i);
template <>
Poly<Rational> partial_derivative<Rational>(const Poly<Rational>& p, std::size_t i);

// d/dx_0 of p.
template <typename T>
Poly<T> derivative(const Poly<T>& p);
template <>
Poly<Rational> derivative<Rational>(const Poly<Rational>& p);

// Every term raised to total degree d by the new variable `name` (appended).
// Error 200 "homogenize: term degree exceeds target degree" when a term's degree exceeds d.
Poly<Rational> homogenize(const Poly<Rational>& p, const std::string& name, uint32_t d);

// p with 1 put for variable i, over the other variables.
Poly<Rational> dehomogenize(const Poly<Rational>& p, std::size_t i);

// Lagrange interpolation in variable i through (xs[k], ys[k]); values may be
// polynomials in the other variables. Error 102 "interpolate_wrt_variable: xs
// and ys size mismatch" for empty or unequal lists, Error 100 when i is not
// below the number of variables, Error 201 for equal abscissae with a nonzero value.
Poly<Rational> interpolate_wrt_variable(const std::vector<Rational>& xs, const std::vector<Poly<Rational>>& ys,
                                        const std::vector<std::string>& variables, std::size_t i);

}  // namespace tovalix
