// Products and powers of integers so large that a single GMP call on them
// can take seconds: each is foreseen before it is made and refused at once
// when it would end past the armed deadline.
#pragma once

#include <gmpxx.h>

#include <cstddef>
#include <cstdint>

#include "base/rational.h"

namespace tovalix {

// Nanoseconds a product of integers of `limbs_a` and `limbs_b` limbs is
// expected to take on this machine (a square when they are the same
// number): n log n in the larger size, scaled by the speed of the products
// timed so far in this process (the first one large enough to time is
// measured on purpose, once).
int64_t foreseen_product_ns(std::size_t limbs_a, std::size_t limbs_b);

// Reads the clock and throws Error 304 when a product of these sizes, with a
// margin of two, would end after the armed deadline. Returns at once when no
// deadline is armed or the product takes microseconds.
void check_product_room(std::size_t limbs_a, std::size_t limbs_b);

// r = a * b and r += a * b, each foreseen by check_product_room. Products
// long enough to be foreseen are timed, and their speed corrects the
// forecast: a slower one raises it at once, a faster one lowers it by half
// the difference.
void multiply_foreseen(mpz_class& r, const mpz_class& a, const mpz_class& b);
void addmul_foreseen(mpz_class& r, const mpz_class& a, const mpz_class& b);

// base^e by squarings from the top bit down, each squaring foreseen, and a
// power of two in the base taken out as a shift. Under no deadline this is
// mpz_pow_ui. The caller weighs the result's memory.
mpz_class power_foreseen(const mpz_class& base, uint64_t e);

// num / den in lowest terms (Error 201 for den = 0), its reduction (a
// remainder of num by den and a gcd of den's size) foreseen as a whole.
Rational fraction_foreseen(mpz_class num, mpz_class den);

}  // namespace tovalix
