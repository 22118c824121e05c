// Univariate gcd: Euclid on primitive parts, the modular algorithm, the extended algorithm.
#include "poly/poly_gcd.h"

#include <algorithm>

#include "base/error.h"
#include "poly/modular_int.h"
#include "poly/poly_arith.h"
#include "poly/poly_content.h"
#include "poly/poly_division.h"
#include "poly/poly_mul.h"
#include "poly/primes.h"

namespace tovalix {

namespace {

Rational content_factor(const Poly<Rational>& a, const Poly<Rational>& b) {
    mpz_class g = integer_gcd(content(a).numerator(), content(b).numerator());
    return Rational(std::move(g));
}

Poly<Rational> times_constant(Poly<Rational> g, const Rational& cg) {
    if (cg.is_one() || cg.is_zero()) return g;
    return g * Poly<Rational>(cg, g.variables);
}

// Number of variables that occur in some term.
std::size_t occurring_variables(const Poly<Rational>& p) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < p.variables.size(); ++i) {
        if (degree_in(p, i) != 0) ++count;
    }
    return count;
}

bool divides_exactly(const Poly<Rational>& d, const Poly<Rational>& p) {
    return divide_univariate(p, d).second.terms.empty();
}

std::size_t max_coefficient_bits(const Poly<Rational>& p) {
    std::size_t e = 0;
    for (const PolyTerm<Rational>& t : p.terms) {
        e = std::max<std::size_t>(e, mpz_sizeinbase(t.coefficient.numerator().get_mpz_t(), 2));
        e = std::max<std::size_t>(e, mpz_sizeinbase(t.coefficient.denominator().get_mpz_t(), 2));
    }
    return e;
}

// Dense coefficient vectors over GF(p), index = exponent.
using Dense = std::vector<int64_t>;

void trim(Dense& v) {
    while (!v.empty() && v.back() == 0) v.pop_back();
}

Dense gcd_mod_p(Dense a, Dense b, int64_t p) {
    trim(a);
    trim(b);
    while (!b.empty()) {
        // a := a mod b
        const int64_t inv = mod_inverse_prime(b.back(), p);
        while (a.size() >= b.size()) {
            const int64_t f = mul_mod(a.back(), inv, p);
            const std::size_t shift = a.size() - b.size();
            if (f != 0) {
                for (std::size_t i = 0; i < b.size(); ++i) {
                    const int64_t t = mul_mod(f, b[i], p);
                    int64_t& x = a[i + shift];
                    x = x >= t ? x - t : x - t + p;
                }
            }
            a.pop_back();
            trim(a);
        }
        std::swap(a, b);
    }
    if (!a.empty()) {
        const int64_t inv = mod_inverse_prime(a.back(), p);
        for (int64_t& c : a) c = mul_mod(c, inv, p);
    }
    return a;
}

bool image_mod_p(const Poly<Rational>& f, int64_t p, Dense& out) {
    std::vector<std::pair<uint32_t, int64_t>> terms;
    if (!f.to_modular_terms(mpz_class(static_cast<long>(p)), terms)) return false;
    out.assign(terms.empty() ? 0 : terms.front().first + 1u, 0);
    for (const auto& [e, r] : terms) out[e] = r;
    return true;
}

Poly<Rational> euclid_core(Poly<Rational> a, Poly<Rational> b) {
    if (a.terms.empty()) return b.terms.empty() ? a : make_monic(b);
    if (b.terms.empty()) return make_monic(a);
    const Rational cg = content_factor(a, b);
    const bool several = occurring_variables(a) > 1 || occurring_variables(b) > 1 ||
                         (occurring_variables(a + b) > 1);
    Poly<Rational> a0 = a, b0 = b;
    a = primitive_part(a);
    b = primitive_part(b);
    // In one variable the degree of b falls every pass; in several variables
    // the remainder sequence need not settle, so the passes are bounded.
    uint64_t passes = 0;
    const uint64_t max_passes = 64 + 4 * (uint64_t(total_degree(a)) + total_degree(b));
    while (!b.terms.empty()) {
        if (several && ++passes > max_passes) {
            Poly<Rational> one(cg.is_zero() ? Rational(1) : cg, a0.variables);
            return one;
        }
        Poly<Rational> r = divide_univariate(a, b).second;
        a = std::move(b);
        b = r.terms.empty() ? std::move(r) : primitive_part(r);
    }
    Poly<Rational> g = make_monic(a);
    if (several && !(divides_exactly(g, a0) && divides_exactly(g, b0))) {
        return Poly<Rational>(cg.is_zero() ? Rational(1) : cg, a0.variables);
    }
    return times_constant(std::move(g), cg);
}

}  // namespace

