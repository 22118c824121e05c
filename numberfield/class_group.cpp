// The class group and the units of O_K from relations among prime ideals.
#include "numberfield/class_group.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "base/deadline.h"
#include "base/error.h"
#include "numberfield/class_group_embeddings.h"
#include "numberfield/class_group_lattice.h"
#include "numberfield/class_group_norm_form.h"
#include "numberfield/class_group_relations.h"
#include "numberfield/class_group_saturation.h"
#include "numberfield/class_group_units.h"
#include "numberfield/maximal_order.h"
#include "numberfield/order_ideals.h"
#include "numberfield/prime_decomposition.h"
#include "numberfield/s_unit_saturation.h"
#include "numberfield/split_mod_p.h"
#include "numberfield/zeta_euler_product.h"
#include "numbertheory/primality.h"
#include "poly/factor_gfp.h"
#include "poly/gfp_poly.h"
#include "poly/modular_int.h"
#include "poly/poly_arith.h"

namespace tovalix {

using namespace class_group_detail;

namespace {

// The Euler product runs to this bound: its error is then a few per cent,
// far inside the factor sqrt 2 that separates h R from 2 h R.
constexpr uint64_t kClassGroupEulerBound = uint64_t(1) << 16;
// Below this norm every prime ideal joins the factor base even when the
// proved bound is smaller: small fields then find smooth elements at once.
constexpr uint64_t kMinFactorBaseNorm = 30;
// Where the bound that makes the prime ideals generate Cl(K) passes this
// norm, the factor base stops near it (or at 0.3 log^2 |d_K| where that is
// larger) and every prime ideal between is shown to lie in the group that the
// factor base generates, by one element of it whose other prime factors lie
// in the factor base: far fewer columns for the same proof.
constexpr uint64_t kCoveredBaseNorm = 500;
// Candidates tried in one prime ideal above the factor base before giving
// up: in a field with a root near 0 and the others far out, some primes
// near the generation bound need several tens of thousands.
constexpr uint64_t kCoverTries = 100000;
// The largest generation bound served: beyond it the prime ideals to cover
// run into many thousands and take longer than a user waits.
constexpr uint64_t kMaxCoveredNorm = 32000;

BigFloat class_number_formula(const ClassGroupResult& r, const mpz_class& d, std::size_t P) {
    BigFloat v = BigFloat(Rational(r.class_number), P) * r.regulator;
    for (uint32_t i = 0; i < r.r1; ++i) v *= BigFloat(2L, P);
    const BigFloat two_pi = BigFloat::pi(P) * BigFloat(2L, P);
    for (uint32_t i = 0; i < r.r2; ++i) v *= two_pi;
    v /= BigFloat(static_cast<long>(r.w), P);
    return v / sqrt(BigFloat(Rational(mpz_class(abs(d))), P));
}

void require_integral_field(const Poly<Rational>& f, const char* where) {
    require_field_polynomial(f, where);
    for (const auto& t : f.terms) {
        if (!t.coefficient.is_integer()) {
            throw Error(ErrorCode::kInvalidArgument,
                        std::string(where) + ": the defining polynomial needs integer coefficients");
        }
    }
}

}  // namespace

ClassGroupResult number_field_class_group(const Poly<Rational>& f, std::size_t precision) {
    require_integral_field(f, "number_field_class_group");
    const std::size_t P = std::max<std::size_t>(precision, 128) + 64;
    const std::size_t n = total_degree(f);
    const NumberField K(f);
    const MaximalOrderResult order = maximal_order(f);
    if (!order.ok) throw Error(ErrorCode::kInvalidArgument, "number_field_class_group: " + order.message);
    const mpz_class d = order.discriminant;

    ClassGroupResult out;
    const FieldEmbeddings E = field_embeddings(f, n, P);
    out.r1 = E.r1;
    out.r2 = E.r2;
    const RootsOfUnity roots = roots_of_unity(f, E.r1);
    out.w = roots.w;
    const std::size_t rank = E.r1 + E.r2 - 1;

    // Minkowski's bound where it is the smaller, else Bach's.
    const double abs_d = std::fabs(d.get_d());
    double minkowski = std::sqrt(abs_d) * std::pow(4.0 / M_PI, E.r2);
    for (std::size_t i = 1; i <= n; ++i) minkowski *= static_cast<double>(i) / static_cast<double>(n);
    const double bach = 12.0 * std::log(abs_d) * std::log(abs_d);
    out.assumes_grh = bach < minkowski;
    const double bound = std::min(minkowski, bach);
    if (bound > 1e7) {
        throw Error(ErrorCode::kNotImplemented, "number_field_class_group: the factor base bound " +
                                                    std::to_string(static_cast<uint64_t>(bound)) + " is too large");
    }
    out.factor_base_bound = std::max<uint64_t>(static_cast<uint64_t>(bound), kMinFactorBaseNorm);
    const uint64_t base_bound =
        std::min(out.factor_base_bound,
                 std::max(kCoveredBaseNorm, static_cast<uint64_t>(0.3 * std::log(abs_d) * std::log(abs_d))));
    const mpz_class B = static_cast<unsigned long>(base_bound);
    if (out.factor_base_bound > kMaxCoveredNorm) {
        throw Error(ErrorCode::kNotImplemented, "number_field_class_group: the prime ideals of norm up to " +
                                                    std::to_string(out.factor_base_bound) +
                                                    " that generate the class group are too many");
    }

    std::vector<BaseIdeal> base;
    std::vector<Relation> rels;
    std::vector<mpz_class> base_primes;
    for (unsigned long p = 2; p <= base_bound; ++p) {
        if (!is_probable_prime(mpz_class(p))) continue;
        bool complete = true;
        const std::size_t first = base.size();
        for (const auto& ideal : order_prime_ideals(f, mpz_class(p))) {
            if (ideal.norm > B) {
                complete = false;
                continue;
            }
            BaseIdeal b;
            b.p = p;
            b.e = ideal.ramification_index;
            b.f = ideal.residue_degree;
            b.power_lists.push_back(ideal.basis);
            b.powers.emplace_back(ideal.basis);
            base.push_back(std::move(b));
            if (base.size() > kMaxClassGroupFactorBase) {
                throw Error(ErrorCode::kNotImplemented,
                            "number_field_class_group: more than " + std::to_string(kMaxClassGroupFactorBase) +
                                " prime ideals below the bound " + std::to_string(base_bound));
            }
        }
        if (base.size() > first) base_primes.emplace_back(p);
        // p O_K = prod P^e over the primes above p.
        if (complete && base.size() > first) {
            Relation r;
            r.element = K.scale(K.one(), Rational(mpz_class(p)));
            r.logs = log_embedding(E, r.element);
            r.exponents.assign(base.size(), 0);
            for (std::size_t i = first; i < base.size(); ++i) r.exponents[i] = base[i].e;
            rels.push_back(std::move(r));
        }
    }
    const std::size_t k = base.size();
    for (auto& r : rels) r.exponents.resize(k, 0);

    const BasisList reduced = reduced_integral_basis(E, order.basis);
    const BasisNormForm norm_form(K, E, reduced);
    std::vector<uint64_t> small_primes;
    for (const auto& p : base_primes) small_primes.push_back(p.get_ui());
    // d | v for odd d exactly when v d^-1 (mod 2^64) <= (2^64 - 1) / d, and
    // that product is then v / d: a multiplication instead of a division.
    // The same modulo 2^128 for the norms of two word primes.
    using Wide = unsigned __int128;
    std::vector<uint64_t> odd_inverse(small_primes.size(), 0), odd_limit(small_primes.size(), 0);
    std::vector<Wide> wide_inverse(small_primes.size(), 0), wide_limit(small_primes.size(), 0);
    for (std::size_t i = 0; i < small_primes.size(); ++i) {
        const uint64_t q = small_primes[i];
        if (q % 2 == 0) continue;
        Wide inv = q;  // Newton: each step doubles the correct low bits
        for (int t = 0; t < 7; ++t) inv *= 2 - q * inv;
        odd_inverse[i] = static_cast<uint64_t>(inv);
        odd_limit[i] = ~uint64_t(0) / q;
        wide_inverse[i] = inv;
        wide_limit[i] = ~Wide(0) / q;
    }
    // The primes all of whose prime ideals are in the factor base.
    std::vector<bool> complete_prime(base_primes.size(), false);
    for (std::size_t i = 0; i < base_primes.size(); ++i) {
        std::size_t degree = 0;
        for (const auto& P : base) {
            if (P.p == base_primes[i]) degree += std::size_t(P.e) * P.f;
        }
        complete_prime[i] = degree == n;
    }
    SmallVectorWalk walk(embedding_sizes(E, reduced));
    RelationRankModP ranker(k);
    for (const auto& r : rels) ranker.add(r.exponents);
    std::vector<std::unique_ptr<IdealElementWalk>> ideal_walks(k);
    // x = sum c_i b_i for the reduced basis b of O_K or of a prime ideal,
    // with N(x) / known_norm (which must divide it) factoring over the factor
    // base and the prime ideals above each p accounting for all of p's
    // exponent: its exponent vector goes to r.
    //
    // A prime cofactor q with base_bound < q < large_prime_below is let
    // through (no exponent for it in r): for the prime ideals beyond the
    // factor base, taken by increasing norm, the one ideal of norm q that
    // divides x is then already shown to lie in the group of the factor base.
    // Such a q is prime because it is below base_bound^2.
    static_assert(kMaxCoveredNorm < kCoveredBaseNorm * kCoveredBaseNorm);
    const auto factor_candidate = [&](const BasisNormForm& form, const BasisList& b, const std::vector<long>& c,
                                      const mpz_class& known_norm, Relation& r, uint64_t large_prime_below,
                                      bool keep_relation) {
        const auto allowed = [&](auto v) { return v == 1 || (v > base_bound && v < large_prime_below); };
        // Most candidates fail at once: a word norm is tested for smoothness
        // without a single allocation first.
        uint64_t word = 0;
        if (known_norm.fits_ulong_p() && form.word_norm(c, word)) {
            const unsigned long q = known_norm.get_ui();
            if (word == 0 || word % q != 0) return false;
            uint64_t v = word / q;
            for (std::size_t i = 0; i < small_primes.size() && v != 1; ++i) {
                if (odd_inverse[i] == 0) {
                    v >>= __builtin_ctzll(v);
                    continue;
                }
                for (uint64_t w = v * odd_inverse[i]; w <= odd_limit[i]; w = v * odd_inverse[i]) v = w;
            }
            if (!allowed(v)) return false;
        } else if (Wide wide = 0; known_norm.fits_ulong_p() && form.wide_norm(c, wide)) {
            const unsigned long q = known_norm.get_ui();
            if (wide == 0 || wide % q != 0) return false;
            Wide v = wide / q;
            for (std::size_t i = 0; i < small_primes.size() && v != 1; ++i) {
                if (wide_inverse[i] == 0) {
                    while ((v & 1) == 0) v >>= 1;
                    continue;
                }
                for (Wide w = v * wide_inverse[i]; w <= wide_limit[i]; w = v * wide_inverse[i]) v = w;
            }
            if (!allowed(v)) return false;
        }
        mpz_class N = form.absolute_norm(c);
        if (N == 0 || !mpz_divisible_p(N.get_mpz_t(), known_norm.get_mpz_t())) return false;
        N /= known_norm;
        std::vector<uint32_t> prime_exponent(base_primes.size(), 0);
        if (N.fits_ulong_p()) {
            unsigned long v = N.get_ui();
            for (std::size_t i = 0; i < small_primes.size() && v != 1; ++i) {
                while (v % small_primes[i] == 0) {
                    v /= small_primes[i];
                    ++prime_exponent[i];
                }
            }
            if (!allowed(v)) return false;
        } else {
            for (std::size_t i = 0; i < base_primes.size() && N != 1; ++i) {
                while (mpz_divisible_p(N.get_mpz_t(), base_primes[i].get_mpz_t())) {
                    N /= base_primes[i];
                    ++prime_exponent[i];
                }
            }
            if (N != 1 && !(N.fits_ulong_p() && allowed(N.get_ui()))) return false;
        }
        // Where every prime ideal above p is in the factor base, their
        // exponents account for all of p's by themselves: a cover, which
        // keeps no exponents, needs no look at them; one prime ideal above p
        // has the exponent of p over its degree.
        bool look = keep_relation;
        for (std::size_t i = 0; i < base_primes.size() && !look; ++i) {
            look = prime_exponent[i] != 0 && !complete_prime[i];
        }
        if (!look) return true;
        FieldCoordinates x(n);
        for (std::size_t i = 0; i < n; ++i) {
            if (c[i] == 0) continue;
            for (std::size_t t = 0; t < n; ++t) x[t] += Rational(c[i]) * b[i][t];
        }
        r.exponents.clear();
        r.exponents.resize(k);
        for (std::size_t i = 0, j0 = 0; i < base_primes.size(); ++i) {
            while (j0 < k && base[j0].p < base_primes[i]) ++j0;
            if (prime_exponent[i] == 0 || (complete_prime[i] && !keep_relation)) continue;
            if (complete_prime[i] && (j0 + 1 == k || base[j0 + 1].p != base_primes[i])) {
                if (prime_exponent[i] % base[j0].f != 0) return false;
                r.exponents[j0] = prime_exponent[i] / base[j0].f;
                continue;
            }
            uint32_t found = 0;
            for (std::size_t j = j0; j < k && base[j].p == base_primes[i]; ++j) {
                if (prime_exponent[i] == 0) break;
                uint32_t v = 0;
                while (found + (v + 1) * base[j].f <= prime_exponent[i] &&
                       in_ideal_power(K, base[j], v + 1, x, order.basis)) {
                    ++v;
                }
                r.exponents[j] = v;
                found += v * base[j].f;
            }
            // a prime ideal outside the factor base divides x
            if (found != prime_exponent[i]) return false;
        }
        r.element = std::move(x);
        return true;
    };
    const mpz_class one = 1;
    const auto try_candidate = [&](const BasisNormForm& form, const BasisList& b, const std::vector<long>& c) {
        Relation r;
        if (!factor_candidate(form, b, c, one, r, 0, true)) return false;
        r.logs = log_embedding(E, r.element);
        ranker.add(r.exponents);
        rels.push_back(std::move(r));
        return true;
    };
    // Each prime ideal P of norm between the factor base and the generation
    // bound: x in P with (x) = P * (product over the factor base) puts the
    // class of P in the group the factor base generates.
    DegreeOneCover cover(E, reduced);
    std::vector<int> split_degrees;
    const mpz_class disc_f = K.discriminant().numerator();
    for (unsigned long p = 2; base_bound < out.factor_base_bound && p <= out.factor_base_bound; ++p) {
        if (!is_probable_prime(mpz_class(p))) continue;
        if (p > base_bound && p * p > out.factor_base_bound && !mpz_divisible_ui_p(disc_f.get_mpz_t(), p)) {
            // Only the prime ideals of degree one (p, a - r) reach the bound,
            // one for each root r of f modulo p (Kummer: p is prime to the index).
            const ModularRing F = ModularRing::of_known_prime(p);
            gfp::Coeffs fp;
            for (const auto& coefficient : K.coefficients()) fp.push_back(gfp::residue(F, coefficient.numerator()));
            // Most primes have no root or one: only the product of the linear
            // factors, where it has several, is split further.
            std::vector<gfp::Coeffs> factors;
            gfp::Coeffs linear;
            if (!split_degrees_mod_p(F, fp, split_degrees, &linear)) {
                factors = gfp::factor_square_free_equal_degree(F, fp);
            } else if (gfp::degree(linear) == 1) {
                factors.push_back(std::move(linear));
            } else if (gfp::degree(linear) > 1) {
                factors = gfp::factor_square_free_equal_degree(F, linear);
            }
            for (const auto& g : factors) {
                if (gfp::degree(g) != 1) continue;
                const uint64_t root = F.sub(0, F.mul(g[0], F.inv(g[1])));
                const mpz_class norm_p(p);
                cover.start(p, root);
                std::vector<long> c;
                bool covered = false;
                for (uint64_t t = 0; t < kCoverTries && !covered; ++t) {
                    check_wall_clock_limit(n * n * 8);
                    if (!cover.next(c)) break;
                    Relation r;
                    covered = factor_candidate(norm_form, reduced, c, norm_p, r, p, false);
                }
                if (!covered) {
                    throw Error(ErrorCode::kInternalError,
                                "number_field_class_group: no element shows the prime ideal of norm " +
                                    std::to_string(p) + " to lie in the group of the factor base");
                }
            }
            continue;
        }
        for (const auto& ideal : order_prime_ideals(f, mpz_class(p))) {
            if (ideal.norm <= B || ideal.norm > static_cast<unsigned long>(out.factor_base_bound)) continue;
            IdealElementWalk w(K, E, ideal.basis);
            bool covered = false;
            std::vector<long> c;
            for (uint64_t t = 0; t < kCoverTries && !covered; ++t) {
                check_wall_clock_limit(n * n * 8);
                if (!w.walk.next(c)) break;
                Relation r;
                covered = factor_candidate(w.form, w.reduced, c, ideal.norm, r, p, false);
            }
            if (!covered) {
                throw Error(ErrorCode::kInternalError,
                            "number_field_class_group: no element shows the prime ideal of norm " +
                                ideal.norm.get_str() + " above " + std::to_string(p) +
                                " to lie in the group of the factor base");
            }
        }
    }
    // l-th roots of the characters' candidates join the relations: each
    // one found lowers the index of G by l, where more small elements would
    // only rarely reach it.
    std::size_t roots_taken = 0, ideal_walks_taken = 0;
    uint64_t walk_seed = 0x9E3779B97F4A7C15ULL;
    const auto add_roots = [&](const SaturationCheck& check, const RelationLattice& L) {
        // the candidates' exponents index the relations as they stand
        std::vector<Relation> found;
        for (const auto& v : check.candidates) {
            if (roots_taken + found.size() >= kMaxRootsTaken) break;
            LthPowerCandidate candidate;
            if (!reduce_lth_power_candidate(rels, L, k, check.generators, v, check.failed_prime, candidate)) continue;
            Relation r;
            if (relation_from_lth_power(f, K, E, order.basis, base, rels, L, roots, candidate, check.failed_prime, r)) {
                found.push_back(std::move(r));
                continue;
            }
            // The root is too large to write out, but where it is no unit
            // its ideal I = prod P^w is (with overwhelming likelihood)
            // principal while the relations put it outside their lattice:
            // small elements of I P_a P_b, for factor-base ideals P_a, P_b
            // chosen afresh each time, give relations (x) = I P_a P_b J whose
            // valuations leave the lattice for about all but one in l of them.
            bool unit = true;
            for (const auto& x : candidate.w) unit = unit && x == 0;
            if (unit) continue;
            BasisList ideal;
            bool too_large = false;
            for (std::size_t t = 0; t < k && !too_large; ++t) {
                if (candidate.w[t] == 0) continue;
                too_large = candidate.w[t] > kMaxRootValuation;
                if (too_large) break;
                const std::size_t e = candidate.w[t].get_ui();
                in_ideal_power(K, base[t], e, K.one(), order.basis);  // builds P^e
                const BasisList& power = base[t].power_lists[e - 1];
                ideal = ideal.empty() ? power : ideal_product(K, ideal, power, order.basis);
            }
            if (too_large) continue;
            ++ideal_walks_taken;
            for (std::size_t extra = 0; extra < 2 && ideal_walks_taken > 1; ++extra) {
                walk_seed = walk_seed * 6364136223846793005ULL + 1442695040888963407ULL;
                ideal = ideal_product(K, ideal, base[(walk_seed >> 33) % k].power_lists.front(), order.basis);
            }
            IdealElementWalk walk(K, E, ideal);
            std::vector<long> c_ideal;
            std::size_t taken = 0;
            for (uint64_t t = 0; t < kIdealWalkTries * 25 && taken < kRelationsPerIdeal; ++t) {
                check_wall_clock_limit(n * n * 8);
                if (!walk.walk.next(c_ideal)) break;
                Relation r2;
                if (!factor_candidate(walk.form, walk.reduced, c_ideal, one, r2, 0, true)) continue;
                r2.logs = log_embedding(E, r2.element);
                found.push_back(std::move(r2));
                ++taken;
            }
        }
        roots_taken += found.size();
        for (auto& r : found) {
            ranker.add(r.exponents);
            rels.push_back(std::move(r));
        }
        return !found.empty();
    };
    std::vector<long> c;
    std::size_t wanted = k + rank + 10;
    const double sqrt2 = std::sqrt(2.0);
    double last_ratio = 0;
    uint64_t failed_at = 0;
    const auto ideal_walk = [&](std::size_t j) -> IdealElementWalk& {
        if (!ideal_walks[j]) ideal_walks[j] = std::make_unique<IdealElementWalk>(K, E, base[j].power_lists.front());
        return *ideal_walks[j];
    };
    // The walk over O_K gives the first relations, the small elements of the
    // factor base's prime ideals in turn the later ones: N(x) / N(P) stays
    // there as small as the norms of the first elements of O_K, while the
    // walk over O_K goes on to ever larger norms, ever fewer of them smooth.
    bool from_ideals = false;
    bool topped_up = false;
    std::size_t next_ideal = 0;
    uint64_t ideal_candidates = 0;
    for (;;) {
        bool exhausted = false;
        while (rels.size() < wanted) {
            check_wall_clock_limit(n * n * 8);
            if (from_ideals) {
                if (ideal_candidates > kMaxRelationCandidates) {
                    exhausted = true;
                    break;
                }
                IdealElementWalk& w = ideal_walk(next_ideal++ % k);
                for (std::size_t t = 0; t < kIdealWalkTries; ++t, ++ideal_candidates) {
                    check_wall_clock_limit(n * n * 8);
                    if (!w.walk.next(c)) break;
                    if (try_candidate(w.form, w.reduced, c)) break;
                }
                continue;
            }
            if (!walk.next(c)) {
                exhausted = true;
                break;
            }
            try_candidate(norm_form, reduced, c);
        }
        from_ideals = true;
        // Prime ideals that the relations miss get relations from their own elements.
        for (int pass = 0; pass < 4 && ranker.rank() < k; ++pass) {
            for (const std::size_t j : ranker.free_columns()) {
                IdealElementWalk& w = ideal_walk(j);
                for (std::size_t t = 0; t < kIdealWalkTries && ranker.rank() < k; ++t) {
                    check_wall_clock_limit(n * n * 8);
                    if (!w.walk.next(c)) break;
                    if (try_candidate(w.form, w.reduced, c)) break;
                }
            }
        }
        if (ranker.rank() < k && !exhausted) {
            wanted = rels.size() + std::max<std::size_t>(10, k / 2);
            continue;
        }
        // A large field (its factor base stops short of the generation bound)
        // whose first relations reach only a sublattice pays a second
        // elimination, or l-th roots of units of huge height: a quarter of
        // k more relations from the prime ideals, cheap there, first.
        if (!topped_up && !exhausted && base_bound < out.factor_base_bound) {
            topped_up = true;
            wanted = rels.size() + std::max<std::size_t>(10, k / 4);
            continue;
        }
        RelationLattice L = solve_relations(rels, k, E);
        if (L.full_rank) {
            ClassGroupResult trial = out;
            trial.class_number = L.h;
            trial.regulator = L.regulator;
            const BigFloat kappa = class_number_formula(trial, d, P);
            const auto accept = [&](const std::string& how) {
                out.class_number = L.h;
                out.invariants = L.invariants;
                out.regulator = L.regulator;
                out.residue = kappa;
                for (std::size_t i = 0; i < L.unit_exponents.size(); ++i) {
                    FieldCoordinates u;
                    if (!unit_fits_precision(L.unit_logs[i], P) ||
                        !write_out_unit(K, E, order.basis, rels, L.unit_exponents[i], u)) {
                        out.units.clear();
                        break;
                    }
                    out.units.push_back(std::move(u));
                }
                out.regulator.set_precision(precision);
                out.residue.set_precision(precision);
                out.method = std::string("relation method over the prime ideals of norm <= ") +
                             std::to_string(base_bound) +
                             (base_bound < out.factor_base_bound
                                  ? ", those of norm <= " + std::to_string(out.factor_base_bound) +
                                        " shown to lie in the group they generate"
                                  : std::string()) +
                             (out.assumes_grh ? " (Bach's bound: assumes GRH)" : " (Minkowski's bound)") + "; " + how;
                return out;
            };
            const SaturationCheck check = check_relation_saturation(K, rels, L, roots, rank, base_bound,
                                                                   regulator_lower_bound(E.r1, E.r2, d));
            if (check.outcome == SaturationCheck::kSaturated) {
                out.certified = true;
                return accept(std::string(out.assumes_grh ? "under GRH, " : "") +
                              "h and R proved: the relations and units are saturated at every prime up to " +
                              std::to_string(check.index_bound) + " and every prime dividing h'");
            }
            if (check.outcome == SaturationCheck::kNotSaturated) {
                failed_at = check.failed_prime;
                if (add_roots(check, L)) continue;
            } else {
                // Too large an index bound to check every prime below it: the
                // Euler product of zeta_K separates h R from its multiples as
                // far as its (unbounded) truncation error allows.
                if (out.euler_residue == 0) out.euler_residue = euler_product_zeta_residue(f, kClassGroupEulerBound);
                last_ratio = kappa.to_double() / out.euler_residue;
                if (last_ratio < 1 / sqrt2) {
                    throw Error(ErrorCode::kInternalError,
                                "number_field_class_group: h R falls below the Euler product of zeta_K (ratio " +
                                    std::to_string(last_ratio) + ")");
                }
                if (last_ratio < sqrt2) {
                    return accept(std::string(out.assumes_grh ? "under GRH, " : "") +
                                  "h R agrees with the Euler product of zeta_K to 2^16 (not proved)");
                }
                // The index [O_S^* : G] is near the ratio: its primes are
                // few and small enough to saturate G at each.
                const double index_bound = last_ratio * sqrt2;
                if (index_bound <= static_cast<double>(kMaxSaturationBound)) {
                    std::vector<uint64_t> primes;
                    for (uint64_t l = 2; static_cast<double>(l) <= index_bound; ++l) {
                        if (is_probable_prime(mpz_class(static_cast<unsigned long>(l)))) primes.push_back(l);
                    }
                    const SaturationCheck small = check_saturation_at_primes(K, rels, L, roots, primes, base_bound);
                    if (small.outcome == SaturationCheck::kNotSaturated) {
                        failed_at = small.failed_prime;
                        if (add_roots(small, L)) continue;
                    }
                }
            }
        }
        if (exhausted) {
            throw Error(ErrorCode::kInternalError,
                        "number_field_class_group: the small elements give no relations reaching h R" +
                            (last_ratio > 0 ? " (still " + std::to_string(last_ratio) + " times too large)"
                             : failed_at > 0 ? " (not saturated at " + std::to_string(failed_at) + ")"
                                             : std::string()));
        }
        wanted = rels.size() + std::max<std::size_t>(10, k / 2);
    }
}

}  // namespace tovalix
