// Polynomials in one variable over GF(p): the dense type GfpPoly (the field
// with bare residues, as the modulus belongs to the polynomial, not to every
// coefficient) and the arithmetic it rests on.
//
// The gfp:: functions work on bare coefficient vectors and take the field
// separately: the factorisers, Hensel lifting and the modular gcd and
// resultant hold many polynomials of one field in their inner loops and call
// them directly. Everything else, Poly<ModularIntRT>'s univariate operations
// included, goes through GfpPoly, whose members are these same functions.
#pragma once

#include <gmpxx.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "poly/modular_int.h"
#include "poly/poly.h"
#include "poly/poly_calculus.h"

namespace tovalix {

namespace gfp {

// Coefficient i is that of x^i, a residue in [0, p); no trailing zeros, so
// the zero polynomial is empty and the degree is size() - 1.
using Coeffs = std::vector<uint64_t>;

inline long degree(const Coeffs& a) noexcept { return static_cast<long>(a.size()) - 1; }
void trim(Coeffs& a) noexcept;

Coeffs add(const ModularRing& F, const Coeffs& a, const Coeffs& b);
Coeffs sub(const ModularRing& F, const Coeffs& a, const Coeffs& b);
Coeffs mul(const ModularRing& F, const Coeffs& a, const Coeffs& b);
Coeffs scale(const ModularRing& F, const Coeffs& a, uint64_t c);
// a = q*b + r with deg r < deg b; Error 201 "gfp: division by zero" for b = 0.
void divide(const ModularRing& F, const Coeffs& a, const Coeffs& b, Coeffs* q, Coeffs* r);
Coeffs rem(const ModularRing& F, const Coeffs& a, const Coeffs& b);
Coeffs quotient(const ModularRing& F, const Coeffs& a, const Coeffs& b);
// a divided by its leading coefficient (the zero polynomial stays zero).
Coeffs monic(const ModularRing& F, const Coeffs& a);

// The monic gcd; zero only when both operands are zero. Dispatches on the
// size of p between the two Euclidean variants below (same result).
Coeffs gcd(const ModularRing& F, Coeffs a, Coeffs b);
// Remainders by one inverse of the divisor's leading coefficient each: the
// cheaper road while an inverse is cheap, that is for small p.
Coeffs gcd_euclid(const ModularRing& F, Coeffs a, Coeffs b);
// Remainders up to a nonzero factor (a := lc(b) a - lc(a) x^k b), with the
// one inverse left for the monic result: for word-sized p an inverse costs as
// much as dozens of products.
Coeffs gcd_inverse_free(const ModularRing& F, Coeffs a, Coeffs b);

// s*a + t*b = g, g the monic gcd (a, b not both zero).
void extended_gcd(const ModularRing& F, const Coeffs& a, const Coeffs& b, Coeffs* g, Coeffs* s, Coeffs* t);
Coeffs derivative(const ModularRing& F, const Coeffs& a);
// Remainders modulo one fixed monic m of degree d >= 1 by the series inverse
// of its reversal: for deg a < 2d the quotient is the reversal of rev(a) inv
// truncated, so a remainder costs two products (longer a take the plain
// remainder). The reduction of products of two reduced polynomials when d is
// large; the field must outlive the reducer.
class MonicReducer {
public:
    MonicReducer(const ModularRing& F, Coeffs m);
    Coeffs rem(Coeffs a) const;
    const Coeffs& modulus() const { return m_; }

private:
    const ModularRing& F_;
    Coeffs m_;
    Coeffs inv_;
};

// From this divisor degree on, powmod reduces by MonicReducer instead of
// step by step.
constexpr std::size_t kNewtonRemainderFrom = 64;

// base^e mod m (m of positive degree), square-and-multiply.
Coeffs powmod(const ModularRing& F, const Coeffs& base, const mpz_class& e, const Coeffs& m);
// a(x) by Horner's rule.
uint64_t evaluate(const ModularRing& F, const Coeffs& a, uint64_t x) noexcept;
// The resultant of a and b read with their trimmed degrees; 0 when either is zero.
uint64_t resultant(const ModularRing& F, Coeffs a, Coeffs b);

// ---- Images of integer polynomials ----
// The residue of the integer c in [0, p) (floor division, so negative c too).
uint64_t residue(const ModularRing& F, const mpz_class& c);
// The image of a dense integer coefficient list (entry i that of x^i), trimmed.
Coeffs image(const ModularRing& F, const std::vector<mpz_class>& a);
// The image of f read in its first variable, from the numerators only (the
// denominators of integer polynomials are 1); Error 100 "<where>: polynomial in
// more than one variable" when another variable occurs.
Coeffs image(const ModularRing& F, const Poly<Rational>& f, const char* where);

}  // namespace gfp

// A polynomial in one variable over GF(p), dense: the field and the
// coefficients as bare residues (coefficient i of x^i, no trailing zero, the
// zero polynomial empty). Operands of one operation share the field (Error 102
// otherwise); a default-made GfpPoly is the zero of no field yet.
class GfpPoly {
public:
    GfpPoly() = default;
    // The residues c (taken as they are, in [0, p)), trimmed.
    GfpPoly(const ModularRing& field, gfp::Coeffs c);
    // sum c_i x^i with every c_i reduced into [0, p), negative ones included.
    GfpPoly(const std::vector<int64_t>& coefficients, const ModularRing& field);
    // f read in its first variable; Error 100 "<where>: polynomial in more than
    // one variable" when another variable occurs. The field is f's.
    static GfpPoly from_poly(const Poly<ModularIntRT>& f, const char* where);
    // Back to the sparse form over the variables, order kind and reserved word
    // of `like` (block size 0); over ["x"] when `like` has no variables.
    Poly<ModularIntRT> to_poly(const Poly<ModularIntRT>& like) const;

