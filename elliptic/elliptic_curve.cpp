// Weierstrass curves over Q: invariants and the group law (Silverman, The
// Arithmetic of Elliptic Curves, III.1 and III.2).
#include "elliptic/elliptic_curve.h"

#include <algorithm>

#include "base/error.h"
#include "numbertheory/integer_factor.h"

namespace tovalix {

// O equals only O, whatever x and y it carries; two finite points compare by exact equality of
// both coordinates.
bool operator==(const CurvePoint& p, const CurvePoint& q) {
    if (p.infinity || q.infinity) return p.infinity == q.infinity;
    return p.x == q.x && p.y == q.y;
}

WeierstrassCurve short_weierstrass_curve(const Rational& a, const Rational& b) {
    return WeierstrassCurve{Rational(0), Rational(0), Rational(0), a, b};
}

// Nothing is cached: c4, c6 and the discriminant each call these again, so every invariant is
// recomputed from the five coefficients on each request.
Rational weierstrass_b2(const WeierstrassCurve& e) { return e.a1 * e.a1 + Rational(4) * e.a2; }
Rational weierstrass_b4(const WeierstrassCurve& e) { return e.a1 * e.a3 + Rational(2) * e.a4; }
Rational weierstrass_b6(const WeierstrassCurve& e) { return e.a3 * e.a3 + Rational(4) * e.a6; }

Rational weierstrass_b8(const WeierstrassCurve& e) {
    return e.a1 * e.a1 * e.a6 + Rational(4) * e.a2 * e.a6 - e.a1 * e.a3 * e.a4 + e.a2 * e.a3 * e.a3 - e.a4 * e.a4;
}

// On a short model b2 = 0 and b4 = 2a4, so c4 = -48 a4; for y^2 = x^3 - x this gives c4 = 48.
Rational weierstrass_c4(const WeierstrassCurve& e) {
    const Rational b2 = weierstrass_b2(e);
    return b2 * b2 - Rational(24) * weierstrass_b4(e);
}

Rational weierstrass_c6(const WeierstrassCurve& e) {
    const Rational b2 = weierstrass_b2(e);
    return -(b2 * b2 * b2) + Rational(36) * b2 * weierstrass_b4(e) - Rational(216) * weierstrass_b6(e);
}

// On a short model this reduces to -8 b4^3 - 27 b6^2 = -16(4a^3 + 27b^2); y^2 = x^3 - x gives Δ =
// -16·(-4) = 64.
Rational weierstrass_discriminant(const WeierstrassCurve& e) {
    const Rational b2 = weierstrass_b2(e), b4 = weierstrass_b4(e), b6 = weierstrass_b6(e), b8 = weierstrass_b8(e);
    return -(b2 * b2 * b8) - Rational(8) * b4 * b4 * b4 - Rational(27) * b6 * b6 + Rational(9) * b2 * b4 * b6;
}

bool is_singular_curve(const WeierstrassCurve& e) { return weierstrass_discriminant(e).is_zero(); }

bool is_short_weierstrass(const WeierstrassCurve& e) {
    return e.a1.is_zero() && e.a2.is_zero() && e.a3.is_zero();
}

bool is_integral_curve(const WeierstrassCurve& e) {
    return e.a1.is_integer() && e.a2.is_integer() && e.a3.is_integer() && e.a4.is_integer() && e.a6.is_integer();
}

std::string curve_to_string(const WeierstrassCurve& e) {
    return "[" + e.a1.to_string() + ", " + e.a2.to_string() + ", " + e.a3.to_string() + ", " + e.a4.to_string() +
           ", " + e.a6.to_string() + "]";
}

std::string point_to_string(const CurvePoint& p) {
    if (p.infinity) return "O";
    return "(" + p.x.to_string() + ", " + p.y.to_string() + ")";
}

void require_nonsingular_curve(const WeierstrassCurve& e, const char* what) {
    if (is_singular_curve(e))
        throw Error(ErrorCode::kDomainError,
                    std::string(what) + ": singular curve " + curve_to_string(e) + " (discriminant 0) is no elliptic curve");
}

// Tests Δ itself rather than calling require_nonsingular_curve, so the message begins with
// "j-invariant:". Example y^2 = x^3 - x: c4 = 48, Δ = 64, j = 110592/64 = 1728.
Rational elliptic_j_invariant(const WeierstrassCurve& e) {
    const Rational delta = weierstrass_discriminant(e);
    if (delta.is_zero())
        throw Error(ErrorCode::kDomainError,
                    "j-invariant: singular curve " + curve_to_string(e) + " (discriminant 0) is no elliptic curve");
    const Rational c4 = weierstrass_c4(e);
    return c4 * c4 * c4 / delta;
}

// Exact rational comparison of the two sides, the right one in Horner form; O counts as on every
// curve.
bool is_on_curve(const WeierstrassCurve& e, const CurvePoint& p) {
    if (p.infinity) return true;
    const Rational lhs = p.y * p.y + e.a1 * p.x * p.y + e.a3 * p.y;
    const Rational rhs = ((p.x + e.a2) * p.x + e.a4) * p.x + e.a6;
    return lhs == rhs;
}

// The other point on the vertical line through P; on a short model this is (x, -y).
CurvePoint elliptic_point_negate(const WeierstrassCurve& e, const CurvePoint& p) {
    if (p.infinity) return p;
    return CurvePoint::at(p.x, -p.y - e.a1 * p.x - e.a3);
}

CurvePoint elliptic_point_add(const WeierstrassCurve& e, const CurvePoint& p, const CurvePoint& q) {
    if (p.infinity) return q;
    if (q.infinity) return p;
    Rational lambda, nu;
    if (p.x == q.x) {
        // Same abscissa: Q = -P (sum O) or Q = P (doubling); on the curve there is no third case.
        const Rational delta = Rational(2) * p.y + e.a1 * p.x + e.a3;
        // The first test catches Q = -P with Q != P; if neither test holds, Q is taken to equal P,
        // which only holds for points on the curve.
        if (p.y + q.y + e.a1 * q.x + e.a3 == Rational(0) || delta.is_zero()) return CurvePoint{};
        // The line through the two points is y = lambda x + nu; in the tangent case nu has y -
        // lambda x rewritten with the curve equation. Example y^2 = x^3 + 1 at (2, 3): delta = 6,
        // lambda = 12/6 = 2, nu = (-8 + 2)/6 = -1.
        lambda = (Rational(3) * p.x * p.x + Rational(2) * e.a2 * p.x + e.a4 - e.a1 * p.y) / delta;
        nu = (-(p.x * p.x * p.x) + e.a4 * p.x + Rational(2) * e.a6 - e.a3 * p.y) / delta;
    } else {
        const Rational dx = q.x - p.x;
        lambda = (q.y - p.y) / dx;
        nu = (p.y * q.x - q.y * p.x) / dx;
    }
    // The third intersection has x3 = lambda^2 + a1 lambda - a2 - x1 - x2, and y3 is the negation
    // of that point. Continuing the example: x3 = 4 - 2 - 2 = 0 and y3 = 1, so 2·(2, 3) = (0, 1).
    Rational x3 = lambda * lambda + e.a1 * lambda - e.a2 - p.x - q.x;
    Rational y3 = -(lambda + e.a1) * x3 - nu - e.a3;
    return CurvePoint::at(std::move(x3), std::move(y3));
}

CurvePoint elliptic_point_subtract(const WeierstrassCurve& e, const CurvePoint& p, const CurvePoint& q) {
    return elliptic_point_add(e, p, elliptic_point_negate(e, q));
}

CurvePoint elliptic_point_multiply(const WeierstrassCurve& e, const mpz_class& k, const CurvePoint& p) {
    // A negative k is handled by negating the base and multiplying by |k|.
    if (k == 0 || p.infinity) return CurvePoint{};
    CurvePoint base = k < 0 ? elliptic_point_negate(e, p) : p;
    const mpz_class m = abs(k);
    // Left to right: one doubling per bit and one addition per set bit.
    CurvePoint r;
    // mpz_sizeinbase is exact in base 2, so the loop visits every bit from the top down. For k = 5
    // (binary 101) r goes O -> P -> 2P -> 4P -> 5P.
    for (std::size_t bit = mpz_sizeinbase(m.get_mpz_t(), 2); bit-- > 0;) {
        r = elliptic_point_add(e, r, r);
        if (mpz_tstbit(m.get_mpz_t(), bit)) r = elliptic_point_add(e, r, base);
    }
    return r;
}

// Adds P once per step, so the cost is up to n - 1 additions. For n < 2 a finite point yields 0,
// because the loop never runs.
std::int64_t elliptic_point_order_bounded(const WeierstrassCurve& e, const CurvePoint& p, std::uint64_t n) {
    if (p.infinity) return 1;
    CurvePoint q = p;
    for (std::uint64_t i = 2; i <= n; ++i) {
        q = elliptic_point_add(e, q, p);
        if (q.infinity) return static_cast<std::int64_t>(i);
    }
    return 0;
}

int integer_valuation(const mpz_class& n, const mpz_class& p) {
    // mpz_remove counts the factors of p it strips; the sign of n does not matter.
    if (n == 0) return kValuationOfZero;
    mpz_class rest;
    return static_cast<int>(mpz_remove(rest.get_mpz_t(), n.get_mpz_t(), p.get_mpz_t()));
}

int rational_valuation(const Rational& r, const mpz_class& p) {
    if (r.is_zero()) return kValuationOfZero;
    // Example: v_2(12/5) = 2 - 0 = 2 and v_5(12/5) = 0 - 1 = -1.
    return integer_valuation(r.numerator(), p) - integer_valuation(r.denominator(), p);
}

bool exact_kth_root(const mpz_class& v, int k, mpz_class& root) {
    if (k < 1 || v < 0) return false;
    mpz_class r;
    // mpz_root returns nonzero only when the root is exact; root is written only on success. For
    // example 27 with k = 3 gives 3, and 28 with k = 3 returns false.
    if (mpz_root(r.get_mpz_t(), v.get_mpz_t(), static_cast<unsigned long>(k)) == 0) return false;
    root = r;
    return true;
}

bool exact_sqrt(const mpz_class& v, mpz_class& root) { return exact_kth_root(v, 2, root); }

std::vector<mpz_class> divisor_list(const mpz_class& n) {
    if (n == 0) return {};
    constexpr std::size_t kMaxDivisors = 1000000;
    std::vector<mpz_class> divisors{mpz_class(1)};
    for (const auto& [prime, exponent] : factor_integer(n)) {
        const std::size_t before = divisors.size();
        // Checked before growing: each prime multiplies the count by exponent + 1, so the list
        // never exceeds the limit.
        if (before * static_cast<std::size_t>(exponent + 1) > kMaxDivisors)
            throw Error(ErrorCode::kResourceLimit, "divisor list: " + n.get_str() + " has more than a million divisors");
        mpz_class power = 1;
        for (int32_t i = 1; i <= exponent; ++i) {
            power *= prime;
            // Multiplies only the first `before` entries, the divisors free of this prime, by p^i.
            // For 12 = 2^2·3 the list grows [1] -> [1, 2, 4] -> [1, 2, 4, 3, 6, 12], and is then
            // sorted.
            for (std::size_t j = 0; j < before; ++j) divisors.push_back(divisors[j] * power);
        }
    }
    std::sort(divisors.begin(), divisors.end());
    return divisors;
}

}  // namespace tovalix
