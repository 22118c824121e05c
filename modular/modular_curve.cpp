// Invariants of X0(N) and dimension formulas, from the factorisation of N.
#include "modular/modular_curve.h"

#include <string>
#include <vector>

#include "base/deadline.h"
#include "base/error.h"
#include "base/rational.h"
#include "base/word_mod.h"
#include "numbertheory/arithmetic_functions.h"
#include "numbertheory/integer_factor.h"

namespace tovalix {
namespace {

// The level is checked before any factorisation, so every public entry point rejects N < 1 first.
void require_level(const mpz_class& n) {
    if (n < 1) throw Error(ErrorCode::kInvalidArgument, "the level N must be at least 1, not " + n.get_str());
}

IntegerFactorList level_factors(const mpz_class& n) {
    require_level(n);
    return factor_integer(n);
}

// The exponent is cast to unsigned long, so it must be nonnegative. Callers pass r − 1, r − s or
// r/2 − 1 with r ≥ 1 and s ≤ r.
mpz_class prime_power(const mpz_class& p, long e) {
    mpz_class out;
    mpz_pow_ui(out.get_mpz_t(), p.get_mpz_t(), static_cast<unsigned long>(e));
    return out;
}

// φ(p^i).
mpz_class phi_prime_power(const mpz_class& p, long i) { return i == 0 ? mpz_class(1) : prime_power(p, i - 1) * (p - 1); }

// ψ(N) = N·∏(1 + 1/p) = ∏ (p^r + p^(r-1)).
mpz_class psi(const IntegerFactorList& factors) {
    mpz_class out = 1;
    // For N = 12 = 2²·3 the factors are 2·3 and 1·4, so ψ = 24.
    for (const auto& [p, r] : factors) out *= prime_power(p, r - 1) * (p + 1);
    return out;
}

// Counts the cusps of X0(N) prime by prime as Σ_{i=0..r} φ(p^min(i, r−i)). For N = 12: the prime 2
// gives 1 + 1 + 1 = 3 and the prime 3 gives 1 + 1 = 2, so there are 6 cusps.
mpz_class cusps_of(const IntegerFactorList& factors) {
    mpz_class out = 1;
    for (const auto& [p, r] : factors) {
        mpz_class local = 0;
        for (long i = 0; i <= r; ++i) local += phi_prime_power(p, std::min<long>(i, r - i));
        out *= local;
    }
    return out;
}

// ∏ (1 + (d/p)) over the primes of N, or 0 when p0² divides N (p0 = 2 for
// order 2 with d = -4, p0 = 3 for order 3 with d = -3).
mpz_class elliptic_points(const IntegerFactorList& factors, long d, long p0) {
    mpz_class out = 1;
    for (const auto& [p, r] : factors) {
        if (p == p0 && r >= 2) return 0;
        // The symbol is −1, 0 or 1, so each prime contributes a factor of 0, 1 or 2. For N = 5 and
        // d = −4 the symbol is 1, giving e2 = 2.
        out *= 1 + kronecker_symbol(mpz_class(d), p);
    }
    return out;
}

X0GenusData invariants_of(const IntegerFactorList& factors) {
    X0GenusData g;
    g.index = psi(factors);
    g.e2 = elliptic_points(factors, -4, 2);
    g.e3 = elliptic_points(factors, -3, 3);
    g.cusps = cusps_of(factors);
    // 12g = 12 + μ - 3e2 - 4e3 - 6c, always a nonnegative multiple of 12.
    const mpz_class twelve_g = 12 + g.index - 3 * g.e2 - 4 * g.e3 - 6 * g.cusps;
    // For N = 11: μ = 12, e2 = e3 = 0 (both symbols are −1) and c = 2. Then 12g = 12 + 12 − 12 =
    // 12, so g = 1.
    if (twelve_g < 0 || twelve_g % 12 != 0)
        throw Error(ErrorCode::kInternalError, "x0_genus_invariants: 12g = " + twelve_g.get_str());
    g.genus = twelve_g / 12;
    return g;
}

// The dimensions from the invariants.
std::pair<mpz_class, mpz_class> dimensions_from(std::uint64_t k, const X0GenusData& g) {
    // In weight 0 only constants remain. Odd weights vanish because −1 lies in Γ0(N). In weight 2
    // the Eisenstein part has dimension c − 1.
    if (k == 0) return {1, 0};
    if (k % 2 == 1) return {0, 0};
    if (k == 2) return {g.genus + g.cusps - 1, g.genus};
    const mpz_class kk = static_cast<unsigned long>(k);
    // mpz division truncates, which here gives floors, since the operands are nonnegative for even
    // k ≥ 4. For N = 1 and k = 12: 11·(−1) + 3 + 4 + 5 = 1 cusp form, and the modular-forms
    // dimension is 2.
    const mpz_class s = (kk - 1) * (g.genus - 1) + (kk / 4) * g.e2 + (kk / 3) * g.e3 + (kk / 2 - 1) * g.cusps;
    return {s + g.cusps, s};
}

// Each prime power multiplies the divisors listed before that prime. For 12 this yields 1, 2, 4,
// 3, 6, 12, in that order.
std::vector<mpz_class> divisors_of(const IntegerFactorList& factors) {
    std::vector<mpz_class> out{1};
    for (const auto& [p, r] : factors) {
        const std::size_t size = out.size();
        mpz_class power = 1;
        for (long i = 1; i <= r; ++i) {
            power *= p;
            for (std::size_t j = 0; j < size; ++j) out.push_back(out[j] * power);
        }
    }
    return out;
}

Rational rational_of(const mpz_class& z) { return Rational(z); }

// The formulas work in rationals. A fractional result is reported as an internal error, not as bad
// input.
mpz_class truncate_integer(const Rational& v, const char* what) {
    if (!v.is_integer())
        throw Error(ErrorCode::kInternalError, std::string(what) + ": the formula gave the non-integer " + v.to_string());
    return v.numerator();
}

}  // namespace

X0GenusData x0_genus_invariants(const mpz_class& n) { return invariants_of(level_factors(n)); }

mpz_class gamma0_cusp_count(const mpz_class& n) { return cusps_of(level_factors(n)); }

std::pair<mpz_class, mpz_class> modular_forms_dimensions(std::uint64_t k, const mpz_class& n) {
    return dimensions_from(k, x0_genus_invariants(n));
}

mpz_class cusp_forms_dimension_gamma0(std::uint64_t k, const mpz_class& n) { return modular_forms_dimensions(k, n).second; }

mpz_class modular_forms_dimension_gamma0(std::uint64_t k, const mpz_class& n) { return modular_forms_dimensions(k, n).first; }

mpz_class cusp_forms_dimension_gamma1(std::uint64_t k, const mpz_class& n) {
    // Factoring first means an invalid level is rejected even when k < 2.
    const IntegerFactorList factors = level_factors(n);
    if (k < 2) return 0;
    // -1 lies in Γ1(N) only for N <= 2, where Γ1(N) = Γ0(N).
    if (n <= 2) return dimensions_from(k, invariants_of(factors)).second;
    // For N = 5: φ = 4 and ψ = 6 give an index of 12. The divisors 1 and 5 give (4 + 4)/2 = 4
    // cusps, so the genus is 1 + 1 − 2 = 0.
    const mpz_class index = euler_phi(n) * psi(factors) / 2;
    // Cusps of X1(N): Σ_{d | N} φ(d)φ(N/d)/2, except 3 for N = 4.
    mpz_class cusps = 0;
    if (n == 4) {
        cusps = 3;
    } else {
        for (const mpz_class& d : divisors_of(factors)) cusps += euler_phi(d) * euler_phi(mpz_class(n / d));
        cusps /= 2;
    }
    // Only Γ1(3) has an elliptic point (of order 3); none has one of order 2.
    const long nu3 = n == 3 ? 1 : 0;
    const Rational genus = Rational(1) + rational_of(index) / Rational(12) - Rational(nu3, 3) - rational_of(cusps) / Rational(2);
    if (k == 2) return truncate_integer(genus, "cusp_forms_dimension_gamma1");
    const Rational kk(static_cast<long>(k));
    // For N = 5 and k = 3: 2·(0 − 1) + (1/2)·4 = 0.
    Rational v = (kk - Rational(1)) * (genus - Rational(1)) + (kk / Rational(2) - Rational(1)) * rational_of(cusps);
    // The irregular cusp of Γ1(4) in odd weight, and the elliptic point of Γ1(3).
    if (n == 4 && k % 2 == 1) v = v + Rational(1, 2);
    if (n == 3) v = v + Rational(static_cast<long>(k / 3));
    return truncate_integer(v, "cusp_forms_dimension_gamma1");
}

mpz_class cusp_forms_dimension_quadratic_character(std::uint64_t k, const mpz_class& n, const mpz_class& d) {
    const IntegerFactorList factors = level_factors(n);
    if (!is_fundamental_discriminant(d))
        throw Error(ErrorCode::kInvalidArgument, "D = " + d.get_str() + " is not a fundamental discriminant");
    const mpz_class conductor = abs(d);
    if (n % conductor != 0)
        throw Error(ErrorCode::kInvalidArgument, "the conductor " + conductor.get_str() + " of chi_D does not divide N = " +
                                                     n.get_str());
    if (d == 1) return cusp_forms_dimension_gamma0(k, n);
    if (k < 2) return 0;
    // χ_D(-1) = sign D must equal (-1)^k.
    if ((d > 0) != (k % 2 == 0)) return 0;
    // The loop below visits every residue modulo N. The cap is checked before n.get_ui() reads N
    // as a machine word.
    if (n > kMaxQuadraticCharacterLevel)
        throw Error(ErrorCode::kResourceLimit, "the level N = " + n.get_str() + " is beyond the largest one handled, " +
                                                   std::to_string(kMaxQuadraticCharacterLevel));
    // Λ = ∏ λ(r_p, s_p, p), r = v_p(N), s = v_p(conductor).
    Rational lambda(1);
    for (const auto& [p, r] : factors) {
        long s = 0;
        // Because the conductor divides N, s never exceeds r.
        for (mpz_class c = conductor; c % p == 0; c /= p) ++s;
        mpz_class local;
        // For p = 3: r = 2 with s = 0 gives 3 + 1 = 4, and r = s = 1 gives 2·3⁰ = 2.
        if (2 * s > r)
            local = 2 * prime_power(p, r - s);
        else if (r % 2 == 0)
            local = prime_power(p, r / 2) + prime_power(p, r / 2 - 1);
        else
            local = 2 * prime_power(p, r / 2);
        lambda = lambda * rational_of(local);
    }
    // The character sums over the roots of x² + 1 and x² + x + 1 modulo N.
    const std::uint64_t level = n.get_ui();
    long sum4 = 0, sum3 = 0;
    for (std::uint64_t x = 0; x < level; ++x) {
        // The deadline is checked on each of the N residues.
        check_wall_clock_limit();
        // 1 % level keeps the addend a residue; it is 0 when N = 1.
        const std::uint64_t xx1 = addmod_u64(mulmod_u64(x, x, level), 1 % level, level);
        // The residue x²+x+1 is obtained as xx1 + x, so one product serves both roots.
        const bool root4 = xx1 == 0, root3 = addmod_u64(xx1, x, level) == 0;
        if (!root4 && !root3) continue;
        const int chi = kronecker_symbol(d, mpz_class(static_cast<unsigned long>(x)));
        if (root4) sum4 += chi;
        if (root3) sum3 += chi;
    }
    // In odd weight k % 4 is 1 or 3, so the x² + 1 sum drops out.
    const Rational gamma4 = k % 4 == 0 ? Rational(1, 4) : k % 4 == 2 ? Rational(-1, 4) : Rational(0);
    const Rational gamma3 = k % 3 == 0 ? Rational(1, 3) : k % 3 == 1 ? Rational(0) : Rational(-1, 3);
    const Rational v = Rational(static_cast<long>(k) - 1) * rational_of(psi(factors)) / Rational(12) -
                       lambda / Rational(2) + gamma4 * Rational(sum4) + gamma3 * Rational(sum3);
    return truncate_integer(v, "cusp_forms_dimension_quadratic_character");
}

}  // namespace tovalix