Poly<Rational> univariate_gcd_euclidean(Poly<Rational> a, Poly<Rational> b) {
    return euclid_core(std::move(a), std::move(b));
}

Poly<Rational> univariate_gcd(Poly<Rational> a, Poly<Rational> b) {
    if (a.terms.empty()) return b.terms.empty() ? a : make_monic(b);
    if (b.terms.empty()) return make_monic(a);
    const std::size_t e = std::max(max_coefficient_bits(a), max_coefficient_bits(b));
    const bool low_degree = total_degree(a) <= 500 && total_degree(b) <= 500;
    const bool modular = low_degree ? e > 256 : e > 128;
    if (modular) return univariate_gcd_modular(std::move(a), std::move(b));
    return univariate_gcd_euclidean(std::move(a), std::move(b));
}

Poly<Rational> univariate_gcd_modular(Poly<Rational> a, Poly<Rational> b) {
    if (a.terms.empty() || b.terms.empty()) return univariate_gcd_euclidean(std::move(a), std::move(b));
    const Rational cg = content_factor(a, b);
    a = primitive_part(a);
    b = primitive_part(b);
    auto euclid_fallback = [&]() {
        return univariate_gcd_euclidean(scale(a, cg), scale(b, cg));
    };
    // The images read the first exponent only: any other variable in use goes to Euclid.
    for (const Poly<Rational>* f : {&a, &b}) {
        for (const PolyTerm<Rational>& t : f->terms) {
            for (std::size_t i = 1; i < t.monomial.count(); ++i) {
                if (t.monomial.data()[i] != 0) return euclid_fallback();
            }
        }
    }
    if (a.variables != b.variables) return euclid_fallback();
    const uint32_t dA = total_degree(a), dB = total_degree(b);
    // Bound in bits from exact integer sizes: ||a||*||b||*2^min(dA,dB) with
    // the norms from the sums of squared coefficients (no floating point).
    mpz_class na2 = 0, nb2 = 0;
    for (const auto& t : a.terms) na2 += t.coefficient.numerator() * t.coefficient.numerator();
    for (const auto& t : b.terms) nb2 += t.coefficient.numerator() * t.coefficient.numerator();
    mpz_class prod = na2 * nb2;
    uint64_t B = (mpz_sizeinbase(prod.get_mpz_t(), 2) + 1) / 2 + std::min(dA, dB) + 2;
    if (B > 8192) B = 8192;

    const mpz_class lca = a.terms.back().coefficient.numerator();
    const mpz_class lcb = b.terms.back().coefficient.numerator();
    std::vector<int64_t> primes;
    std::vector<Dense> images;
    bool recorded = false;
    std::size_t d = 0;
    mpz_class M = 1;
    for (int attempt = 0; attempt < 200 && primes.size() < 32; ++attempt) {
        const int64_t p = static_cast<int64_t>(random_prime_in_range((1u << 29) + 1, (1u << 30) - 1));
        if (mpz_divisible_ui_p(lca.get_mpz_t(), static_cast<unsigned long>(p)) ||
            mpz_divisible_ui_p(lcb.get_mpz_t(), static_cast<unsigned long>(p))) {
            continue;
        }
        if (std::find(primes.begin(), primes.end(), p) != primes.end()) continue;
        Dense ia, ib;
        if (!image_mod_p(a, p, ia) || !image_mod_p(b, p, ib)) continue;
        Dense g = gcd_mod_p(std::move(ia), std::move(ib), p);
        const std::size_t delta = g.empty() ? 0 : g.size() - 1;
        if (!recorded) {
            d = delta;
            recorded = true;
        } else if (delta != d) {
            // A smaller degree means every earlier prime was unlucky: start over.
            if (delta > d) continue;
            d = delta;
            primes.clear();
            images.clear();
            M = 1;
        }
        if (delta == 0) {
            Poly<Rational> r(cg.is_zero() ? Rational(1) : cg, a.variables);
            r.order_kind = a.order_kind;
            r.reserved = a.reserved;
            return r;
        }
        primes.push_back(p);
        images.push_back(std::move(g));
        M *= static_cast<unsigned long>(p);
        if (mpz_sizeinbase(M.get_mpz_t(), 2) >= B && primes.size() >= 3) break;
    }
    if (primes.empty()) return euclid_fallback();

    // Chinese remaindering of each coefficient, result in the symmetric range.
    Poly<Rational> cand = a.empty_like();
    const mpz_class half = M / 2;
    for (std::size_t k = 0; k <= d; ++k) {
        mpz_class c = 0, m = 1;
        for (std::size_t j = 0; j < primes.size(); ++j) {
            const int64_t p = primes[j];
            const long r = static_cast<long>(images[j][k]);
            // c := c + m * ((r - c) * m^{-1} mod p)
            const long cm = static_cast<long>(mpz_fdiv_ui(c.get_mpz_t(), static_cast<unsigned long>(p)));
            const long mm = static_cast<long>(mpz_fdiv_ui(m.get_mpz_t(), static_cast<unsigned long>(p)));
            const int64_t diff = reduce_mod(r - cm, p);
            const int64_t h = mul_mod(diff, mod_inverse_prime(mm, p), p);
            c += m * static_cast<unsigned long>(h);
            m *= static_cast<unsigned long>(p);
        }
        if (c > half) c -= M;
        if (sgn(c) != 0) {
            Monomial mono = Monomial::zeros(a.variables.size());
            if (!a.variables.empty()) mono.set_exponent(0, static_cast<uint32_t>(k));
            cand.terms.push_back(PolyTerm<Rational>{std::move(mono), Rational(std::move(c))});
        }
    }
    if (a.variables.empty() || cand.terms.empty()) return euclid_fallback();
    cand = make_monic(cand);
    if (divides_exactly(cand, a) && divides_exactly(cand, b)) return times_constant(std::move(cand), cg);
    return euclid_fallback();
}

