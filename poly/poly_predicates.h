// Small number helpers: perfect squares and the square roots of rational squares, absolute value and the
// shared constant 1/2.
#pragma once

#include <optional>

#include <gmpxx.h>

#include "base/rational.h"

namespace tovalix {

// True when n is a perfect square; *root (when given) receives the root.
bool is_perfect_square(const mpz_class& n, mpz_class* root);

// The root r >= 0 with r^2 = v when v is the square of a rational, else none.
std::optional<Rational> rational_sqrt(const Rational& v);

// |x|.
mpz_class integer_abs(const mpz_class& x);

// The shared constant 1/2 (text and hash cached); the same object on every call.
const Rational& rational_one_half();

}  // namespace tovalix
