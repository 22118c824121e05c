// Random sparse matrices for the sparse tests, from a caller's seeded generator.
#pragma once

#include <random>

#include "matrix/sparse_matrix.h"

namespace tovalix::test {

// rows x cols with each position filled with probability density, values
// small fractions (numerators in [-4, 4] without 0, denominators 1..3).
inline SparseMatrix random_sparse(std::mt19937_64& gen, std::size_t rows, std::size_t cols, double density) {
    std::uniform_real_distribution<double> coin(0, 1);
    std::uniform_int_distribution<long> num(-4, 4), den(1, 3);
    SparseMatrix m(rows, cols);
    for (std::size_t i = 0; i < rows; ++i)
        for (std::size_t j = 0; j < cols; ++j)
            if (coin(gen) < density) {
                long n = num(gen);
                if (n == 0) n = 1;
                m.set(i, j, Rational(n, den(gen)));
            }
    return m;
}

inline std::vector<Rational> random_vector(std::mt19937_64& gen, std::size_t n) {
    std::uniform_int_distribution<long> num(-5, 5);
    std::vector<Rational> v(n);
    for (auto& x : v) x = Rational(num(gen));
    return v;
}

// Builds a matrix from a table of rows.
inline SparseMatrix sparse_of(std::initializer_list<std::initializer_list<long>> rows) {
    const std::size_t m = rows.size(), n = m ? rows.begin()->size() : 0;
    SparseMatrix s(m, n);
    std::size_t i = 0;
    for (const auto& r : rows) {
        std::size_t j = 0;
        for (long v : r) s.set(i, j++, Rational(v));
        ++i;
    }
    return s;
}

inline std::vector<Rational> rationals(std::initializer_list<long> values) {
    std::vector<Rational> v;
    for (long x : values) v.emplace_back(x);
    return v;
}

}  // namespace tovalix::test
