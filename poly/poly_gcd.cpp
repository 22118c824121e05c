// Univariate gcd: Euclid on primitive parts, the modular algorithm, the extended algorithm.
#include "poly/poly_gcd.h"

#include <algorithm>
#include <tuple>

#include "base/chinese_remainder.h"
#include "base/deadline.h"
#include "base/error.h"
#include "poly/extended_euclid.h"
#include "poly/modular_int.h"
#include "poly/poly_arith.h"
#include "poly/poly_content.h"
#include "poly/poly_division.h"
#include "poly/poly_mul.h"
#include "numbertheory/primes.h"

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

bool divides_exactly(const Poly<Rational>& d, const Poly<Rational>& p) {
    return divide_univariate(p, d).second.terms.empty();
}

// --- The modular algorithm -------------------------------------------------
//
// For primitive A, B in Z[x] with gamma = gcd(lc A, lc B), the monic gcd g
// times gamma is an integer polynomial H (the leading coefficient of the
// primitive gcd divides gamma). Modulo each word prime p that divides
// neither leading coefficient the monic gcd of the images has degree at least
// deg g, with equality except for the finitely many primes that divide a
// resultant; images of larger degree are discarded and a smaller degree
// restarts the collection. H and the cofactors Abar = A/g, Bbar = B/g are
// rebuilt by Chinese remaindering; then H*Abar == gamma*A holds modulo M, the
// product of the primes. Once M/2 exceeds both |gamma*A| and the bound
// |H|_1*|Abar|_inf on the coefficients of H*Abar (and the same for B), the
// congruence is an identity over Z, so the primitive part of H divides A and
// B; having degree deg g it is the gcd. No trial division over Z is needed.
// The argument asks only that h*abar == gamma*a modulo each prime: so once H
// has settled, a later prime may take H's image itself, checked by exact
// division modulo p, in place of a gcd of the images.

// Coefficients by exponent; the last one nonzero.
using IntegerPoly = std::vector<mpz_class>;
// Residues modulo one prime by exponent; trimmed to a nonzero last entry.
using Residues = std::vector<uint64_t>;

constexpr std::size_t kNoVariable = static_cast<std::size_t>(-1);

// The images are dense and cost the square of the degree per prime, while
// Euclid over Q works on the terms present: x^30000 - 1 and x^29999 - 1
// take it 30000 steps of two terms each. Operands whose degree is this far
// beyond their term count (and beyond the small degrees where density does
// not matter) stay with Euclid.
constexpr uint32_t kAlwaysDenseDegree = 2048;
constexpr uint64_t kMaxDegreePerTerm = 16;

bool dense_enough(uint32_t degree, std::size_t terms) {
    return degree <= kAlwaysDenseDegree || degree <= kMaxDegreePerTerm * terms;
}

// Checks that at most one variable occurs in p, and that it is `var` when
// `var` is already set (sets it otherwise).
bool single_variable(const Poly<Rational>& p, std::size_t& var) {
    for (const PolyTerm<Rational>& t : p.terms) {
        const uint32_t* e = t.monomial.data();
        for (std::size_t i = 0; i < t.monomial.count(); ++i) {
            if (e[i] == 0) continue;
            if (var == kNoVariable) {
                var = i;
            } else if (var != i) {
                return false;
            }
        }
    }
    return true;
}

// The primitive part of an operand over Z, by exponent: the operand's own
// numerators when its content is 1 (the usual case, with nothing copied),
// otherwise integers made here.
class IntegerCoefficients {
public:
    IntegerCoefficients(const Poly<Rational>& p, std::size_t var, uint32_t degree)
        : at_(std::size_t(degree) + 1, &RingTraits<mpz_class>::zero()) {
        const Rational c = content(p);
        if (c.is_one()) {
            for (const PolyTerm<Rational>& t : p.terms) at_[t.monomial.exponent_or_zero(var)] = &t.coefficient.numerator();
            return;
        }
        const mpz_class& g = c.numerator();
        const mpz_class& lcm = c.denominator();
        owned_.resize(p.terms.size());
        mpz_class s;
        for (std::size_t i = 0; i < p.terms.size(); ++i) {
            const Rational& q = p.terms[i].coefficient;
            if (lcm == 1) {
                mpz_divexact(owned_[i].get_mpz_t(), q.numerator().get_mpz_t(), g.get_mpz_t());
            } else {
                mpz_divexact(s.get_mpz_t(), lcm.get_mpz_t(), q.denominator().get_mpz_t());
                s *= q.numerator();
                mpz_divexact(owned_[i].get_mpz_t(), s.get_mpz_t(), g.get_mpz_t());
            }
            at_[p.terms[i].monomial.exponent_or_zero(var)] = &owned_[i];
        }
    }
    IntegerCoefficients(const IntegerCoefficients&) = delete;
    IntegerCoefficients& operator=(const IntegerCoefficients&) = delete;

