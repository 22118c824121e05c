// Saturation of the relations and l-th roots that join them.
#include "numberfield/class_group_saturation.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include "base/deadline.h"
#include "base/error.h"
#include "numberfield/class_group_units.h"
#include "numberfield/s_unit_saturation.h"
#include "numbertheory/primality.h"

namespace tovalix::class_group_detail {

namespace {

// The choices of roots tried for one l-th power: a sign at each real place
// but the first, an l-th root of unity at each complex place.
constexpr uint64_t kMaxRootChoices = 200000;
// The largest precision, in bits, at which a root is written out: its
// smallest conjugates need about n times the bits of its largest one, and
// the roots of f are certified up to about 10^5 bits. A root of a unit of a
// cubic field of regulator 10^8 already has conjugates of 10^4 bits.
constexpr std::size_t kMaxRootPrecision = 65536;

}  // namespace

// Tests the primes in the order given and stops at the first one for which s_unit_power_candidates
// returns any candidate. That prime, the exponent vectors tested with it and the candidates go
// into the result. An empty list, or one where no prime fails, yields kSaturated.
SaturationCheck check_saturation_at_primes(const NumberField& K, const std::vector<Relation>& rels,
                                           const RelationLattice& L, const RootsOfUnity& roots,
                                           const std::vector<uint64_t>& primes, uint64_t avoid_below) {
    SaturationCheck out;
    std::vector<FieldCoordinates> elements;
    for (const auto& r : rels) elements.push_back(r.element);
    // The root-of-unity generator comes last, so column m - 1 of every exponent vector stands for
    // it.
    elements.push_back(roots.generator);
    const std::size_t m = elements.size();
    std::vector<std::vector<mpz_class>> generators;
    // The HNF rows and the unit exponent vectors together are the generators; each is resized to m
    // entries so the root-of-unity column exists, zero on rows that were shorter.
    for (const auto* list : {&L.hnf_rows, &L.unit_exponents}) {
        for (const auto& e : *list) {
            generators.push_back(e);
            generators.back().resize(m, 0);
        }
    }
    for (const uint64_t l : primes) {
        std::vector<std::vector<mpz_class>> with_torsion = generators;
        // When l divides w, a generator with exponent 1 in the root-of-unity column alone is added
        // for this prime; the fresh copy per prime keeps it from carrying over to the next one.
        if (roots.w % l == 0) {
            with_torsion.emplace_back(m, 0);
            with_torsion.back()[m - 1] = 1;
        }
        std::vector<std::vector<uint64_t>> candidates =
            s_unit_power_candidates(K, elements, with_torsion, l, avoid_below);
        if (!candidates.empty()) {
            out.outcome = SaturationCheck::kNotSaturated;
            out.failed_prime = l;
            out.generators = std::move(with_torsion);
            out.candidates = std::move(candidates);
            return out;
        }
    }
    out.outcome = SaturationCheck::kSaturated;
    return out;
}

// Gathers the distinct prime factors of L.h, and, when rank > 0, every prime up to regulator /
// regulator_bound, then checks them all. It returns the default-constructed result with nothing
// tested when a factor of h reaches 2^20, or when the bound exceeds kMaxSaturationBound or is not
// a number.
SaturationCheck check_relation_saturation(const NumberField& K, const std::vector<Relation>& rels,
                                          const RelationLattice& L, const RootsOfUnity& roots, std::size_t rank,
                                          uint64_t avoid_below, double regulator_bound) {
    SaturationCheck out;
    std::vector<uint64_t> primes;
    mpz_class h = L.h;
    // Trial division of h; once l·l exceeds what is left of h, that rest is prime. E.g. h = 12: l
    // = 2 divides and h drops to 3; at l = 3, 9 > 3, so 3 is pushed and the primes are {2, 3}.
    for (unsigned long l = 2; h > 1; ++l) {
        if (mpz_class(l) * l > h) {
            if (!h.fits_ulong_p() || h.get_ui() >= (1UL << 20)) return out;
            primes.push_back(h.get_ui());
            break;
        }
        if (l >= (1UL << 20)) return out;
        // A composite l never divides here, as its prime factors were already divided out of h.
        if (mpz_divisible_ui_p(h.get_mpz_t(), l)) {
            primes.push_back(l);
            while (mpz_divisible_ui_p(h.get_mpz_t(), l)) h /= l;
        }
    }
    if (rank > 0) {
        const double bound = L.regulator.to_double() / regulator_bound;
        // Written as a negated <= so that a NaN bound also returns.
        if (!(bound <= static_cast<double>(kMaxSaturationBound))) return out;
        // Rounded down; e.g. regulator 37.5 over regulator_bound 5 gives 7.5, so the primes 2, 3,
        // 5, 7 are added.
        out.index_bound = static_cast<uint64_t>(bound);
        for (uint64_t l = 2; l <= out.index_bound; ++l) {
            if (is_probable_prime(mpz_class(static_cast<unsigned long>(l)))) primes.push_back(l);
        }
    }
    // Sorting and removing duplicates lists a prime that divides h and lies under the bound only
    // once, and runs the tests from the smallest prime up.
    std::sort(primes.begin(), primes.end());
    primes.erase(std::unique(primes.begin(), primes.end()), primes.end());
    // check_saturation_at_primes builds a fresh result, so the index bound is saved and copied
    // back into it.
    const uint64_t index_bound = out.index_bound;
    out = check_saturation_at_primes(K, rels, L, roots, primes, avoid_below);
    out.index_bound = index_bound;
    return out;
}

// Builds N = Σ v_i · generators_i over the m elements and requires each valuation of prod
// x_j^(N_j) to be divisible by l; w becomes those valuations divided by l. w is then reduced by
// the echelon rows so that each pivot entry lies in [0, |d|), and N moves by l times the same
// rows, so that w stays val(N) / l. Returns false when some valuation is not divisible by l.
bool reduce_lth_power_candidate(const std::vector<Relation>& rels, const RelationLattice& L, std::size_t k,
                                const std::vector<std::vector<mpz_class>>& generators, const std::vector<uint64_t>& v,
                                uint64_t l, LthPowerCandidate& out) {
    const std::size_t m = rels.size() + 1;
    const mpz_class ell(static_cast<unsigned long>(l));
    std::vector<mpz_class>& N = out.N;
    N.assign(m, 0);
    for (std::size_t i = 0; i < generators.size(); ++i) {
        if (v[i] == 0) continue;
        const mpz_class c(static_cast<unsigned long>(v[i]));
        for (std::size_t j = 0; j < m; ++j) {
            if (generators[i][j] != 0) N[j] += c * generators[i][j];
        }
    }
    // Valuation vector over the k base ideals of prod x_j^(e_j): the sum of e_j times the exponent
    // row of relation j. The last column, the root of unity, adds nothing, and a shorter e stops
    // at its own length.
    const auto valuation_of = [&](const std::vector<mpz_class>& e) {
        std::vector<mpz_class> val(k, 0);
        for (std::size_t j = 0; j + 1 < m && j < e.size(); ++j) {
            if (e[j] == 0) continue;
            for (std::size_t t = 0; t < k; ++t) {
                if (rels[j].exponents[t] != 0) val[t] += e[j] * rels[j].exponents[t];
            }
        }
        return val;
    };
    std::vector<mpz_class>& w = out.w;
    w = valuation_of(N);
    for (auto& x : w) {
        if (!mpz_divisible_p(x.get_mpz_t(), ell.get_mpz_t())) return false;
        x /= ell;
    }
    for (std::size_t i = 0; i < L.hnf_rows.size(); ++i) {
        const std::size_t c = L.hnf_columns[i];
        // The quotient is floor(w[c] / |d|) carrying the sign of d, so w[c] - q·d lands in [0,
        // |d|); e.g. w[c] = 7 with d = -3 gives q = -2 and w[c] = 1.
        if (w[c] == 0) continue;
        const std::vector<mpz_class> row = valuation_of(L.hnf_rows[i]);
        const mpz_class d = row[c];
        if (d == 0) throw Error(ErrorCode::kInternalError, "number_field_class_group: zero echelon entry");
        mpz_class q;
        const mpz_class size = abs(d);
        mpz_fdiv_q(q.get_mpz_t(), w[c].get_mpz_t(), size.get_mpz_t());
        if (d < 0) q = -q;
        if (q == 0) continue;
        for (std::size_t t = 0; t < k; ++t) w[t] -= q * row[t];
        // N loses l·q times the echelon row, so val(N) / l loses q times that row's valuation and
        // stays equal to w.
        for (std::size_t j = 0; j < L.hnf_rows[i].size(); ++j) N[j] -= ell * q * L.hnf_rows[i][j];
    }
    // w is later used as ideal exponents, and any entry still negative after the reduction throws.
    for (const auto& x : w) {
        if (x < 0) throw Error(ErrorCode::kInternalError, "number_field_class_group: negative reduced valuation");
    }
    return true;
}

// Tries to write out an element x of the order whose embeddings are l-th roots of prod x_j^(N_j)
// at every place. It takes |root| and arg root at each place from logarithm tables and balances
// the sizes with the known units. It then solves for x on order_basis for each choice of sign at
// real places and l-th root of unity at complex places. The first integral x with |N(x)| = N(I)
// that lies in every p_t^(w_t) is kept. On success out gets exponents w, the element and its logs
// at E.precision; otherwise the result is false. candidate is taken by value so its N can be
// shifted.
bool relation_from_lth_power(const Poly<Rational>& f, const NumberField& K, const FieldEmbeddings& E,
                             const BasisList& order_basis, std::vector<BaseIdeal>& base,
                             const std::vector<Relation>& rels, const RelationLattice& L, const RootsOfUnity& roots,
                             LthPowerCandidate candidate, uint64_t l, Relation& out) {
    const std::size_t n = order_basis.size(), k = base.size(), m = rels.size() + 1;
    const std::size_t places = E.r1 + E.r2, rank = places - 1;
    const mpz_class ell(static_cast<unsigned long>(l));
    std::vector<mpz_class>& N = candidate.N;
    const std::vector<mpz_class>& w = candidate.w;
    mpz_class ideal_norm = 1;
    // N(I) = prod (p_t^f_t)^(w_t), built by repeated multiplication; a valuation above
    // kMaxRootValuation gives up instead. E.g. w_t = 2 at an ideal with p = 5, f = 1 gives a
    // factor 25.
    for (std::size_t t = 0; t < k; ++t) {
        if (w[t] > kMaxRootValuation) return false;
        mpz_class pf;
        mpz_pow_ui(pf.get_mpz_t(), base[t].p.get_mpz_t(), base[t].f);
        for (unsigned long u = 0; u < w[t].get_ui(); ++u) ideal_norm *= pf;
    }

    // Logarithms and arguments of the elements at a precision that carries
    // the exponents' length, taken again when the unit reduction lengthens them.
    const auto working_precision = [&](std::size_t root_bits) {
        // Starts from E.precision and adds the bit length of the largest |N_j|, the bits asked for
        // the root, 64 guard bits and about log2 m, so that a sum of m logarithms scaled by the
        // N_j still keeps E.precision bits.
        std::size_t bits = 0;
        for (const auto& x : N) bits = std::max<std::size_t>(bits, mpz_sizeinbase(x.get_mpz_t(), 2));
        return E.precision + bits + root_bits + 64 + static_cast<std::size_t>(std::log2(double(m)) + 1);
    };
    std::size_t P2 = 0;
    std::unique_ptr<FieldEmbeddings> E2;
    std::vector<std::vector<BigFloat>> logs(m), args(m);
    const auto take_tables = [&](std::size_t root_bits) {
        P2 = working_precision(root_bits);
        E2 = std::make_unique<FieldEmbeddings>(field_embeddings(f, n, P2));
        // Element j is relation j for j < m - 1 and the root-of-unity generator last; each place
        // stores log|x| = log(re² + im²) / 2 and arg x from atan2.
        for (std::size_t j = 0; j < m; ++j) {
            const FieldCoordinates& x = j + 1 < m ? rels[j].element : roots.generator;
            logs[j].clear();
            args[j].clear();
            for (std::size_t p = 0; p < places; ++p) {
                auto [re, im] = embed_element(*E2, p, x);
                logs[j].push_back(log(re * re + im * im) / BigFloat(2L, P2));
                BigFloat a(0L, P2);
                mpfr_atan2(a.get(), im.get(), re.get(), MPFR_RNDN);
                args[j].push_back(std::move(a));
            }
        }
    };
    take_tables(0);
    // Σ N_j · table[j][p] / l: the log size or the argument of the root at place p, before any
    // root-of-unity choice.
    const auto sum_over = [&](const std::vector<std::vector<BigFloat>>& table, std::size_t p) {
        BigFloat t(0L, P2);
        for (std::size_t j = 0; j < m; ++j) {
            if (N[j] != 0) t += BigFloat(Rational(N[j]), P2) * table[j][p];
        }
        return t / BigFloat(Rational(ell), P2);
    };
    // The units found bring the sizes towards log N(I) / n at every place.
    if (rank > 0 && L.unit_logs.size() == rank) {
        const BigFloat mean = log(BigFloat(Rational(ideal_norm), P2)) / BigFloat(static_cast<long>(n), P2);
        // Solves Σ_u y_u · unit_logs[u][p] = target_p over the first rank places, the last place
        // following from the others. Each y_u is rounded to z_u, and N loses
        // l·z_u·unit_exponents[u], which divides the root by unit_u^(z_u).
        std::vector<std::vector<BigFloat>> a(rank, std::vector<BigFloat>(rank, BigFloat(0L, P2)));
        std::vector<BigFloat> b;
        for (std::size_t p = 0; p < rank; ++p) {
            for (std::size_t u = 0; u < rank; ++u) {
                a[p][u] = L.unit_logs[u][p];
                a[p][u].set_precision(P2);
            }
            // unit_logs carry 2 log|.| at the complex places
            BigFloat target = sum_over(logs, p) - mean;
            if (p >= E.r1) target *= BigFloat(2L, P2);
            b.push_back(std::move(target));
        }
        const std::vector<BigFloat> y = solve_real_system(std::move(a), std::move(b));
        bool moved = false;
        for (std::size_t u = 0; u < rank; ++u) {
            // A non-finite coefficient, as a singular system gives, ends the search.
            if (!y[u].is_finite()) return false;
            mpz_class z;
            mpfr_get_z(z.get_mpz_t(), y[u].get(), MPFR_RNDN);
            if (z == 0) continue;
            moved = true;
            for (std::size_t j = 0; j < L.unit_exponents[u].size(); ++j) N[j] -= ell * z * L.unit_exponents[u][j];
        }
        // The shifted N may have longer entries, so the tables are retaken when the precision they
        // need has grown.
        if (moved && working_precision(0) > P2) take_tables(0);
    }
    std::vector<BigFloat> size(places, BigFloat(0L, P2)), angle(places, BigFloat(0L, P2));
    double largest = 0;
    // largest is the biggest log2 |root| over the places, because size holds natural logarithms.
    for (std::size_t p = 0; p < places; ++p) {
        size[p] = sum_over(logs, p);
        angle[p] = sum_over(args, p);
        largest = std::max(largest, size[p].to_double() / std::log(2.0));
    }
    // Both caps measure largest in bits, and coordinates need about n times that. E.g. n = 3,
    // largest = 1000 and E.precision = 200 need 200 + 3·1064 = 3392 bits, under 65536. The negated
    // < also rejects a NaN.
    if (!(largest < static_cast<double>(kMaxRootPrecision / n)) ||
        E.precision + n * (static_cast<std::size_t>(std::max(largest, 0.0)) + 64) > kMaxRootPrecision) {
        return false;
    }
    if (largest > 0) {
        // coordinates as long as the largest conjugate need that many more bits
        take_tables(static_cast<std::size_t>(largest) + 1);
        for (std::size_t p = 0; p < places; ++p) {
            size[p] = sum_over(logs, p);
            angle[p] = sum_over(args, p);
        }
    }
    // From here on size holds |root| itself, not its logarithm.
    for (auto& x : size) x = exp(x);

    // Choices are 2^(r1 - 1) signs times l^r2 roots of unity, the first real place keeping its
    // sign; the cap is tested before each factor l. E.g. r1 = 2, r2 = 1, l = 3 gives 6.
    uint64_t choices = 1;
    for (std::size_t p = 1; p < E.r1; ++p) choices *= 2;
    for (std::size_t p = E.r1; p < places; ++p) {
        if (choices > kMaxRootChoices / l) return false;
        choices *= l;
    }
    // One real row per real place, and a real and an imaginary row per complex place, giving a
    // square system in the n coordinates.
    std::vector<std::vector<BigFloat>> basis_rows;
    for (std::size_t p = 0; p < places; ++p) {
        std::vector<BigFloat> row_re, row_im;
        for (std::size_t i = 0; i < n; ++i) {
            auto [re, im] = embed_element(*E2, p, order_basis[i]);
            row_re.push_back(re);
            row_im.push_back(im);
        }
        basis_rows.push_back(std::move(row_re));
        if (p >= E.r1) basis_rows.push_back(std::move(row_im));
    }
    const BigFloat two_pi_over_l = BigFloat::pi(P2) * BigFloat(2L, P2) / BigFloat(Rational(ell), P2);
    const BigFloat tolerance(std::ldexp(1.0, -20), P2);
    // choice is read in mixed radix: one bit per real place after the first, then one base-l digit
    // k per complex place that adds 2πk/l to the angle. E.g. with r1 = 2, r2 = 1, l = 3, choice 5
    // flips place 1 and uses k = 2.
    for (uint64_t choice = 0; choice < choices; ++choice) {
        check_wall_clock_limit(n * n * 8);
        uint64_t rest = choice;
        std::vector<BigFloat> target;
        for (std::size_t p = 0; p < places; ++p) {
            if (p < E.r1) {
                const bool flip = p > 0 && (rest & 1);
                if (p > 0) rest >>= 1;
                target.push_back(flip ? -size[p] : size[p]);
                continue;
            }
            const BigFloat t = angle[p] + two_pi_over_l * BigFloat(static_cast<long>(rest % l), P2);
            rest /= l;
            target.push_back(size[p] * cos(t));
            target.push_back(size[p] * sin(t));
        }
        const std::vector<BigFloat> c = solve_real_system(basis_rows, std::move(target));
        FieldCoordinates x = K.zero();
        bool integral = true;
        // Each coordinate must round to an integer within 2^-20, and x is built from the rounded
        // values.
        for (std::size_t i = 0; i < n && integral; ++i) {
            if (!c[i].is_finite()) {
                integral = false;
                break;
            }
            mpz_class z;
            mpfr_get_z(z.get_mpz_t(), c[i].get(), MPFR_RNDN);
            integral = abs(c[i] - BigFloat(Rational(z), P2)) <= tolerance;
            if (integral && z != 0) x = K.add(x, K.scale(order_basis[i], Rational(z)));
        }
        // The norm test compares |numerator of N(x)| with N(I); after it, x must lie in p_t^(w_t)
        // for each t with w_t > 0.
        if (!integral || abs(K.norm(x).numerator()) != ideal_norm) continue;
        bool inside = true;
        for (std::size_t t = 0; t < k && inside; ++t) {
            if (w[t] > 0) inside = in_ideal_power(K, base[t], w[t].get_ui(), x, order_basis);
        }
        if (!inside) continue;
        out.exponents.assign(w.begin(), w.end());
        // Its smallest conjugates come out of coordinates as long as the
        // largest one: a precision that carries the cancellation between.
        const FieldEmbeddings E3 = field_embeddings(f, n, E.precision + n * (static_cast<std::size_t>(largest) + 64));
        out.logs = log_embedding(E3, x);
        for (auto& y : out.logs) y.set_precision(E.precision);
        out.element = std::move(x);
        return true;
    }
    return false;
}

}  // namespace tovalix::class_group_detail