    const ModularRing& ring() const noexcept { return ring_; }
    const gfp::Coeffs& coefficients() const noexcept { return c_; }
    bool is_zero() const noexcept { return c_.empty(); }
    // -1 for the zero polynomial.
    long degree() const noexcept { return gfp::degree(c_); }
    uint64_t leading_coefficient() const noexcept { return c_.empty() ? 0 : c_.back(); }

    GfpPoly derivative() const;
    GfpPoly monic() const;
    // Error 201 "ModularIntRT::inv(0)" when b is zero.
    GfpPoly quotient(const GfpPoly& b) const;
    GfpPoly remainder(const GfpPoly& b) const;

    friend GfpPoly operator+(const GfpPoly& a, const GfpPoly& b);
    friend GfpPoly operator-(const GfpPoly& a, const GfpPoly& b);
    friend GfpPoly operator*(const GfpPoly& a, const GfpPoly& b);
    friend bool operator==(const GfpPoly& a, const GfpPoly& b) noexcept {
        return a.c_ == b.c_ && (a.c_.empty() || a.ring_ == b.ring_);
    }
    // The monic gcd; zero when both are zero.
    friend GfpPoly gcd(const GfpPoly& a, const GfpPoly& b);

private:
    ModularRing ring_;
    gfp::Coeffs c_;
    static ModularRing common_ring(const GfpPoly& a, const GfpPoly& b);
};

// ---- Poly<ModularIntRT> in one variable ----
// The univariate operations of the sparse type over GF(p), through GfpPoly.
// Operands are read in their first variable (Error 100 "<operation>: polynomial
// in more than one variable" when another occurs); results carry the first
// operand's variables and order kind, block size 0. A zero divisor raises
// Error 201 "ModularIntRT::inv(0)", also when the dividend is zero.

// The field of f: the modulus of its first term with a nonzero value, else of
// its ring context; 2 for a zero polynomial of no field.
template <typename T>
int64_t poly_modulus(const Poly<T>& f);
template <>
int64_t poly_modulus<ModularIntRT>(const Poly<ModularIntRT>& f);

// d/dx_k of f term by term (any number of variables): exponents that are
// multiples of p vanish, and so does a k no monomial reaches.
template <>
Poly<ModularIntRT> partial_derivative<ModularIntRT>(const Poly<ModularIntRT>& f, std::size_t k);

template <typename T>
Poly<T> quotient_univariate(const Poly<T>& a, const Poly<T>& b);
template <>
Poly<ModularIntRT> quotient_univariate<ModularIntRT>(const Poly<ModularIntRT>& a, const Poly<ModularIntRT>& b);

// The remainder of a by b; the zero polynomial when b is a nonzero constant.
template <typename T>
Poly<T> remainder_univariate(Poly<T> a, const Poly<T>& b);
template <>
Poly<ModularIntRT> remainder_univariate<ModularIntRT>(Poly<ModularIntRT> a, const Poly<ModularIntRT>& b);

// The monic gcd; the zero polynomial when both are zero.
template <typename T>
Poly<T> univariate_gcd(Poly<T> a, Poly<T> b);
template <>
Poly<ModularIntRT> univariate_gcd<ModularIntRT>(Poly<ModularIntRT> a, Poly<ModularIntRT> b);

}  // namespace tovalix
