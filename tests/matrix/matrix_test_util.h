// Helpers several matrix tests share: rationals and matrices from small
// integers, random rational matrices from a printed seed, and the code or
// text of the error a call raises.
#pragma once

#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/rational.h"
#include "matrix/rational_matrix.h"
#include "poly/poly.h"

namespace tovalix::matrix_test {

inline Rational R(long n, long d = 1) { return Rational(n, d); }

inline RationalMatrix rational(const std::vector<std::vector<long>>& rows) {
    RationalMatrix m(rows.size(), rows.empty() ? 0 : rows[0].size(), Rational(0));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        for (std::size_t j = 0; j < rows[i].size(); ++j) m.at(i, j) = Rational(rows[i][j]);
    }
    return m;
}

inline RationalMatrix diagonal(const std::vector<long>& d) {
    RationalMatrix m(d.size(), d.size());
    for (std::size_t i = 0; i < d.size(); ++i) m.at(i, i) = R(d[i]);
    return m;
}

// Entries num/den with num in [-range, range] and den in [1, max_den].
template <typename Generator>
RationalMatrix random_rational_matrix(Generator& gen, std::size_t r, std::size_t c, long range = 9,
                                      long max_den = 4) {
    std::uniform_int_distribution<long> num(-range, range), d(1, max_den);
    RationalMatrix m(r, c);
    for (Rational& e : m.data()) e = Rational(num(gen), d(gen));
    return m;
}

// The code of the Error fn raises; -1 when it raises none.
inline int error_code_of(auto&& fn) {
    try {
        fn();
    } catch (const Error& e) {
        return e.code();
    }
    return -1;
}

// The message of the Error fn raises; "<no error>" when it raises none.
inline std::string error_text_of(auto&& fn) {
    try {
        fn();
    } catch (const Error& e) {
        return e.what();
    }
    return "<no error>";
}

// Polynomials over x alone.
inline const std::vector<std::string> X = {"x"};
inline Poly<Rational> c(long v, const std::vector<std::string>& vars = X) { return Poly<Rational>(Rational(v), vars); }

}  // namespace tovalix::matrix_test
