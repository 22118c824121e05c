// Helpers for the number-field tests: polynomials in x from coefficient
// lists, and seeded random elements.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "numberfield/number_field.h"
#include "poly/coefficients.h"
#include "poly/poly.h"

namespace tovalix::testing_nf {

// c0 + c1 x + ... in "x".
inline Poly<Rational> upoly(const std::vector<Rational>& c, const std::string& name = "x") {
    return poly_from_dense(c, {name});
}

// Coordinates with small random integer and half-integer entries.
inline FieldCoordinates random_element(std::mt19937_64& rng, std::size_t n) {
    std::uniform_int_distribution<long> d(-9, 9);
    FieldCoordinates a(n);
    for (auto& x : a) x = Rational(d(rng), (d(rng) & 1) ? 2 : 1);
    return a;
}

}  // namespace tovalix::testing_nf