    std::size_t size() const noexcept { return at_.size(); }
    const mpz_class& operator[](std::size_t k) const noexcept { return *at_[k]; }
    const mpz_class& back() const noexcept { return *at_.back(); }

private:
    std::vector<const mpz_class*> at_;
    std::vector<mpz_class> owned_;
};

void trim(Residues& v) {
    while (!v.empty() && v.back() == 0) v.pop_back();
}

void reduce_image(const IntegerCoefficients& a, uint64_t p, Residues& out) {
    out.resize(a.size());
    for (std::size_t i = 0; i < a.size(); ++i) out[i] = mpz_fdiv_ui(a[i].get_mpz_t(), p);
    trim(out);
}

// Montgomery's reduction x / 2^64 mod p for x < 3p^2, with p < 2^62 odd and
// neg_inv = -1/p mod 2^64. The result carries an extra factor 2^-64; where
// every coefficient of a remainder gets the same factor it is only a unit.
struct Montgomery {
    uint64_t p;
    uint64_t neg_inv;
    explicit Montgomery(uint64_t prime) : p(prime) {
        uint64_t inv = prime;  // correct to 3 bits; each Newton step doubles that
        for (int i = 0; i < 5; ++i) inv *= 2 - prime * inv;
        neg_inv = uint64_t(0) - inv;
    }
    uint64_t reduce(unsigned __int128 x) const noexcept {
        const uint64_t m = static_cast<uint64_t>(x) * neg_inv;
        const uint64_t t = static_cast<uint64_t>((x + static_cast<unsigned __int128>(m) * p) >> 64);
        return t >= p ? t - p : t;
    }
};

// a := a mod b up to a nonzero constant factor, which the gcd does not see
// (deg b >= 1). The usual step of the remainder sequence has a quotient of
// two terms; it runs as one pass with three products summed before a single
// reduction (3p^2 < p*2^64 for the primes below 2^62), without inverse.
void remainder_up_to_unit(Residues& a, const Residues& b, const ModularRing& R, const Montgomery& mont) {
    const std::size_t n = b.size() - 1;
    const uint64_t lb = b[n];
    using u128 = unsigned __int128;
    if (a.size() == n + 2) {
        const uint64_t top = a[n + 1];
        // lb*a - top*x*b cancels x^(n+1); its x^n coefficient is u (all three
        // multipliers carry the same factor 2^-64).
        const uint64_t u = mont.reduce(u128(lb) * a[n] + u128(R.neg(top)) * b[n - 1]);
        const uint64_t c0 = mont.reduce(u128(lb) * lb), c1 = R.neg(mont.reduce(u128(lb) * top)), c2 = R.neg(u);
        a[0] = mont.reduce(u128(c0) * a[0] + u128(c2) * b[0]);
        for (std::size_t j = 1; j < n; ++j) {
            a[j] = mont.reduce(u128(c0) * a[j] + u128(c1) * b[j - 1] + u128(c2) * b[j]);
        }
    } else if (a.size() == n + 1) {
        const uint64_t c2 = R.neg(a[n]);
        for (std::size_t j = 0; j < n; ++j) a[j] = mont.reduce(u128(lb) * a[j] + u128(c2) * b[j]);
    } else if (a.size() > n + 2) {
        // A long quotient: plain division by the monic multiple of b.
        const uint64_t inv = R.inv(lb);
        for (std::size_t m = a.size() - 1; m >= n; --m) {
            const uint64_t c = R.neg(R.mul(a[m], inv));
            check_wall_clock_limit(n);
            if (c != 0) {
                uint64_t* row = a.data() + (m - n);
                for (std::size_t i = 0; i < n; ++i) row[i] = R.reduce(u128(c) * b[i] + row[i]);
            }
        }
    } else {
        return;  // already of smaller degree
    }
    a.resize(n);
    trim(a);
}

// The monic gcd of two nonzero images.
Residues gcd_of_images(Residues a, Residues b, const ModularRing& R) {
    const Montgomery mont(R.modulus());
    if (a.size() < b.size()) std::swap(a, b);
    while (b.size() > 1) {
        check_wall_clock_limit(b.size());
        remainder_up_to_unit(a, b, R, mont);
        if (a.empty()) break;
        std::swap(a, b);
    }
    if (b.size() == 1) return Residues{1};
    const uint64_t inv = R.inv(b.back());
    for (uint64_t& c : b) c = R.mul(c, inv);
    return b;
}

