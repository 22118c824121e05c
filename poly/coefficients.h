// Coefficient lookup in a polynomial and its constant term.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "poly/poly.h"

namespace tovalix {

// Copy of the coefficient of the term whose monomial equals m (same number of
// exponents, equal one by one), or 0.
template <typename T>
T coefficient_of(const Poly<T>& p, const Monomial& m);
template <>
Rational coefficient_of<Rational>(const Poly<Rational>& p, const Monomial& m);

// Copy of the coefficient of the first term whose exponents are all 0, or 0.
template <typename T>
T constant_term(const Poly<T>& p);
template <>
Rational constant_term<Rational>(const Poly<Rational>& p);

// Copy of the coefficient of x^e, x the first variable (the first term whose
// exponent of x is e), or 0; meant for a polynomial in x alone.
Rational coefficient_of_power(const Poly<Rational>& p, uint32_t e);

// The least common multiple of the denominators of p's coefficients (1 for
// an integer polynomial or zero).
mpz_class denominator_lcm(const Poly<Rational>& p);

// The degree of p in its first variable, read from its terms (0 for zero).
std::size_t first_variable_degree(const Poly<Rational>& p);

// The bytes of a dense table of p in its first variable: an entry of
// `entry_bytes` for every power up to the degree, the absent ones too (x^(10^8)
// - 1 has two terms and a table of 10^8 + 1 entries), and, when
// `with_coefficients`, the limbs of the coefficients that the terms bring
// (`scale_bits` more each, for a common factor they are multiplied by).
std::size_t dense_table_bytes(const Poly<Rational>& p, std::size_t entry_bytes, bool with_coefficients,
                              std::size_t scale_bits = 0);

// Weighs dense_table_bytes against the memory budget before the table is
// built: Error 300 "<what> would need about N MB, more than the memory budget
// of B MB leaves", N the table's size.
void require_dense_table(const Poly<Rational>& p, std::size_t entry_bytes, bool with_coefficients, const char* what,
                         std::size_t scale_bits = 0);

// c[k] = the coefficient of x^k, x the first variable, for a polynomial in x
// alone; at least one entry ({0} for the zero polynomial). The table is
// weighed first ("the dense coefficient list") and its loops poll the
// deadline: every dense form of a sparse polynomial in this area is made here
// or by dense_integer_coefficients.
std::vector<Rational> dense_coefficients(const Poly<Rational>& p);

// c[k] = the coefficient of x^k times the least common multiple of the
// denominators (the coefficients themselves when they are integers), as
// dense_coefficients: weighed, polled, at least one entry.
std::vector<mpz_class> dense_integer_coefficients(const Poly<Rational>& p);

// The polynomial sum c[k] x^k in vars, x the first of them.
Poly<Rational> poly_from_dense(const std::vector<Rational>& c, const std::vector<std::string>& vars);

}  // namespace tovalix
