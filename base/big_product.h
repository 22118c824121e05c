// Products, powers, shifts and sums of integers so large that a single GMP
// call on them can take seconds: each is foreseen before it is made and
// refused at once when it would end past the armed deadline, or made in
// pieces with the deadline polled between them; and the logarithm their
// memory is weighed by.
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

// log2 |v| (-inf for 0), from the leading bits GMP keeps in a double: exact
// for a power of two, within a few units in the last place otherwise.
double log2_of(const mpz_class& v);

// The bit length of base^e (1 for e = 0 or |base| = 1, 0 for base = 0 and e
// > 0), from e log2 |base|: within one of the true length, so that a value
// weighs the same whichever base it is a power of (2^(10^9) as a power of 2
// and of 1024 alike, where the bit length of the base would weigh the first
// twice). Saturates at SIZE_MAX.
std::size_t power_bit_length(const mpz_class& base, uint64_t e);

// base^e by squarings from the top bit down, each squaring foreseen, and a
// power of two in the base taken out as a shift (shift_left_foreseen).
// Under no deadline the odd part's power is mpz_pow_ui. The caller weighs
// the result's memory (power_bit_length).
mpz_class power_foreseen(const mpz_class& base, uint64_t e);

// r := r 2^shift. A shift of millions of limbs writes as many limbs of new
// memory, seconds on a loaded machine: its limbs are written in pieces, the
// deadline polled between them. The caller weighs the result's memory.
void shift_left_foreseen(mpz_class& r, uint64_t shift);

// Reads the clock and throws Error 304 when reducing a fraction of these
// sizes (a remainder of the numerator by the denominator and a gcd of the
// denominator's size), with a margin of two, would end after the armed
// deadline; as check_product_room otherwise.
void check_fraction_room(std::size_t num_limbs, std::size_t den_limbs);

// num / den in lowest terms (Error 201 for den = 0), its reduction foreseen
// as a whole by check_fraction_room.
Rational fraction_foreseen(mpz_class num, mpz_class den);

// a + b, foreseen: two integers as a pass over the larger, an integer and a
// fraction as a product (their sum needs no reduction), two fractions as a
// reduction of the sum's size.
Rational sum_foreseen(const Rational& a, const Rational& b);

}  // namespace tovalix
