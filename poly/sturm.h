// Sturm chains of polynomials in one variable over the rationals: sign
// variations, counts of distinct real roots in an interval, and isolation of
// every real root in an interval of chosen width.
#pragma once

#include <gmpxx.h>

#include <cstddef>
#include <vector>

#include "base/rational.h"
#include "poly/poly.h"

namespace tovalix {

// p / gcd(p, p') in p's first variable: the same roots, each simple. A
// constant comes back unchanged. Error 100 for the zero polynomial.
Poly<Rational> square_free_part(const Poly<Rational>& p);

// The Sturm chain s_0 = square_free_part(p), s_1 = s_0', s_(k+1) = -rem(s_(k-1), s_k)
// up to the last non-zero remainder. Each s_k is taken up to a positive
// factor (integer primitive), which changes no sign. With max_length > 0 a
// chain that would grow longer is Error 300 "Sturm chain longer than <n>",
// never a cut chain that counts wrongly. Error 100 for the zero polynomial.
std::vector<Poly<Rational>> sturm_chain(const Poly<Rational>& p, std::size_t max_length = 0);

// The number of sign changes of the chain's values at x, zeros skipped.
unsigned sturm_sign_variations(const std::vector<Poly<Rational>>& chain, const Rational& x);

// The number of distinct real roots of p in (a, b] (0 when b <= a). A
// constant has none; a linear polynomial counts its root when it lies in
// (a, b]. The chain is capped by TOVALIX_MAX_STURM_CHAIN (see sturm_chain).
// Error 100 for the zero polynomial.
unsigned sturm_count_real_roots(const Poly<Rational>& p, const Rational& a, const Rational& b);

// An integer B with |z| < B for every complex root z of the nonzero,
// non-constant p: 1 + 2 max_k |a_(n-k) / a_n|^(1/k) rounded up (Fujiwara's
// bound, which for large coefficients is far tighter than 1 + max |a_k / a_n|).
mpz_class real_root_bound(const Poly<Rational>& p);

// An isolating interval: the root is lo when `exact` (then hi = lo), else the
// one root of the polynomial in the open interval (lo, hi).
struct RootInterval {
    Rational lo;
    Rational hi;
    bool exact = false;
};

// Every distinct real root of p, ascending, in disjoint intervals no wider
// than max_width (> 0): recursive bisection of (-B, B] (B = real_root_bound)
// on Sturm counts until each part holds one root, then bisection on the sign
// of the square-free part. Polls the thread's wall-clock deadline (Error 304).
// Error 100 for the zero polynomial or a max_width that is not positive.
std::vector<RootInterval> isolate_real_roots(const Poly<Rational>& p, const Rational& max_width);

// The sign of a fixed polynomial (in its first variable) at rational
// points: Horner's scheme on its integer coefficient vector, homogenised in
// the point's denominator, so no rational is reduced along the way.
class PolynomialSign {
public:
    explicit PolynomialSign(const Poly<Rational>& p);
    // -1, 0 or 1.
    int at(const Rational& x) const;

private:
    std::vector<mpz_class> coefficients_;  // lowest degree first, a positive multiple of p's
};

// Narrows an interval of isolate_real_roots of p to max_width by bisection on
// the sign of square_free_part(p) (passed as `square_free`).
void refine_root_interval(const Poly<Rational>& square_free, RootInterval& interval, const Rational& max_width);

}  // namespace tovalix
