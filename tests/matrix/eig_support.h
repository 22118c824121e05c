// Test support of the eigenvalue tests: small matrices from tables, random
// integer and rational matrices from a printed seed, and polynomials of matrices.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <random>
#include <vector>

#include "base/rational.h"
#include "matrix/matrix_multiply.h"
#include "matrix/rational_matrix.h"
#include "poly/poly.h"
#include "tests/matrix/matrix_test_util.h"

namespace tovalix::eig_test {

inline RationalMatrix matrix_of(const std::vector<std::vector<Rational>>& rows) {
    RationalMatrix m(rows.size(), rows.empty() ? 0 : rows[0].size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (std::size_t j = 0; j < rows[i].size(); ++j) m.at(i, j) = rows[i][j];
    return m;
}

// Entries in [-range, range] over denominators in [1, den] (den 1: integers).
inline RationalMatrix random_matrix(std::mt19937_64& gen, std::size_t n, long range, long den = 1) {
    return matrix_test::random_rational_matrix(gen, n, n, range, den);
}

inline RationalMatrix random_symmetric(std::mt19937_64& gen, std::size_t n, long range) {
    RationalMatrix m = random_matrix(gen, n, range);
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < i; ++j) m.at(i, j) = m.at(j, i);
    return m;
}

// The coefficients c_0 .. c_deg of a polynomial in its first variable.
inline std::vector<Rational> coefficients_of(const Poly<Rational>& p) {
    std::vector<Rational> c;
    for (const PolyTerm<Rational>& t : p.terms) {
        const std::size_t e = t.monomial.exponent_or_zero(0);
        if (c.size() <= e) c.resize(e + 1);
        c[e] = t.coefficient;
    }
    return c;
}

// p(A) by Horner's scheme.
inline RationalMatrix polynomial_of_matrix(const Poly<Rational>& p, const RationalMatrix& a) {
    const std::vector<Rational> c = coefficients_of(p);
    const std::size_t n = a.rows();
    RationalMatrix r(n, n);
    for (std::size_t k = c.size(); k-- > 0;) {
        r = matrix_multiply(r, a);
        for (std::size_t i = 0; i < n; ++i) r.at(i, i) += c[k];
    }
    return r;
}

}  // namespace tovalix::eig_test
