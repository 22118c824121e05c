#include "poly/factor_zassenhaus.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "base/deadline.h"
#include "base/error.h"
#include "base/memory_budget.h"
#include "poly/factor_lattice.h"
#include "numbertheory/primes.h"

namespace tovalix {

namespace {

long deg(const IntCoeffs& a) { return static_cast<long>(a.size()) - 1; }

IntCoeffs mul_mod(const IntCoeffs& a, const IntCoeffs& b, const mpz_class& m) { return int_coeffs_mul_mod(a, b, m); }

// a / b when b divides a exactly over Z; false otherwise.
bool exact_divide(const IntCoeffs& a, const IntCoeffs& b, IntCoeffs& q) {
    IntCoeffs r = a;
    if (b.empty() || r.size() < b.size()) return r.empty();
    q.assign(r.size() - b.size() + 1, 0);
    const std::size_t db = b.size() - 1;
    mpz_class c;
    for (std::size_t i = r.size(); i-- > db;) {
        if (sgn(r[i]) == 0) continue;
        if (!mpz_divisible_p(r[i].get_mpz_t(), b.back().get_mpz_t())) return false;
        mpz_divexact(c.get_mpz_t(), r[i].get_mpz_t(), b.back().get_mpz_t());
        q[i - db] = c;
        check_wall_clock_limit(db);
        for (std::size_t j = 0; j <= db; ++j) mpz_submul(r[i - db + j].get_mpz_t(), c.get_mpz_t(), b[j].get_mpz_t());
    }
    for (std::size_t i = 0; i < db; ++i) {
        if (sgn(r[i]) != 0) return false;
    }
    trim_int_coeffs(q);
    return true;
}

IntCoeffs primitive(IntCoeffs a) {
    mpz_class g = 0;
    for (const auto& c : a) mpz_gcd(g.get_mpz_t(), g.get_mpz_t(), c.get_mpz_t());
    if (g > 1) {
        for (auto& c : a) mpz_divexact(c.get_mpz_t(), c.get_mpz_t(), g.get_mpz_t());
    }
    if (!a.empty() && sgn(a.back()) < 0) {
        for (auto& c : a) c = -c;
    }
    return a;
}

// The achievable degree sums of subsets of the factor degrees (bit d set for sum d).
std::vector<bool> degree_sums(const std::vector<std::size_t>& degrees, std::size_t n) {
    std::vector<bool> can(n + 1, false);
    can[0] = true;
    for (const std::size_t d : degrees) {
        check_wall_clock_limit(n);
        for (std::size_t s = n + 1; s-- > d;) {
            if (can[s - d]) can[s] = true;
        }
    }
    return can;
}

constexpr uint64_t kSubsetLimit = 20'000'000;
// From this many modular factors on, lattice recombination runs before any subset search.
constexpr std::size_t kLatticeFrom = 8;

}  // namespace

namespace {

// The monic product of factors[lo, hi) over GF(p).
gfp::Coeffs gfp_product(const ModularRing& F, const std::vector<gfp::Coeffs>& factors, std::size_t lo, std::size_t hi) {
    if (hi - lo == 1) return factors[lo];
    const std::size_t mid = lo + (hi - lo) / 2;
    return gfp::mul(F, gfp_product(F, factors, lo, mid), gfp_product(F, factors, mid, hi));
}

IntCoeffs lift_image(const gfp::Coeffs& a) {
    IntCoeffs r(a.size());
    for (std::size_t j = 0; j < a.size(); ++j) r[j] = static_cast<unsigned long>(a[j]);
    return r;
}

// (a - b) mod m for entries in [0, m), trimmed.
IntCoeffs coeffs_sub_mod(const IntCoeffs& a, const IntCoeffs& b, const mpz_class& m) {
    IntCoeffs r(std::max(a.size(), b.size()));
    for (std::size_t i = 0; i < r.size(); ++i) {
        if (i < a.size()) r[i] = a[i];
        if (i < b.size()) r[i] -= b[i];
        if (sgn(r[i]) < 0) r[i] += m;
    }
    trim_int_coeffs(r);
    return r;
}

IntCoeffs coeffs_add_mod(const IntCoeffs& a, const IntCoeffs& b, const mpz_class& m) {
    IntCoeffs r(std::max(a.size(), b.size()));
    for (std::size_t i = 0; i < r.size(); ++i) {
        if (i < a.size()) r[i] = a[i];
        if (i < b.size()) r[i] += b[i];
        if (cmp(r[i], m) >= 0) r[i] -= m;
    }
    trim_int_coeffs(r);
    return r;
}

// The precisions of the quadratic lifting: 1 = e_0 < e_1 < ... = k, each at
// most twice the one before, chosen from the top so that the last step lands
// on k exactly.
std::vector<unsigned> lifting_precisions(unsigned k) {
    std::vector<unsigned> e{k};
    while (e.back() > 1) e.push_back((e.back() + 1) / 2);
    std::reverse(e.begin(), e.end());
    return e;
}

// Lifts T = g h (mod p), T monic modulo p^k, g and h monic and coprime, to
// monic g, h with T = g h modulo p^k; s and t start with s g + t h = 1
// (mod p). The quadratic Hensel step (von zur Gathen and Gerhard, Modern
// Computer Algebra, Algorithm 15.10), with the Bezout pair lifted alongside.
void hensel_lift_pair(const IntCoeffs& T, IntCoeffs& g, IntCoeffs& h, IntCoeffs s, IntCoeffs t, const mpz_class& p,
                      unsigned k) {
    const std::vector<unsigned> precisions = lifting_precisions(k);
    const std::size_t dg = g.size() - 1, dh = h.size() - 1;
    mpz_class m;
    for (std::size_t step = 1; step < precisions.size(); ++step) {
        check_wall_clock_limit(T.size());
        mpz_pow_ui(m.get_mpz_t(), p.get_mpz_t(), precisions[step]);
        IntCoeffs Tm = T;
        for (auto& c : Tm) mpz_fdiv_r(c.get_mpz_t(), c.get_mpz_t(), m.get_mpz_t());
        trim_int_coeffs(Tm);
        // e = T - g h; g += t e + q g, h += r with s e = q h + r.
        const IntCoeffs e = coeffs_sub_mod(Tm, mul_mod(g, h, m), m);
        IntCoeffs q, r;
        int_coeffs_divrem_monic_mod(mul_mod(s, e, m), h, m, &q, &r);
        IntCoeffs g2 = coeffs_add_mod(g, coeffs_add_mod(mul_mod(t, e, m), mul_mod(q, g, m), m), m);
        IntCoeffs h2 = coeffs_add_mod(h, r, m);
        if (g2.size() != dg + 1 || h2.size() != dh + 1 || g2.back() != 1 || h2.back() != 1) {
            throw Error(ErrorCode::kHenselFailed, "hensel_lift: lifted factors lost their degrees");
        }
        g = std::move(g2);
        h = std::move(h2);
        if (step + 1 == precisions.size()) break;
        // b = s g + t h - 1; s -= d, t -= t b + c g with s b = c h + d.
        IntCoeffs b = coeffs_add_mod(mul_mod(s, g, m), mul_mod(t, h, m), m);
        if (b.empty()) b.resize(1);
        b[0] -= 1;
        if (sgn(b[0]) < 0) b[0] += m;
        trim_int_coeffs(b);
        IntCoeffs c, d;
        int_coeffs_divrem_monic_mod(mul_mod(s, b, m), h, m, &c, &d);
        s = coeffs_sub_mod(s, d, m);
        t = coeffs_sub_mod(t, coeffs_add_mod(mul_mod(t, b, m), mul_mod(c, g, m), m), m);
        if (t.size() > dg) t.resize(dg);
        trim_int_coeffs(t);
    }
}

// Lifts T = prod factors[lo, hi) (mod p), T monic modulo p^k, by halves: the
// two halves' products first, then each half in turn; the lifts land in G.
void hensel_lift_tree(const IntCoeffs& T, const std::vector<gfp::Coeffs>& factors, std::size_t lo, std::size_t hi,
                      const ModularRing& F, const mpz_class& p, unsigned k, std::vector<IntCoeffs>& G) {
    if (hi - lo == 1) {
        G[lo] = T;
        return;
    }
    const std::size_t mid = lo + (hi - lo) / 2;
    const gfp::Coeffs a = gfp_product(F, factors, lo, mid);
    const gfp::Coeffs b = gfp_product(F, factors, mid, hi);
    gfp::Coeffs one, s, t;
    gfp::extended_gcd(F, a, b, &one, &s, &t);
    if (one.size() != 1) throw Error(ErrorCode::kHenselFailed, "hensel_lift: modular factors not coprime");
    IntCoeffs g = lift_image(a), h = lift_image(b);
    hensel_lift_pair(T, g, h, lift_image(s), lift_image(t), p, k);
    hensel_lift_tree(g, factors, lo, mid, F, p, k, G);
    hensel_lift_tree(h, factors, mid, hi, F, p, k, G);
}

}  // namespace

std::vector<IntCoeffs> hensel_lift(const IntCoeffs& f, const std::vector<gfp::Coeffs>& factors,
                                   const ModularRing& F, unsigned k) {
    const mpz_class p(static_cast<unsigned long>(F.modulus()));
    // Every level of the lifting tree holds the factors, their cofactors
    // and the products between them, some four tables of deg f + 1
    // coefficients modulo p^k, twice that wide before a reduction: weighed
    // before p^k itself is made.
    {
        std::size_t levels = 1;
        for (std::size_t r = factors.size(); r > 1; r = (r + 1) / 2) ++levels;
        const double bits = static_cast<double>(k) * std::log2(static_cast<double>(F.modulus())) + 64;
        const std::size_t entry = sizeof(mpz_class) + static_cast<std::size_t>(std::min(bits / 4, 1e15));
        require_memory(memory_product(memory_product(4 * levels, f.size() + 1), entry), "the Hensel lifting's coefficients");
    }
    mpz_class pk;
    mpz_pow_ui(pk.get_mpz_t(), p.get_mpz_t(), k);
    // T = f / lc(f) modulo p^k: the monic polynomial whose factors are lifted.
    mpz_class inv_lc;
    if (mpz_invert(inv_lc.get_mpz_t(), f.back().get_mpz_t(), pk.get_mpz_t()) == 0) {
        throw Error(ErrorCode::kBadPrime, "hensel_lift: the prime divides the leading coefficient");
    }
    IntCoeffs T(f.size());
    for (std::size_t i = 0; i < f.size(); ++i) {
        check_wall_clock_limit();
        T[i] = f[i] * inv_lc;
        mpz_fdiv_r(T[i].get_mpz_t(), T[i].get_mpz_t(), pk.get_mpz_t());
    }
    std::vector<IntCoeffs> G(factors.size());
    if (factors.empty()) return G;
    if (k <= 1) {
        for (std::size_t i = 0; i < factors.size(); ++i) G[i] = lift_image(factors[i]);
        return G;
    }
    // The monic lifts are unique, so the order of the splitting does not
    // change them.
    hensel_lift_tree(T, factors, 0, factors.size(), F, p, k, G);
    return G;
}

std::vector<IntCoeffs> factor_square_free_integer(const IntCoeffs& f) {
    const std::size_t n = f.size() - 1;
    if (n <= 1) return {f};
    // Choose the prime: several suitable ones (p not dividing lc(f), image
    // square-free), the one with the fewest factors kept; the degree sums
    // possible modulo every one of them bound the degrees of true factors.
    // Only the distinct-degree stage runs for the candidates; the chosen image
    // is split completely afterwards.
    std::vector<bool> possible(n + 1, true);
    std::vector<std::pair<int, gfp::Coeffs>> best_dd;
    std::size_t best_count = 0;
    ModularRing best_field;
    int suitable = 0;
    uint64_t p = 2;
    for (long tried = 0; suitable < 5; ++tried, p = p + 1) {
        while (!is_prime_u64_deterministic(p)) ++p;
        check_wall_clock_limit(n);
        if (tried > 100000) {
            throw Error(ErrorCode::kBadPrime, "factor: no suitable prime found for the modular method");
        }
        if (mpz_divisible_ui_p(f.back().get_mpz_t(), p)) continue;
        const ModularRing F = ModularRing::of_known_prime(p);
        const gfp::Coeffs a = gfp::monic(F, gfp::image(F, f));
        if (gfp::gcd(F, a, gfp::derivative(F, a)).size() > 1) continue;
        ++suitable;
        std::vector<std::pair<int, gfp::Coeffs>> dd = gfp::distinct_degree(F, a);
        std::vector<std::size_t> degrees;
        for (const auto& [d, g] : dd) {
            for (long c = 0; c < gfp::degree(g) / d; ++c) degrees.push_back(static_cast<std::size_t>(d));
        }
        if (degrees.size() == 1) return {f};
        const std::vector<bool> sums = degree_sums(degrees, n);
        std::size_t proper = 0;
        for (std::size_t d = 0; d <= n; ++d) {
            possible[d] = possible[d] && sums[d];
            if (possible[d] && d > 0 && d < n) ++proper;
        }
        if (proper == 0) return {f};
        if (best_dd.empty() || degrees.size() < best_count) {
            best_dd = std::move(dd);
            best_count = degrees.size();
            best_field = F;
        }
    }
    std::vector<gfp::Coeffs> best;
    gfp::SplitMix random;
    for (const auto& [d, g] : best_dd) gfp::equal_degree(best_field, g, d, random, best);
    return recombine_hensel_factors(f, best, best_field, possible);
}

std::vector<IntCoeffs> recombine_hensel_factors(const IntCoeffs& f, const std::vector<gfp::Coeffs>& best,
                                                const ModularRing& best_field, const std::vector<bool>& possible) {
    const std::size_t n = f.size() - 1;
    if (best.size() < 2) return {f};
    // Lifting bound: a factor g of f has |coefficients| <= 2^deg(g) * ||f||_2
    // (Mignotte); the candidates carry lc(f), and symmetric residues need twice that.
    mpz_class norm2 = 0;
    for (const auto& c : f) norm2 += c * c;
    mpz_class bound = sqrt(norm2) + 1;
    bound <<= n;
    bound *= abs(f.back());
    bound *= 2;
    const mpz_class pz(static_cast<unsigned long>(best_field.modulus()));
    unsigned k = 1;
    mpz_class pk = pz;
    while (pk <= bound) {
        pk *= pz;
        ++k;
    }
    // Many modular factors: lattice recombination. It needs room for several
    // power sums above their bounds, and candidates proved by exact division
    // need no coefficient bound, so it starts from that precision alone and
    // doubles it up to the coefficient bound while the factors do not come out.
    if (best.size() > kLatticeFrom) {
        const double log2p = std::log2(static_cast<double>(best_field.modulus()));
        const unsigned j = static_cast<unsigned>(std::min<std::size_t>(n, 24));
        unsigned a = static_cast<unsigned>(std::ceil((power_sum_bound_bits(f, j) + 64.0) / log2p));
        LatticeRecombination lattice;
        for (;;) {
            const std::vector<IntCoeffs> lifted = hensel_lift(f, best, best_field, a);
            std::vector<IntCoeffs> found;
            if (lattice_recombine(f, lifted, static_cast<unsigned long>(best_field.modulus()), a, lattice, found)) {
                return found;
            }
            if (a >= k) break;
            a = std::min(2 * a, k);
        }
        k = std::max(k, a);
        mpz_pow_ui(pk.get_mpz_t(), pz.get_mpz_t(), k);
    }
    std::vector<IntCoeffs> lifted = hensel_lift(f, best, best_field, k);
    const mpz_class half = pk / 2;
    auto symmetric = [&](mpz_class& c) {
        if (c > half) c -= pk;
    };

    std::vector<IntCoeffs> result;
    IntCoeffs rest = f;
    std::vector<std::size_t> alive(lifted.size());
    for (std::size_t i = 0; i < alive.size(); ++i) alive[i] = i;
    uint64_t examined = 0;
    for (std::size_t size = 1; 2 * size <= alive.size(); ++size) {
        std::vector<std::size_t> pick(size);
        for (std::size_t i = 0; i < size; ++i) pick[i] = i;
        bool more = true;
        while (more) {
            check_wall_clock_limit(size);
            if (++examined > kSubsetLimit) {
                throw Error(ErrorCode::kResourceLimit, "factor: recombination of " + std::to_string(alive.size()) +
                                                           " modular factors exceeds the search limit");
            }
            std::size_t dsum = 0;
            for (std::size_t i : pick) dsum += lifted[alive[i]].size() - 1;
            bool found = false;
            if (dsum < static_cast<std::size_t>(deg(rest)) && (dsum >= possible.size() || possible[dsum])) {
                const mpz_class& lc = rest.back();
                // Constant-term test before building the candidate.
                mpz_class c0 = lc;
                for (std::size_t i : pick) {
                    c0 *= lifted[alive[i]][0];
                    mpz_fdiv_r(c0.get_mpz_t(), c0.get_mpz_t(), pk.get_mpz_t());
                }
                symmetric(c0);
                const mpz_class target = lc * rest[0];
                if (sgn(c0) != 0 && mpz_divisible_p(target.get_mpz_t(), c0.get_mpz_t())) {
                    IntCoeffs cand{lc};
                    mpz_fdiv_r(cand[0].get_mpz_t(), cand[0].get_mpz_t(), pk.get_mpz_t());
                    for (std::size_t i : pick) cand = mul_mod(cand, lifted[alive[i]], pk);
                    for (auto& c : cand) symmetric(c);
                    trim_int_coeffs(cand);
                    cand = primitive(cand);
                    IntCoeffs q;
                    if (exact_divide(rest, cand, q)) {
                        result.push_back(std::move(cand));
                        rest = std::move(q);
                        std::vector<std::size_t> keep;
                        for (std::size_t i = 0; i < alive.size(); ++i) {
                            if (std::find(pick.begin(), pick.end(), i) == pick.end()) keep.push_back(alive[i]);
                        }
                        alive = std::move(keep);
                        found = true;
                    }
                }
            }
            if (found) {
                // Restart the combinations of this size over the remaining factors.
                if (size > alive.size()) break;
                for (std::size_t i = 0; i < size; ++i) pick[i] = i;
                if (2 * size > alive.size()) break;
                continue;
            }
            // Next combination of `size` indices out of alive.size().
            std::size_t i = size;
            while (i > 0 && pick[i - 1] == alive.size() - size + i - 1) --i;
            if (i == 0) {
                more = false;
            } else {
                ++pick[i - 1];
                for (std::size_t j = i; j < size; ++j) pick[j] = pick[j - 1] + 1;
            }
        }
    }
    if (rest.size() > 1) result.push_back(primitive(rest));
    return result;
}

}  // namespace tovalix
