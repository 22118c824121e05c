/*
 * Implements GF(p^k) on length-k residue vectors: each operation converts its operands to trimmed
 * gfp coefficient lists, works modulo the stored monic modulus through the prime-field ring F_,
 * and pads the result back to k entries with from_coeffs. The constructor validates p, k and the
 * modulus before building F_, and each arithmetic method checks its operands first. Orders are
 * found by exponentiation against the factorisation of p^k - 1. find_irreducible_modulus walks
 * monic candidates in the same base-p counter order as elements() and keeps the first that passes
 * Rabin's test.
 */
#include "numberfield/finite_field.h"

#include <utility>

#include "base/deadline.h"
#include "base/error.h"
#include "numbertheory/integer_factor.h"
#include "numbertheory/primality.h"
#include "poly/gfp_poly.h"

namespace tovalix {

namespace {

void check_parameters(uint64_t p, uint64_t k) {
    if (p < 2 || k < 1) throw Error(ErrorCode::kInvalidArgument, "FiniteFieldExtension: p ≥ 2, k ≥ 1");
    // The 2^63 bound is tested before primality, so the primality test only sees values below it.
    if (p >= (uint64_t(1) << 63) || !is_probable_prime(mpz_class(static_cast<unsigned long>(p)))) {
        throw Error(ErrorCode::kInvalidArgument,
                    "FiniteFieldExtension: p must be a prime below 2^63 (got " + std::to_string(p) + ")");
    }
}

gfp::Coeffs to_coeffs(const std::vector<int64_t>& v) {
    // Trimming drops trailing zeros so degree and emptiness reflect the true polynomial; the zero
    // element becomes an empty list, which inv and multiplicative_order test for.
    gfp::Coeffs c(v.begin(), v.end());
    gfp::trim(c);
    return c;
}

// x^(p^j) mod m for j = 1 ... : Frobenius applied j times to x.
bool rabin_irreducible(const ModularRing& F, const gfp::Coeffs& m, uint64_t k) {
    const mpz_class p(static_cast<unsigned long>(F.modulus()));
    const gfp::Coeffs x{0, 1};
    std::vector<uint64_t> maximal_divisors;  // k / q for the primes q of k
    uint64_t r = k;
    // Trial division records k/q once per distinct prime q of k; e.g. k = 12 gives 6 (q = 2, r
    // becomes 3), then the leftover r = 3 gives 4.
    for (uint64_t q = 2; q * q <= r; ++q) {
        if (r % q) continue;
        maximal_divisors.push_back(k / q);
        while (r % q == 0) r /= q;
    }
    if (r > 1) maximal_divisors.push_back(k / r);
    // After pass j, h is x^(p^j) mod m, since each pass raises h to the p-th power.
    gfp::Coeffs h = gfp::rem(F, x, m);
    for (uint64_t j = 1; j <= k; ++j) {
        h = gfp::powmod(F, h, p, m);
        check_wall_clock_limit();
        for (uint64_t d : maximal_divisors) {
            if (d != j) continue;
            // A nontrivial common factor with x^(p^j) - x means m has an irreducible factor of
            // degree dividing j, with j a proper divisor of k, so m is reducible.
            gfp::Coeffs g = gfp::gcd(F, gfp::sub(F, h, x), m);
            if (gfp::degree(g) > 0) return false;
        }
    }
    // Comparing with rem(x, m) rather than x covers k = 1, where x itself is not reduced modulo m.
    return gfp::sub(F, h, gfp::rem(F, x, m)).empty();
}

}  // namespace

FiniteFieldExtension::FiniteFieldExtension(uint64_t p, uint64_t k, std::vector<int64_t> modulus)
    : p_(p), k_(k), modulus_(std::move(modulus)) {
    check_parameters(p, k);
    // The modulus must have exactly k + 1 coefficients and leading coefficient 1.
    bool ok = modulus_.size() == k + 1 && modulus_[k] == 1;
    for (int64_t c : modulus_) ok = ok && c >= 0 && static_cast<uint64_t>(c) < p;
    if (!ok) throw Error(ErrorCode::kInvalidArgument, "FiniteFieldExtension: irreducible must be monic of degree k");
    // F_ is built only after every check has passed.
    F_ = ModularRing::of_known_prime(p);
}

void FiniteFieldExtension::check_element(const FiniteFieldElement& a) const {
    bool ok = a.size() == k_;
    for (int64_t c : a) ok = ok && c >= 0 && static_cast<uint64_t>(c) < p_;
    if (!ok) {
        throw Error(ErrorCode::kDimensionMismatch, "FiniteFieldExtension: an element of GF(" + std::to_string(p_) +
                                                       "^" + std::to_string(k_) + ") has " + std::to_string(k_) +
                                                       " residues in [0, p)");
    }
}

FiniteFieldElement FiniteFieldExtension::one() const {
    FiniteFieldElement r(k_, 0);
    r[0] = 1;
    return r;
}

namespace {

FiniteFieldElement from_coeffs(const gfp::Coeffs& c, uint64_t k) {
    FiniteFieldElement r(k, 0);
    // The remainder modulo a monic degree-k polynomial has at most k coefficients, so padding with
    // zeros up to k keeps the element length fixed.
    for (std::size_t i = 0; i < c.size() && i < k; ++i) r[i] = static_cast<int64_t>(c[i]);
    return r;
}

}  // namespace

FiniteFieldElement FiniteFieldExtension::add(const FiniteFieldElement& a, const FiniteFieldElement& b) const {
    check_element(a);
    check_element(b);
    FiniteFieldElement r(k_);
    for (std::size_t i = 0; i < k_; ++i) {
        r[i] = static_cast<int64_t>(F_.add(static_cast<uint64_t>(a[i]), static_cast<uint64_t>(b[i])));
    }
    return r;
}

FiniteFieldElement FiniteFieldExtension::reduce(const std::vector<int64_t>& poly) const {
    gfp::Coeffs c(poly.size());
    // from_signed maps residues of any sign into [0, p) before reduction.
    for (std::size_t i = 0; i < poly.size(); ++i) c[i] = F_.from_signed(poly[i]);
    gfp::trim(c);
    return from_coeffs(gfp::rem(F_, c, to_coeffs(modulus_)), k_);
}

FiniteFieldElement FiniteFieldExtension::mul(const FiniteFieldElement& a, const FiniteFieldElement& b) const {
    check_element(a);
    check_element(b);
    const gfp::Coeffs m = to_coeffs(modulus_);
    return from_coeffs(gfp::rem(F_, gfp::mul(F_, to_coeffs(a), to_coeffs(b)), m), k_);
}

FiniteFieldElement FiniteFieldExtension::inv(const FiniteFieldElement& a) const {
    check_element(a);
    const gfp::Coeffs c = to_coeffs(a);
    if (c.empty()) throw Error(ErrorCode::kDivisionByZero, "FiniteFieldExtension::inv of zero");
    gfp::Coeffs g, s, t;
    gfp::extended_gcd(F_, c, to_coeffs(modulus_), &g, &s, &t);
    // A gcd of positive degree means a shares a factor with m, which can happen only for a
    // reducible modulus.
    if (gfp::degree(g) != 0) throw Error(ErrorCode::kDivisionByZero, "FiniteFieldExtension::inv of zero");
    return from_coeffs(gfp::rem(F_, s, to_coeffs(modulus_)), k_);
}

FiniteFieldElement FiniteFieldExtension::pow(const FiniteFieldElement& a, const mpz_class& e) const {
    check_element(a);
    return from_coeffs(gfp::powmod(F_, to_coeffs(a), e, to_coeffs(modulus_)), k_);
}

mpz_class FiniteFieldExtension::order() const {
    mpz_class r;
    mpz_ui_pow_ui(r.get_mpz_t(), p_, k_);
    return r;
}

std::vector<FiniteFieldElement> FiniteFieldExtension::elements() const {
    if (order() > kEnumerationLimit) {
        throw Error(ErrorCode::kResourceLimit, "FiniteFieldExtension: GF(" + std::to_string(p_) + "^" +
                                                   std::to_string(k_) + ") has too many elements to list");
    }
    std::vector<FiniteFieldElement> out;
    FiniteFieldElement c(k_, 0);
    for (;;) {
        out.push_back(c);
        std::size_t i = 0;
        while (i < k_ && static_cast<uint64_t>(++c[i]) == p_) c[i++] = 0;
        if (i == k_) break;
    }
    return out;
}

mpz_class FiniteFieldExtension::multiplicative_order(const FiniteFieldElement& a) const {
    check_element(a);
    const gfp::Coeffs m = to_coeffs(modulus_);
    const gfp::Coeffs c = to_coeffs(a);
    if (c.empty()) return 0;
    const mpz_class N = order() - 1;
    const gfp::Coeffs unit{1};
    // With an irreducible modulus every nonzero a satisfies a^N = 1, so this return is reached
    // only through zero divisors.
    if (gfp::powmod(F_, c, N, m) != unit) return 0;  // a zero divisor of a ring
    mpz_class e = N;
    // Starting from N, each prime q is divided out while a^(e/q) stays 1; in GF(9), N = 8, and an
    // a with a^4 = 1 but a^2 ≠ 1 takes e from 8 to 4 and stops.
    for (const auto& [q, mult] : factor_integer(N)) {
        for (int32_t i = 0; i < mult; ++i) {
            const mpz_class t = e / q;
            if (gfp::powmod(F_, c, t, m) != unit) break;
            e = t;
        }
    }
    return e;
}

FiniteFieldElement FiniteFieldExtension::primitive_element() const {
    const mpz_class N = order() - 1;
    const IntegerFactorList primes = factor_integer(N);
    const gfp::Coeffs m = to_coeffs(modulus_);
    const gfp::Coeffs unit{1};
    // For k > 1 the walk starts after the prime field: its elements have
    // orders dividing p - 1, and there are p of them before the first x.
    // Beyond them primitive elements make up phi(N)/N of the field, so the
    // walk is short; it is bounded all the same.
    FiniteFieldElement c(k_, 0);
    // For k = 1 the walk starts at 1; for k > 1 it starts at x.
    c[k_ > 1 ? 1 : 0] = 1;
    for (uint64_t tried = 0; tried < kEnumerationLimit; ++tried) {
        check_wall_clock_limit();
        const gfp::Coeffs a = to_coeffs(c);
        bool primitive = gfp::powmod(F_, a, N, m) == unit;
        for (std::size_t i = 0; primitive && i < primes.size(); ++i) {
            // a is primitive when a^N = 1 and a^(N/q) ≠ 1 for each prime q of N.
            primitive = gfp::powmod(F_, a, N / primes[i].first, m) != unit;
        }
        if (primitive) return c;
        std::size_t i = 0;
        while (i < k_ && static_cast<uint64_t>(++c[i]) == p_) c[i++] = 0;
        if (i == k_) break;
    }
    // Reached only when the walk exhausts the field or the limit without finding a primitive
    // element.
    return one();
}

std::vector<int64_t> find_irreducible_modulus(uint64_t p, uint64_t k) {
    check_parameters(p, k);
    if (k > kMaxFiniteFieldDegree) {
        throw Error(ErrorCode::kInvalidArgument, "FiniteFieldExtension: degree " + std::to_string(k) +
                                                     " is above " + std::to_string(kMaxFiniteFieldDegree));
    }
    const ModularRing F = ModularRing::of_known_prime(p);
    std::vector<int64_t> c(k + 1, 0);
    c[k] = 1;
    for (;;) {
        // c0 = 0 leaves the factor x (k > 1)
        if (k == 1 || c[0] != 0) {
            if (rabin_irreducible(F, to_coeffs(c), k)) return c;
        }
        std::size_t i = 0;
        while (i < k && static_cast<uint64_t>(++c[i]) == p) c[i++] = 0;
        if (i == k) break;
    }
    // Thrown only after the counter has wrapped through every candidate.
    throw Error(ErrorCode::kInternalError, "find_irreducible_modulus: no irreducible polynomial found");
}

}  // namespace tovalix