// q = a / g for a monic g; true when the division leaves no remainder (when
// the caller knows g divides a, `check` false skips that test). Each
// coefficient of the quotient, then of the remainder, is one dot product
// summed exactly in three words and reduced once.
bool divide_by_monic(const Residues& a, const Residues& g, const ModularRing& R, Residues& q, bool check) {
    const std::size_t d = g.size() - 1;
    const std::size_t m = a.size() - 1 - d;
    q.assign(m + 1, 0);
    auto dot = [&](std::size_t k, std::size_t from, std::size_t to) {
        // sum of g[k - j] * q[j] for j in [from, to], in three words
        uint64_t lo = 0, hi = 0, top = 0;
        for (std::size_t j = from; j <= to; ++j) {
            const unsigned __int128 prod = static_cast<unsigned __int128>(g[k - j]) * q[j];
            const unsigned __int128 sum = ((static_cast<unsigned __int128>(hi) << 64) | lo) + prod;
            top += sum < prod;
            hi = static_cast<uint64_t>(sum >> 64);
            lo = static_cast<uint64_t>(sum);
        }
        return R.reduce(R.reduce(R.reduce_word(top), hi), lo);
    };
    for (std::size_t k = m + 1; k-- > 0;) {
        // a[k + d] = q[k] + sum of g[k + d - j] * q[j] for j in (k, min(m, k + d)]
        const std::size_t to = std::min(m, k + d);
        q[k] = R.sub(a[k + d], to > k ? dot(k + d, k + 1, to) : 0);
    }
    if (!check) return true;
    // The remainder, from its top coefficient (where a wrong divisor shows first).
    for (std::size_t k = d; k-- > 0;) {
        const std::size_t from = k > d ? k - d : 0;
        const std::size_t to = std::min(m, k);
        if (R.sub(a[k], dot(k, from, to)) != 0) return false;
    }
    return true;
}

// Chinese remaindering of one more image into values kept in [0, M).
void crt_accumulate(IntegerPoly& x, const Residues& r, const mpz_class& M, uint64_t m_inv, const ModularRing& R) {
    if (x.size() < r.size()) x.resize(r.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
        crt_extend(x[i], M, m_inv, i < r.size() ? r[i] : uint64_t{0}, R);
    }
}

void assign_image(IntegerPoly& x, const Residues& r) {
    x.assign(r.size(), mpz_class());
    for (std::size_t i = 0; i < r.size(); ++i) mpz_set_ui(x[i].get_mpz_t(), r[i]);
}

// Bit sizes of the sum and of the largest of the absolute values of x taken
// in the symmetric range modulo M.
void symmetric_norms(const IntegerPoly& x, const mpz_class& M, const mpz_class& half, std::size_t& bits_sum,
                     std::size_t& bits_max) {
    mpz_class sum, largest, v;
    for (const mpz_class& c : x) {
        if (c > half) {
            mpz_sub(v.get_mpz_t(), M.get_mpz_t(), c.get_mpz_t());
        } else {
            v = c;
        }
        sum += v;
        if (v > largest) largest = v;
    }
    bits_sum = mpz_sizeinbase(sum.get_mpz_t(), 2);
    bits_max = mpz_sizeinbase(largest.get_mpz_t(), 2);
}

std::size_t max_bits(const IntegerCoefficients& x) {
    std::size_t b = 0;
    for (std::size_t i = 0; i < x.size(); ++i) b = std::max(b, mpz_sizeinbase(x[i].get_mpz_t(), 2));
    return b;
}

// Bits of headroom below the modulus that mark a rebuilt gcd as settled: a
// rebuild that is still wrong has coefficients spread over the whole range.
constexpr std::size_t kSettledMargin = 4;

// True when M proves H * cofactor == gamma * F over Z (see above): 2*bound < M.
bool product_is_exact(std::size_t bits_gamma_f, std::size_t h_sum, std::size_t h_max, std::size_t c_sum,
                      std::size_t c_max, std::size_t m_bits) {
    const std::size_t product = std::min(h_sum + c_max, h_max + c_sum);
    return std::max(bits_gamma_f, product) + 2 <= m_bits;
}

