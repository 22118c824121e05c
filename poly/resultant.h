// Resultants and discriminants: of univariate polynomials, and in a named variable.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "poly/poly.h"

namespace tovalix {

// The determinant of the Sylvester matrix of a and b, each read as a
// polynomial in its own single variable (names not compared): a_m^n b_n^m
// prod (alpha - beta) over the roots; a zero operand gives 0, m = n = 0 gives 1.
// Error 400 "resultant requires univariate polynomials" unless each variable
// list holds exactly one name.
Rational resultant(const Poly<Rational>& a, const Poly<Rational>& b);

// (-1)^(n(n-1)/2) res(f, f') / lc(f) for f of degree n >= 2; 0 for degree 1,
// a constant or zero. Error 400 "discriminant requires univariate
// polynomial" unless the variable list holds exactly one name.
Rational discriminant(const Poly<Rational>& f);

// The merged variable list of a and b without `name`.
std::vector<std::string> merge_variable_lists_except(const Poly<Rational>& a, const Poly<Rational>& b,
                                                     const std::string& name);

// The coefficients of p in the variable at `position` (none: p as a whole),
// by power, each over `variables` (exponents of p's other variables missing
// from the list are dropped).
std::vector<Poly<Rational>> coefficients_in_variable(const Poly<Rational>& p, std::optional<std::size_t> position,
                                                     const std::vector<std::string>& variables);

// res_name(p, q) over the remaining variables (merge_variable_lists_except):
// the determinant of the Sylvester matrix with polynomial entries; an operand
// free of the name counts as degree 0 (so 1 when both are, q^m when only p
// has it); a zero operand gives 0.
Poly<Rational> resultant_sylvester(const Poly<Rational>& p, const Poly<Rational>& q, const std::string& name);

// The discriminant of f in the variable at `index`:
// (-1)^(G(G-1)/2) res(f, df) / lc, G the degree and lc the leading coefficient
// in that variable (a polynomial in the others, divided out exactly). Zero
// over the remaining variables for G <= 1; zero over no variables for a zero
// f or an index past the list.
Poly<Rational> discriminant_in_variable(const Poly<Rational>& f, std::size_t index);

}  // namespace tovalix
