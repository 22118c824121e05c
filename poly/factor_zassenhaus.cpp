#include "poly/factor_zassenhaus.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "base/deadline.h"
#include "base/error.h"
#include "poly/factor_lattice.h"
#include "numbertheory/primes.h"

namespace tovalix {

namespace {

long deg(const IntCoeffs& a) { return static_cast<long>(a.size()) - 1; }

// a*b with every coefficient reduced into [0, m).
IntCoeffs mul_mod(const IntCoeffs& a, const IntCoeffs& b, const mpz_class& m) {
    if (a.empty() || b.empty()) return {};
    IntCoeffs r(a.size() + b.size() - 1);
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (sgn(a[i]) == 0) continue;
        check_wall_clock_limit(b.size());
        for (std::size_t j = 0; j < b.size(); ++j) mpz_addmul(r[i + j].get_mpz_t(), a[i].get_mpz_t(), b[j].get_mpz_t());
    }
    for (auto& c : r) mpz_fdiv_r(c.get_mpz_t(), c.get_mpz_t(), m.get_mpz_t());
    trim_int_coeffs(r);
    return r;
}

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

std::vector<IntCoeffs> hensel_lift(const IntCoeffs& f, const std::vector<gfp::Coeffs>& factors,
                                   const ModularRing& F, unsigned k) {
    const std::size_t r = factors.size();
    const mpz_class p(static_cast<unsigned long>(F.modulus()));
    mpz_class pk;
    mpz_pow_ui(pk.get_mpz_t(), p.get_mpz_t(), k);
    // T = f / lc(f) modulo p^k: the monic polynomial whose factors are lifted.
    mpz_class inv_lc;
    if (mpz_invert(inv_lc.get_mpz_t(), f.back().get_mpz_t(), pk.get_mpz_t()) == 0) {
        throw Error(ErrorCode::kBadPrime, "hensel_lift: the prime divides the leading coefficient");
    }
    IntCoeffs T(f.size());
    for (std::size_t i = 0; i < f.size(); ++i) {
        T[i] = f[i] * inv_lc;
        mpz_fdiv_r(T[i].get_mpz_t(), T[i].get_mpz_t(), pk.get_mpz_t());
    }
    // s_i = (prod_{j != i} g_j)^(-1) mod g_i, so that sum s_i * prod_{j != i} g_j = 1 (mod p).
    std::vector<gfp::Coeffs> s(r);
    for (std::size_t i = 0; i < r; ++i) {
        gfp::Coeffs others{1};
        for (std::size_t j = 0; j < r; ++j) {
            check_wall_clock_limit();
            if (j != i) others = gfp::rem(F, gfp::mul(F, others, factors[j]), factors[i]);
        }
        gfp::Coeffs g, u;
        gfp::extended_gcd(F, others, factors[i], &g, &u, nullptr);
        if (g.size() != 1) throw Error(ErrorCode::kHenselFailed, "hensel_lift: modular factors not coprime");
        s[i] = std::move(u);
    }
    std::vector<IntCoeffs> G(r);
    for (std::size_t i = 0; i < r; ++i) {
        G[i].resize(factors[i].size());
        for (std::size_t j = 0; j < factors[i].size(); ++j) G[i][j] = static_cast<unsigned long>(factors[i][j]);
    }
    mpz_class m = p;  // the factors are correct modulo m
    for (unsigned step = 1; step < k; ++step) {
        check_wall_clock_limit();
        const mpz_class next = m * p;
        IntCoeffs prod{1};
        for (const auto& g : G) prod = mul_mod(prod, g, next);
        // e = (T - prod) / m modulo p.
        gfp::Coeffs e(T.size(), 0);
        mpz_class t;
        for (std::size_t i = 0; i < T.size(); ++i) {
            t = T[i] - (i < prod.size() ? prod[i] : mpz_class(0));
            mpz_fdiv_r(t.get_mpz_t(), t.get_mpz_t(), next.get_mpz_t());
            mpz_divexact(t.get_mpz_t(), t.get_mpz_t(), m.get_mpz_t());
            e[i] = t.get_ui();
        }
        gfp::trim(e);
        if (!e.empty()) {
            for (std::size_t i = 0; i < r; ++i) {
                check_wall_clock_limit(T.size());
                const gfp::Coeffs d = gfp::rem(F, gfp::mul(F, gfp::rem(F, e, factors[i]), s[i]), factors[i]);
                for (std::size_t j = 0; j < d.size(); ++j) {
                    mpz_addmul_ui(G[i][j].get_mpz_t(), m.get_mpz_t(), static_cast<unsigned long>(d[j]));
                }
            }
        }
        m = next;
    }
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
        for (;;) {
            const std::vector<IntCoeffs> lifted = hensel_lift(f, best, best_field, a);
            std::vector<IntCoeffs> found;
            if (lattice_recombine(f, lifted, static_cast<unsigned long>(best_field.modulus()), a, found)) return found;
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