ExtendedGcdResult extended_gcd_univariate(const Poly<Rational>& a, const Poly<Rational>& b) {
    Poly<Rational> one(Rational(1), a.variables);
    Poly<Rational> zero(Rational(0), a.variables);
    if (b.terms.empty()) return ExtendedGcdResult{zero, one, a};
    // Iterative form of the recursion ext(a, b) = from ext(b, a mod b).
    Poly<Rational> r0 = a, r1 = b;
    Poly<Rational> s0 = one, s1 = zero;
    Poly<Rational> t0 = zero, t1 = one;
    while (!r1.terms.empty()) {
        auto [q, r] = divide_univariate(r0, r1);
        Poly<Rational> s2 = s0 - q * s1;
        Poly<Rational> t2 = t0 - q * t1;
        r0 = std::move(r1);
        r1 = std::move(r);
        s0 = std::move(s1);
        s1 = std::move(s2);
        t0 = std::move(t1);
        t1 = std::move(t2);
    }
    if (!r0.terms.empty()) {
        const Rational lc = r0.terms.back().coefficient;
        if (!lc.is_one()) {
            const Rational inv = RingTraits<Rational>::inv(lc);
            r0 = scale(r0, inv);
            s0 = scale(s0, inv);
            t0 = scale(t0, inv);
        }
    }
    return ExtendedGcdResult{std::move(t0), std::move(s0), std::move(r0)};
}

}  // namespace tovalix
