#include "poly/factor_univariate.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <string>

#include "base/deadline.h"
#include "base/error.h"
#include "base/memory_budget.h"
#include "poly/coefficients.h"
#include "poly/factor_binomial.h"
#include "poly/factor_low_degree.h"
#include "poly/factor_multivariate.h"
#include "poly/factor_zassenhaus.h"
#include "poly/gfp_poly.h"
#include "poly/multivariate_gcd.h"
#include "numbertheory/primes.h"
#include "poly/poly_arith.h"
#include "poly/poly_calculus.h"
#include "poly/poly_content.h"
#include "poly/poly_division.h"
#include "poly/poly_gcd.h"
#include "poly/poly_mul.h"
#include "poly/poly_predicates.h"

namespace tovalix {

namespace {

// Integer coefficients of a univariate polynomial whose coefficients are
// integers, an entry for every power up to the degree (weighed and polled
// where every dense list is made).
IntCoeffs to_dense(const Poly<Rational>& f) {
    if (f.terms.empty()) return {};
    return dense_integer_coefficients(f);
}

// A cubic's rational roots are searched among the divisors of its end
// coefficients only while both stay at most this bound: there a split cubic
// comes apart three times faster than by the modular method and an irreducible
// one costs a few microseconds more; beyond it the divisor lists make the
// search slower than the modular method (poly_low_degree_factor_bench).
constexpr long kCubicEndCoefficientBound = 1000;

// Degree 2 always and degree 3 with small end coefficients split faster by the
// quadratic formula and one rational root than by the modular method; false
// when f is not such a case.
bool factor_low_degree_dense(const IntCoeffs& f, std::vector<IntCoeffs>* out) {
    if (f.size() == 4) {
        const mpz_class bound(kCubicEndCoefficientBound);
        if (integer_abs(f[0]) > bound || integer_abs(f[3]) > bound) return false;
    } else if (f.size() != 3) {
        return false;
    }
    const Poly<Rational> g = univariate_from_integers(f, {"x"});
    for (const Poly<Rational>& h : f.size() == 3 ? factor_quadratic(g) : factor_cubic(g)) {
        if (is_constant_polynomial(h)) continue;
        Poly<Rational> k = primitive_part<Rational>(h);
        if (leading_coefficient(k).is_negative()) k = -k;
        out->push_back(to_dense(k));
    }
    return true;
}

// Irreducible factors of a primitive square-free polynomial in x_0 (alone in
// its variable list) with positive leading coefficient, ordered by
// univariate_factor_order_less. A binomial whose two terms decide its
// factors is never made dense.
std::vector<Poly<Rational>> factor_primitive_square_free(const Poly<Rational>& f) {
    std::vector<Poly<Rational>> out;
    Poly<Rational> rest = f;
    if (!rest.terms.empty() && rest.terms.front().monomial.exponent_or_zero(0) > 0) {
        out.emplace_back(std::size_t{0}, f.variables);
        for (auto& t : rest.terms) t.monomial.set_exponent(0, t.monomial.exponent_or_zero(0) - 1);
    }
    if (!is_constant_polynomial(rest)) {
        std::optional<std::vector<Poly<Rational>>> read;
        if (rest.terms.size() == 2) read = factor_binomial_by_terms(rest);
        if (read) {
            out.insert(out.end(), std::make_move_iterator(read->begin()), std::make_move_iterator(read->end()));
        } else {
            const IntCoeffs dense = to_dense(rest);
            std::vector<IntCoeffs> found;
            if (!factor_low_degree_dense(dense, &found)) found = factor_square_free_integer(dense);
            for (const IntCoeffs& g : found) out.push_back(univariate_from_integers(g, f.variables));
        }
    }
    std::sort(out.begin(), out.end(), univariate_factor_order_less);
    return out;
}

// The square-free decomposition of c x^N or a x^(k+n) + b x^k (n >= 1, in
// x_0 alone) as square_free_factorization gives it, read from the terms:
// a x^n + b is square-free (b != 0), and x^k stands beside it. The list of k
// copies of x is never made here (the general scheme runs a pass per unit of
// multiplicity).
std::vector<std::pair<Poly<Rational>, int>> few_terms_square_free(const Poly<Rational>& f) {
    std::vector<std::pair<Poly<Rational>, int>> out;
    const Poly<Rational> x(std::size_t{0}, f.variables);
    const uint64_t k = f.terms.front().monomial.exponent_or_zero(0);
    if (f.terms.size() == 2) {
        Poly<Rational> g = primitive_part<Rational>(f);
        if (leading_coefficient(g).is_negative()) g = -g;
        // Without x^k, but for x^1 that belongs to the square-free part.
        const uint64_t shift = k == 1 ? 0 : k;
        for (auto& t : g.terms) t.monomial.set_exponent(0, static_cast<uint32_t>(t.monomial.exponent_or_zero(0) - shift));
        out.emplace_back(std::move(g), 1);
        if (k <= 1) return out;
    }
    if (k > static_cast<uint64_t>(INT_MAX)) {
        throw Error(ErrorCode::kResourceLimit, "the multiplicity " + std::to_string(k) + " of x is beyond the factor list");
    }
    out.emplace_back(x, static_cast<int>(k));
    return out;
}
// Musser's scheme, for polynomials in which other variables occur too: there
// the gcd may stop at a constant that is not the true gcd, and Musser's loop
// still ends, as each pass takes the constant gcd for the last factor.
std::vector<std::pair<Poly<Rational>, int>> square_free_musser(const Poly<Rational>& P, const Poly<Rational>& D) {
    std::vector<std::pair<Poly<Rational>, int>> out;
    Poly<Rational> a = univariate_gcd(P, D);
    Poly<Rational> b = quotient_univariate(P, a);
    for (int i = 1; !is_constant_polynomial(b); ++i) {
        check_wall_clock_limit();
        Poly<Rational> y = univariate_gcd(b, a);
        Poly<Rational> z = quotient_univariate(b, y);
        if (!is_constant_polynomial(z)) {
            Poly<Rational> zz = primitive_part<Rational>(z);
            if (leading_coefficient(zz).is_negative()) zz = -zz;
            out.emplace_back(std::move(zz), i);
        }
        b = std::move(y);
        if (!is_constant_polynomial(b)) a = quotient_univariate(a, b);
    }
    return out;
}

}  // namespace

namespace {

// Degrees of a term-decided square-free test: a leading term of degree
// above both this and four times the rest's degree is "huge", as the gcd
// against a small operand takes it (poly/multivariate_gcd.cpp).
constexpr uint64_t kSmallRestDegree = 1u << 12;

// f = c x^N + s(x), s of small degree: every common factor of f and f'
// divides N f - x f' = sum (N - k) s_k x^k, of s's degree, so
// gcd(f, f') = gcd(gcd(N f - x f', f), f') is read from small operands
// against huge ones. The Euclidean road on f and f' grows its coefficients
// by the degree's digits a step, and the modular one is a dense table of
// degree N. Nothing when f is not of that shape.
std::optional<bool> square_free_past_a_gap(const Poly<Rational>& f, const Poly<Rational>& d) {
    if (f.variables.size() != 1 || f.terms.size() < 2) return std::nullopt;
    const uint64_t n = f.terms.back().monomial.exponent_or_zero(0);
    const uint64_t rest = f.terms[f.terms.size() - 2].monomial.exponent_or_zero(0);
    if (rest > kSmallRestDegree || n - 1 <= kSmallRestDegree || n - 1 <= 4 * rest) return std::nullopt;
    Poly<Rational> r = f.empty_like();
    for (std::size_t i = 0; i + 1 < f.terms.size(); ++i) {
        const PolyTerm<Rational>& t = f.terms[i];
        r.terms.push_back({t.monomial, t.coefficient * Rational(static_cast<long>(n - t.monomial.exponent_or_zero(0)))});
    }
    const Poly<Rational> h = gcd_multivariate(r, f);
    if (total_degree(h) == 0) return true;
    return total_degree(gcd_multivariate(h, d)) == 0;
}

}  // namespace

bool univariate_factor_order_less(const Poly<Rational>& a, const Poly<Rational>& b) {
    const auto exponent = [](const Poly<Rational>& p, std::size_t i) {
        return i < p.terms.size() ? uint64_t{p.terms[i].monomial.exponent_or_zero(0)} : UINT64_MAX;
    };
    const uint64_t da = a.terms.empty() ? 0 : exponent(a, a.terms.size() - 1);
    const uint64_t db = b.terms.empty() ? 0 : exponent(b, b.terms.size() - 1);
    if (da != db) return da < db;
    const Rational zero(0);
    for (std::size_t i = 0, j = 0; i < a.terms.size() || j < b.terms.size();) {
        const uint64_t e = std::min(exponent(a, i), exponent(b, j));
        const Rational& ca = exponent(a, i) == e ? a.terms[i++].coefficient : zero;
        const Rational& cb = exponent(b, j) == e ? b.terms[j++].coefficient : zero;
        if (ca != cb) return ca < cb;
    }
    return false;
}

bool is_square_free(const Poly<Rational>& f) {
    if (is_constant_polynomial(f)) return true;
    const Poly<Rational> d = derivative<Rational>(f);
    if (d.is_zero()) return false;
    if (const std::optional<bool> gap = square_free_past_a_gap(f, d)) return *gap;
    return total_degree(univariate_gcd(f, d)) == 0;
}

std::vector<std::pair<Poly<Rational>, int>> square_free_factorization(const Poly<Rational>& f) {
    std::vector<std::pair<Poly<Rational>, int>> out;
    if (f.is_zero()) return out;
    if (is_constant_polynomial(f)) {
        out.emplace_back(f, 1);
        return out;
    }
    const Poly<Rational> P = primitive_part<Rational>(f);
    const Poly<Rational> D = derivative<Rational>(P);
    if (D.is_zero()) {
        out.emplace_back(P, 1);
        return out;
    }
    if (occurring_variables(P).size() > 1) return square_free_musser(P, D);
    // Yun's scheme: with a = gcd(P, P'), b = P/a and c = P'/a, each pass
    // splits off y = gcd(b, c - b'), the product of the factors of the
    // current multiplicity, and divides it out of b and of c - b'. The
    // polynomials shrink from the first pass on, so the cost is about that
    // of the first gcd (Musser's scheme divides the large gcd a once per
    // multiplicity: a thousand large divisions for (x + 1)^1000).
    const Poly<Rational> a = univariate_gcd(P, D);
    Poly<Rational> b = quotient_univariate(P, a);
    Poly<Rational> c = quotient_univariate(D, a);
    for (int i = 1; !is_constant_polynomial(b); ++i) {
        check_wall_clock_limit();
        const Poly<Rational> d = c - derivative<Rational>(b);
        const Poly<Rational> y = univariate_gcd(b, d);
        if (!is_constant_polynomial(y)) {
            Poly<Rational> yy = primitive_part<Rational>(y);
            if (leading_coefficient(yy).is_negative()) yy = -yy;
            out.emplace_back(std::move(yy), i);
            b = quotient_univariate(b, y);
            c = quotient_univariate(d, y);
        } else {
            c = d;
        }
    }
    return out;
}

std::vector<Poly<Rational>> factor_univariate(const Poly<Rational>& f) { return factor_univariate_impl(f); }

std::vector<Poly<Rational>> factor_univariate_impl(const Poly<Rational>& f) {
    return expand_grouped_factors(factor_univariate_grouped(f));
}

GroupedFactors factor_univariate_grouped(const Poly<Rational>& f) {
    if (is_constant_polynomial(f)) return {{f, 1}};
    const std::vector<std::size_t> used = occurring_variables(f);
    if (used.size() > 1) {
        throw Error(ErrorCode::kInvalidArgument, "factor_univariate: more than one variable occurs");
    }
    if (f.variables.size() != 1) {
        const std::vector<std::string> one{f.variables[used.front()]};
        GroupedFactors list = factor_univariate_grouped(change_variables(f, one));
        for (auto& g : list) g.first = change_variables(g.first, f.variables);
        return list;
    }
    const bool negative = leading_coefficient(f).is_negative();
    const Rational c = content<Rational>(f);
    GroupedFactors out;
    const auto parts = f.terms.size() <= 2 ? few_terms_square_free(f) : square_free_factorization(f);
    for (const auto& [part, k] : parts) {
        for (Poly<Rational>& h : factor_primitive_square_free(part)) out.emplace_back(std::move(h), k);
    }
    if (!c.is_one()) out.emplace_back(Poly<Rational>(c, f.variables), 1);
    if (negative) out.emplace_back(Poly<Rational>(Rational(-1), f.variables), 1);
    return out;
}

std::vector<Poly<Rational>> expand_grouped_factors(const GroupedFactors& grouped) {
    std::vector<Poly<Rational>> out;
    for (const auto& [h, k] : grouped) {
        require_repeated_factor_memory(h, k);
        for (uint64_t j = 0; j < k; ++j) out.push_back(h);
    }
    return out;
}

bool poly_degree_text_less(const Poly<Rational>& a, const Poly<Rational>& b) {
    const uint32_t da = total_degree(a), db = total_degree(b);
    if (da != db) return da < db;
    return a.to_string() < b.to_string();
}

namespace {

// The primes this driver looks at are kept below this bound, so that p + 2
// and the search for the next prime stay far from the word's end.
constexpr int64_t kZassenhausPrimeBound = int64_t(1) << 62;

// The smallest prime above p + 2: the step of the driver from one prime to the next.
int64_t zassenhaus_next_prime(int64_t p) {
    uint64_t q = static_cast<uint64_t>(p) + 3;
    while (!is_prime_u64_deterministic(q)) ++q;
    if (q >= static_cast<uint64_t>(kZassenhausPrimeBound)) {
        throw Error(ErrorCode::kBadPrime, "factor_univariate_zassenhaus: no prime left below 2^62");
    }
    return static_cast<int64_t>(q);
}

// The factor list of a square-free polynomial of degree at least 3 in one variable.
std::vector<Poly<Rational>> zassenhaus_square_free(const Poly<Rational>& f, int64_t p0) {
    // The factor x first: the recombination tests candidates by their constant terms.
    bool divisible_by_x = true;
    for (const auto& t : f.terms) divisible_by_x = divisible_by_x && t.monomial.exponent_or_zero(0) > 0;
    if (divisible_by_x) {
        Poly<Rational> rest = f.empty_like();
        for (const auto& t : f.terms) {
            rest.add_term(single_exponent_monomial(t.monomial.exponent_or_zero(0) - 1), t.coefficient);
        }
        std::vector<Poly<Rational>> out = factor_univariate_zassenhaus(rest, p0);
        out.emplace_back(std::size_t{0}, f.variables);
        std::sort(out.begin(), out.end(), poly_degree_text_less);
        return out;
    }
    Poly<Rational> P = primitive_part<Rational>(f);
    if (leading_coefficient(P).is_negative()) P = -P;
    const IntCoeffs dense = to_dense(P);
    // The constant that makes the product of the factors f again.
    const Rational unit = leading_coefficient(f) / leading_coefficient(P);
    int64_t p = p0;
    for (int attempt = 1;; ++attempt, p = zassenhaus_next_prime(p)) {
        check_wall_clock_limit(dense.size());
        const ModularRing F = ModularRing::of_known_prime(static_cast<uint64_t>(p));
        const gfp::Coeffs image = gfp::image(F, dense);
        const bool suitable = gfp::degree(image) == static_cast<long>(dense.size()) - 1 &&
                              gfp::degree(gfp::gcd(F, image, gfp::derivative(F, image))) == 0;
        if (!suitable) {
            if (attempt == 10) return factor_univariate(f);
            continue;
        }
        std::vector<gfp::Coeffs> modular;
        for (const gfp::Coeffs& g : gfp::factor_square_free(F, gfp::monic(F, image))) modular.push_back(g);
        if (modular.size() <= 1) {
            // Irreducible modulo a prime that keeps the degree: irreducible over Q.
            if (attempt >= 3) return {f};
            continue;
        }
        std::vector<Poly<Rational>> out;
        for (const IntCoeffs& g : recombine_hensel_factors(dense, modular, F)) {
            out.push_back(univariate_from_integers(g, f.variables));
        }
        if (!unit.is_one()) out.front() = scale(out.front(), unit);
        std::sort(out.begin(), out.end(), poly_degree_text_less);
        return out;
    }
}

}  // namespace

std::vector<Poly<Rational>> factor_univariate_zassenhaus(const Poly<Rational>& f, int64_t p0) {
    if (p0 < 2 || p0 >= kZassenhausPrimeBound || !is_prime_u64_deterministic(static_cast<uint64_t>(p0))) {
        throw Error(ErrorCode::kInvalidArgument,
                    "factor_univariate_zassenhaus: the start " + std::to_string(p0) + " is not a prime below 2^62");
    }
    if (is_constant_polynomial(f)) return {f};
    const std::vector<std::size_t> used = occurring_variables(f);
    if (used.size() > 1) {
        throw Error(ErrorCode::kInvalidArgument, "factor_univariate_zassenhaus: polynomial in more than one variable");
    }
    if (f.variables.size() != 1) {
        const std::vector<std::string> one{f.variables[used.front()]};
        std::vector<Poly<Rational>> list = factor_univariate_zassenhaus(change_variables(f, one), p0);
        for (auto& g : list) g = change_variables(g, f.variables);
        return list;
    }
    if (total_degree(f) < 3) return factor_univariate(f);
    if (is_square_free(f)) return zassenhaus_square_free(f, p0);
    std::vector<Poly<Rational>> out;
    Poly<Rational> product(Rational(1), f.variables);
    for (const auto& [part, k] : square_free_factorization(f)) {
        for (const Poly<Rational>& g : factor_univariate_zassenhaus(part, p0)) {
            for (int j = 0; j < k; ++j) {
                out.push_back(g);
                product = product * g;
            }
        }
    }
    const Rational c = leading_coefficient(f) / leading_coefficient(product);
    if (!c.is_one()) out.emplace_back(c, f.variables);
    return out;
}

void require_repeated_factor_memory(const Poly<Rational>& factor, uint64_t copies) {
    const std::size_t per_variable = sizeof(std::string) + sizeof(uint32_t) * (factor.terms.size() + 1);
    const std::size_t per_copy = sizeof(Poly<Rational>) + memory_product(factor.variables.size(), per_variable) +
                                 memory_product(factor.terms.size(), sizeof(PolyTerm<Rational>));
    require_memory(memory_product(static_cast<std::size_t>(copies), per_copy), "the list of repeated factors");
}

std::vector<Poly<Rational>> factor_polynomial(const Poly<Rational>& f) {
    return expand_grouped_factors(factor_polynomial_grouped(f));
}

GroupedFactors factor_polynomial_grouped(const Poly<Rational>& f) {
    if (occurring_variables(f).size() > 1) return factor_multivariate_grouped(f);
    return factor_univariate_grouped(f);
}

}  // namespace tovalix