// The gcd of primitive A and B of positive degree: false when they are
// coprime; otherwise H = gamma * (monic gcd), gamma = gcd(lc A, lc B) > 0.
bool modular_gcd(const IntegerCoefficients& A, const IntegerCoefficients& B, mpz_class& gamma, IntegerPoly& H) {
    mpz_gcd(gamma.get_mpz_t(), A.back().get_mpz_t(), B.back().get_mpz_t());
    const std::size_t bits_gamma_a = mpz_sizeinbase(gamma.get_mpz_t(), 2) + max_bits(A);
    const std::size_t bits_gamma_b = mpz_sizeinbase(gamma.get_mpz_t(), 2) + max_bits(B);
    IntegerPoly Abar, Bbar;
    mpz_class M, half;
    std::size_t degree = 0;
    bool started = false;
    Residues ia, ib, g, h, abar, bbar;
    // Once the rebuilt gcd stops filling the modulus it has likely settled:
    // later primes then only check that its image divides both images,
    // instead of running Euclid. A check that fails costs one division.
    bool settled = false;
    for (std::size_t index = 0;; ++index) {
        check_wall_clock_limit();
        const uint64_t p = word_prime(index);
        if (mpz_divisible_ui_p(A.back().get_mpz_t(), p) || mpz_divisible_ui_p(B.back().get_mpz_t(), p)) continue;
        const ModularRing R = ModularRing::of_known_prime(p);
        reduce_image(A, p, ia);
        reduce_image(B, p, ib);
        const uint64_t gp = mpz_fdiv_ui(gamma.get_mpz_t(), p);
        bool divides = false;
        if (settled) {
            // The image of H taken in the symmetric range modulo M.
            const uint64_t mp = mpz_fdiv_ui(M.get_mpz_t(), p);
            h.resize(H.size());
            for (std::size_t i = 0; i < H.size(); ++i) {
                h[i] = mpz_fdiv_ui(H[i].get_mpz_t(), p);
                if (H[i] > half) h[i] = R.sub(h[i], mp);
            }
            // The leading coefficient of H is gamma; then g = h / gamma is monic
            // and h * abar == gamma * a holds exactly when the divisions do.
            if (h.back() == gp) {
                g = h;
                const uint64_t inv = R.inv(gp);
                for (uint64_t& c : g) c = R.mul(c, inv);
                divides = divide_by_monic(ia, g, R, abar, true) && divide_by_monic(ib, g, R, bbar, true);
            }
        }
        if (!divides) {
            g = gcd_of_images(ia, ib, R);
            const std::size_t delta = g.size() - 1;
            if (delta == 0) return false;
            if (started && delta > degree) continue;  // p divides a resultant: unlucky
            h = g;
            for (uint64_t& c : h) c = R.mul(c, gp);
            divide_by_monic(ia, g, R, abar, false);
            divide_by_monic(ib, g, R, bbar, false);
            if (!started || delta < degree) {
                started = true;
                degree = delta;
                assign_image(H, h);
                assign_image(Abar, abar);
                assign_image(Bbar, bbar);
                M = p;
            } else {
                const uint64_t m_inv = inverse_mod_prime(M, R);
                crt_accumulate(H, h, M, m_inv, R);
                crt_accumulate(Abar, abar, M, m_inv, R);
                crt_accumulate(Bbar, bbar, M, m_inv, R);
                M *= p;
            }
        } else {
            // H is its own image here: only the cofactors gain a residue, and
            // H's negative entries move to the representative below M*p.
            const uint64_t m_inv = inverse_mod_prime(M, R);
            crt_accumulate(Abar, abar, M, m_inv, R);
            crt_accumulate(Bbar, bbar, M, m_inv, R);
            for (mpz_class& c : H) {
                if (c > half) mpz_addmul_ui(c.get_mpz_t(), M.get_mpz_t(), p - 1);
            }
            M *= p;
        }
        half = M / 2;
        const std::size_t m_bits = mpz_sizeinbase(M.get_mpz_t(), 2);
        std::size_t h_sum, h_max, a_sum, a_max, b_sum, b_max;
        symmetric_norms(H, M, half, h_sum, h_max);
        settled = h_max + kSettledMargin < m_bits;
        if (std::max(bits_gamma_a, bits_gamma_b) + 2 > m_bits) continue;
        symmetric_norms(Abar, M, half, a_sum, a_max);
        symmetric_norms(Bbar, M, half, b_sum, b_max);
        if (product_is_exact(bits_gamma_a, h_sum, h_max, a_sum, a_max, m_bits) &&
            product_is_exact(bits_gamma_b, h_sum, h_max, b_sum, b_max, m_bits)) {
            for (mpz_class& c : H) {
                if (c > half) c -= M;
            }
            return true;
        }
    }
}

