// Numeric roots of polynomials in one variable: the Aberth-Ehrlich iteration in doubles, and roots certified in MPFR.
#pragma once

#include <complex>
#include <cstddef>
#include <string>
#include <vector>

#include "base/bigfloat.h"
#include "base/rational.h"
#include "poly/poly.h"

namespace tovalix {

// All complex roots of a0 z^n + a1 z^(n-1) + ... + an (coefficients highest
// degree first), by the Aberth-Ehrlich simultaneous iteration in doubles
// (O. Aberth, Math. Comp. 27 (1973); start points on the circles of the
// Newton polygon of the coefficients, D. A. Bini, Numer. Algorithms 13
// (1996)). Leading zero coefficients are dropped (a polynomial of lower
// degree); trailing zeros are exact roots 0. Values are accurate to what
// double arithmetic gives (multiple and clustered roots less so): the
// starting points of certified_polynomial_roots. The angles of the start
// points come from MT19937 with seed 42, so equal input gives equal output.
// Error 100 for a coefficient that is not finite or when every coefficient
// is 0 (every number is a root).
std::vector<std::complex<double>> aberth_roots(const std::vector<double>& coefficients);

// A root proved to lie within `radius` of (re, im): the discs of all roots
// of one square-free factor are pairwise disjoint and each is an inclusion
// disc n |p(z)/p'(z)| (with rounding errors bounded), so each holds exactly
// one root. `real` is decided exactly: a disc symmetric about the real axis
// that holds one root holds a real one (then im is 0 and the disc is about
// the real centre); a disc that misses the axis holds a non-real one.
struct CertifiedRoot {
    BigFloat re;
    BigFloat im;
    BigFloat radius;
    bool real = false;
    int multiplicity = 1;
};

// The roots of a nonzero univariate polynomial (its first variable) with
// multiplicities from its square-free decomposition, each refined in MPFR
// until its disc confirms at least `digits` significant digits (relative to
// the root's modulus). Ordered: real roots ascending, then the non-real ones
// by real part, positive imaginary part first. Coefficients of any size are
// used exactly. Error 100 for the zero polynomial; Error 601 when a cluster
// of roots cannot be separated below the precision ceiling.
std::vector<CertifiedRoot> certified_polynomial_roots(const Poly<Rational>& p, std::size_t digits);

// The root as text with at most `digits` significant digits per part, each
// digit confirmed by the root's disc: "re" for a real root, "re + im" or
// "re - im" followed by `unit` otherwise ("i" reads 0.5 + 0.866i, "*i" an
// expression 0.5 + 0.866*i) (a part that is zero to `digits` digits of the
// modulus prints as 0). Doubles print as by a stream with precision
// `digits` (trailing zeros dropped, exponent form for very large or small
// values).
std::string certified_root_text(const CertifiedRoot& root, std::size_t digits, const char* unit = "i");

// The complex roots of a univariate Poly<Rational> in its first variable,
// each repeated by its multiplicity, certified to full double accuracy and
// rounded to doubles. A constant has no roots; Error 100 for the zero
// polynomial.
std::vector<std::complex<double>> poly_roots_numeric(const Poly<Rational>& p);

}  // namespace tovalix
