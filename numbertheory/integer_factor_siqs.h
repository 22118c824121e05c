// The self-initialising quadratic sieve with one large prime.
#pragma once

#include <gmpxx.h>

namespace tovalix {

// The largest input, in decimal digits, the sieve is tuned for.
inline constexpr unsigned kSiqsMaxDigits = 75;

// A nontrivial divisor of the odd composite n (not a perfect power, no prime
// factor below 2^12, at most kSiqsMaxDigits digits), or 0 when every
// dependency found gives a trivial divisor (rare; the caller moves on).
mpz_class siqs_split(const mpz_class& n);

}  // namespace tovalix