Poly<Rational> euclid_core(Poly<Rational> a, Poly<Rational> b) {
    if (a.terms.empty()) return b.terms.empty() ? a : make_monic(b);
    if (b.terms.empty()) return make_monic(a);
    const Rational cg = content_factor(a, b);
    const bool several = occurring_variables(a).size() > 1 || occurring_variables(b).size() > 1 ||
                         (occurring_variables(a + b).size() > 1);
    Poly<Rational> a0 = a, b0 = b;
    a = primitive_part(a);
    b = primitive_part(b);
    // In one variable the degree of b falls every pass; in several variables
    // the remainder sequence need not settle, so the passes are bounded.
    uint64_t passes = 0;
    const uint64_t max_passes = 64 + 4 * (uint64_t(total_degree(a)) + total_degree(b));
    while (!b.terms.empty()) {
        check_wall_clock_limit();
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
    return univariate_gcd_modular(std::move(a), std::move(b));
}

Poly<Rational> univariate_gcd_modular(Poly<Rational> a, Poly<Rational> b) {
    if (a.terms.empty() || b.terms.empty() || a.variables != b.variables) {
        return univariate_gcd_euclidean(std::move(a), std::move(b));
    }
    std::size_t var = kNoVariable;
    if (!single_variable(a, var) || !single_variable(b, var)) {
        return univariate_gcd_euclidean(std::move(a), std::move(b));
    }
    const uint32_t da = var == kNoVariable ? 0 : degree_in(a, var);
    const uint32_t db = var == kNoVariable ? 0 : degree_in(b, var);
    if (!dense_enough(da, a.terms.size()) || !dense_enough(db, b.terms.size())) {
        return univariate_gcd_euclidean(std::move(a), std::move(b));
    }
    const Rational cg = content_factor(a, b);
    auto constant = [&]() {
        Poly<Rational> r = a.empty_like();
        r.add_term(Monomial::zeros(a.variables.size()), cg);
        return r;
    };
    if (da == 0 || db == 0) return constant();
    const IntegerCoefficients A(a, var, da);
    const IntegerCoefficients B(b, var, db);
    mpz_class gamma;
    IntegerPoly H;
    if (!modular_gcd(A, B, gamma, H)) return constant();
    // H = gamma times the monic gcd of the primitive parts.
    Poly<Rational> r = a.empty_like();
    r.terms.reserve(H.size());
    mpz_class num;
    for (std::size_t k = 0; k < H.size(); ++k) {
        if (sgn(H[k]) == 0) continue;
        Monomial m = Monomial::zeros(a.variables.size());
        if (k != 0) m.set_exponent(var, static_cast<uint32_t>(k));
        mpz_mul(num.get_mpz_t(), H[k].get_mpz_t(), cg.numerator().get_mpz_t());
        r.append_term(std::move(m), Rational(num, gamma));
    }
    return r;
}

ExtendedGcdResult extended_gcd_univariate(const Poly<Rational>& a, const Poly<Rational>& b) {
    Poly<Rational> one(Rational(1), a.variables);
    Poly<Rational> zero(Rational(0), a.variables);
    if (b.terms.empty()) return ExtendedGcdResult{zero, one, a};
    // Iterative form of the recursion ext(a, b) = from ext(b, a mod b).
    Poly<Rational> r0 = a, r1 = b;
    Poly<Rational> s0 = one, s1 = zero;
    Poly<Rational> t0 = zero, t1 = one;
    extended_euclid(
        r0, r1, s0, s1, t0, t1, [](const Poly<Rational>& p) { return p.terms.empty(); },
        [](const Poly<Rational>& x, const Poly<Rational>& y, Poly<Rational>& q, Poly<Rational>& r) {
            std::tie(q, r) = divide_univariate(x, y);
        },
        [](const Poly<Rational>& x, const Poly<Rational>& q, const Poly<Rational>& y) { return x - q * y; });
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

std::optional<Poly<Rational>> solve_bezout_univariate(const Poly<Rational>& a, const Poly<Rational>& b,
                                                      const Poly<Rational>& c) {
    if (b.is_zero()) return std::nullopt;
    const ExtendedGcdResult e = extended_gcd_univariate(a, b);
    if (!is_constant_polynomial(e.g) || e.g.is_zero()) return std::nullopt;
    // g is a nonzero constant: its one term.
    return divide_univariate(divide_by_constant(e.s * c, e.g.terms.front().coefficient), b).second;
}

}  // namespace tovalix
