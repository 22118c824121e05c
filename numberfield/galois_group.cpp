// Galois groups of small degree.
//
// Names are only given when proved. A factorisation pattern modulo a prime
// that does not divide the discriminant is the cycle type of a Frobenius
// element, so it proves that the group holds an element of that type; a
// missing pattern proves nothing. Where the patterns cannot tell two groups
// apart (F20 from S5 when no 3-cycle or transposition shows, the solvable
// quintics with square discriminant), the factorisation of f over its stem
// field K = Q(a) gives the orbits of the stabiliser G_a, and the resolvent
// cubic of the quartic factor tells C4 (F20) from S4 (S5).
#include "numberfield/galois_group.h"

#include <algorithm>

#include "base/error.h"
#include "numberfield/factor_over_number_field.h"
#include "numberfield/number_field_element.h"
#include "numbertheory/primes.h"
#include "poly/coefficients.h"
#include "poly/factor_gfp.h"
#include "poly/factor_univariate.h"
#include "poly/gfp_poly.h"
#include "poly/poly_arith.h"
#include "poly/poly_content.h"
#include "poly/resultant.h"

namespace tovalix {
namespace {

// Primes examined for cycle types. A 3-cycle has density 1/3 in A5 and 1/6
// in S5, a 5-cycle 1/5 and a 3-cycle 1/18 in S6: among this many primes a
// missing type is rare enough that the exact tests or "Unknown" seldom run.
constexpr int kPatternPrimes = 60;

// The monic integral polynomial whose roots are those of f times a
// constant: clear denominators and content to a_n x^n + ... + a_0, then
// x^n + a_(n-1) x^(n-1) + a_(n-2) a_n x^(n-2) + ... + a_0 a_n^(n-1).
std::vector<mpz_class> monic_integral(const Poly<Rational>& f) {
    const std::vector<Rational> c = dense_coefficients(primitive_part(f));
    const std::size_t n = c.size() - 1;
    std::vector<mpz_class> a(n + 1);
    const mpz_class lead = c[n].numerator();
    mpz_class scale = 1;
    for (std::size_t i = n; i-- > 0;) {
        a[i] = c[i].numerator() * scale;
        scale *= lead;
    }
    a[n] = 1;
    return a;
}

bool is_rational_square(const Rational& q) {
    if (q.numerator() < 0) return false;
    return mpz_perfect_square_p(q.numerator().get_mpz_t()) != 0 &&
           mpz_perfect_square_p(q.denominator().get_mpz_t()) != 0;
}

using Patterns = std::vector<std::vector<unsigned>>;

bool has_pattern(const Patterns& seen, std::vector<unsigned> pattern) {
    return std::find(seen.begin(), seen.end(), pattern) != seen.end();
}

// The cycle types met among the first kPatternPrimes primes that do not divide
// the discriminant of the monic integral g, or fewer once `decided` holds.
template <class Decided>
Patterns frobenius_patterns(const std::vector<mpz_class>& g, const Rational& disc, Decided decided) {
    Patterns seen;
    int examined = 0;
    for (uint64_t p = 2; examined < kPatternPrimes && !decided(seen); ++p) {
        if (!is_prime_u64_deterministic(p)) continue;
        if (mpz_divisible_ui_p(disc.numerator().get_mpz_t(), p) != 0) continue;
        ++examined;
        const ModularRing F = ModularRing::of_known_prime(p);
        std::vector<unsigned> pattern;
        for (const auto& [factor, multiplicity] : gfp::factor(F, gfp::image(F, g)))
            for (int k = 0; k < multiplicity; ++k) pattern.push_back(static_cast<unsigned>(gfp::degree(factor)));
        std::sort(pattern.begin(), pattern.end());
        if (std::find(seen.begin(), seen.end(), pattern) == seen.end()) seen.push_back(std::move(pattern));
    }
    return seen;
}

Rational coefficient_at(const std::vector<Rational>& c, std::size_t i) { return i < c.size() ? c[i] : Rational(0); }

// Kappe and Warren: an irreducible quartic whose resolvent cubic has exactly
// one rational root r has group C4 exactly when x^2 - r x + a0 and
// x^2 + a3 x + (a2 - r) split over Q(sqrt(disc)), that is when the
// discriminant t of each is a rational square or t·disc is one.
unsigned quartic_group(const Poly<Rational>& g, bool square_disc, const Rational& disc) {
    const std::vector<Rational> a = dense_coefficients(g);
    const Rational a3 = coefficient_at(a, 3), a2 = coefficient_at(a, 2), a1 = coefficient_at(a, 1),
                   a0 = coefficient_at(a, 0);
    // Roots a_i a_j + a_k a_l of the three pairings.
    const std::vector<mpz_class> resolvent_coefficients = {
        (Rational(4) * a0 * a2 - a0 * a3 * a3 - a1 * a1).numerator(), (a1 * a3 - Rational(4) * a0).numerator(),
        (-a2).numerator(), mpz_class(1)};
    std::vector<Rational> roots;
    for (const Poly<Rational>& h : factor_univariate(univariate_from_integers(resolvent_coefficients, {"x"}))) {
        if (total_degree(h) != 1) continue;
        const std::vector<Rational> c = dense_coefficients(h);
        roots.push_back(-c[0] / c[1]);
    }
    if (roots.size() == 3) return kGaloisV4;
    if (roots.empty()) return square_disc ? kGaloisA4 : kGaloisS4;
    const Rational& r = roots.front();
    auto splits = [&](const Rational& t) { return is_rational_square(t) || is_rational_square(t * disc); };
    const bool cyclic = splits(r * r - Rational(4) * a0) && splits(a3 * a3 - Rational(4) * (a2 - r));
    return cyclic ? kGaloisC4 : kGaloisD4;
}

std::vector<unsigned> sorted_degrees(const std::vector<Poly<NumberFieldElement>>& factors) {
    std::vector<unsigned> degrees;
    for (const auto& h : factors) degrees.push_back(total_degree(h));
    std::sort(degrees.begin(), degrees.end());
    return degrees;
}

// Over K = Q(a), f = (x - a) h with h of degree 4 and group G_a: C4 in F20,
// S4 in S5. The resolvent cubic of h has a root in K exactly for C4.
bool quartic_cofactor_is_cyclic(const Poly<Rational>& f) {
    const NumberFieldPtr K = make_number_field(f);
    const std::vector<Poly<NumberFieldElement>> factors = factor_over_number_field(poly_over_field(f, K));
    const auto quartic = std::find_if(factors.begin(), factors.end(), [](const auto& h) { return total_degree(h) == 4; });
    if (quartic == factors.end()) throw Error(ErrorCode::kInternalError, "GaloisGroup: no quartic factor over the stem field");
    std::vector<NumberFieldElement> b(5, NumberFieldElement(Rational(0), K));
    for (const auto& t : quartic->terms) b[t.monomial.exponent_or_zero(0)] = t.coefficient;
    const NumberFieldElement four(Rational(4), K);
    const NumberFieldElement coefficients[] = {four * b[0] * b[2] - b[0] * b[3] * b[3] - b[1] * b[1],
                                               b[1] * b[3] - four * b[0], -b[2], NumberFieldElement(Rational(1), K)};
    Poly<NumberFieldElement> R;
    R.variables = {"x"};
    R.ring = K;
    for (uint32_t i = 0; i < 4; ++i) {
        Monomial m = Monomial::zeros(1);
        m.set_exponent(0, i);
        R.add_term(m, coefficients[i]);
    }
    const std::vector<unsigned> degrees = sorted_degrees(factor_over_number_field(R));
    return !degrees.empty() && degrees.front() == 1;
}

unsigned quintic_group(const std::vector<mpz_class>& a, const Poly<Rational>& g, bool square_disc, const Rational& disc) {
    // F20 holds only the types 1^5, 5, 1 2 2 and 1 4; D5 and C5 no 3-cycle.
    auto beyond_f20 = [](const Patterns& seen) {
        return has_pattern(seen, {1, 1, 3}) || has_pattern(seen, {1, 1, 1, 2}) || has_pattern(seen, {2, 3});
    };
    auto three_cycle = [](const Patterns& seen) { return has_pattern(seen, {1, 1, 3}); };
    const Patterns seen = square_disc ? frobenius_patterns(a, disc, three_cycle) : frobenius_patterns(a, disc, beyond_f20);
    if (!square_disc) {
        if (beyond_f20(seen)) return kGaloisS5;
        return quartic_cofactor_is_cyclic(g) ? kGaloisF20 : kGaloisS5;
    }
    if (three_cycle(seen)) return kGaloisA5;
    // G_a is trivial for C5, of order 2 for D5 and A4 for A5.
    const std::vector<unsigned> orbits = factor_degrees_over_stem_field(g);
    if (orbits == std::vector<unsigned>{1, 1, 1, 1, 1}) return kGaloisC5;
    if (orbits == std::vector<unsigned>{1, 2, 2}) return kGaloisD5;
    if (orbits == std::vector<unsigned>{1, 4}) return kGaloisA5;
    throw Error(ErrorCode::kInternalError, "GaloisGroup: unexpected orbits over the stem field");
}

// A transitive group of degree 6 with a 5-cycle is primitive (the block of
// the fixed point is fixed by the 5-cycle); a primitive group with a 3-cycle
// contains A6 (Jordan). Every other sextic group stays unnamed.
unsigned sextic_group(const std::vector<mpz_class>& a, bool square_disc, const Rational& disc) {
    auto jordan = [](const Patterns& seen) { return has_pattern(seen, {1, 5}) && has_pattern(seen, {1, 1, 1, 3}); };
    if (jordan(frobenius_patterns(a, disc, jordan))) return square_disc ? kGaloisA6 : kGaloisS6;
    return kGaloisUnknown;
}

}  // namespace

const char* galois_group_name(unsigned id) {
    static const char* const names[] = {"C1", "C2", "A3", "V4", "C4",  "S3", "D4", "A4",
                                        "S4", "C5", "D5", "F20", "A5", "S5", "A6", "S6"};
    return id < kGaloisUnknown ? names[id] : "Unknown";
}

bool discriminant_is_square(const Poly<Rational>& f) { return is_rational_square(discriminant(f)); }

std::vector<unsigned> factor_degrees_mod_p(const Poly<Rational>& f, long p) {
    const ModularRing F(p, "factor_degrees_mod_p");
    std::vector<mpz_class> a;
    for (const Rational& c : dense_coefficients(f)) a.push_back(c.numerator());
    std::vector<unsigned> degrees;
    for (const auto& [factor, multiplicity] : gfp::factor(F, gfp::image(F, a)))
        for (int k = 0; k < multiplicity; ++k) degrees.push_back(static_cast<unsigned>(gfp::degree(factor)));
    std::sort(degrees.begin(), degrees.end());
    return degrees;
}

std::vector<unsigned> factor_degrees_over_stem_field(const Poly<Rational>& f) {
    const NumberFieldPtr K = make_number_field(f);
    return sorted_degrees(factor_over_number_field(poly_over_field(f, K)));
}

unsigned galois_group_id(const Poly<Rational>& f) {
    if (f.terms.empty()) throw Error(ErrorCode::kInvalidArgument, "the zero polynomial has no Galois group");
    for (const auto& t : f.terms)
        for (std::size_t i = 1; i < t.monomial.count(); ++i)
            if (t.monomial.exponent_or_zero(i) != 0)
                throw Error(ErrorCode::kInvalidArgument, "the polynomial must be in one variable");
    const uint32_t n = total_degree(f);
    if (n == 0) return kGaloisC1;
    if (n > 6) return kGaloisUnknown;
    int irreducible_factors = 0;
    for (const Poly<Rational>& h : factor_univariate(f))
        if (total_degree(h) > 0) ++irreducible_factors;
    if (irreducible_factors > 1)
        throw Error(ErrorCode::kInvalidArgument,
                    "the polynomial is reducible over Q: its Galois group is not that of one field");
    if (n == 1) return kGaloisC1;
    if (n == 2) return kGaloisC2;
    const std::vector<mpz_class> a = monic_integral(f);
    Poly<Rational> g = univariate_from_integers(a, {"x"});
    const Rational disc = discriminant(g);
    const bool square_disc = is_rational_square(disc);
    switch (n) {
    case 3:
        return square_disc ? kGaloisA3 : kGaloisS3;
    case 4:
        return quartic_group(g, square_disc, disc);
    case 5:
        return quintic_group(a, g, square_disc, disc);
    default:
        return sextic_group(a, square_disc, disc);
    }
}

}  // namespace tovalix
