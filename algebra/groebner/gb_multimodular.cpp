#include "algebra/groebner/gb_multimodular.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <future>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "algebra/groebner/buchberger.h"
#include "algebra/groebner/f4.h"
#include "algebra/groebner/f4_modp.h"
#include "algebra/groebner/f5.h"
#include "algebra/groebner/gb_fglm.h"
#include "algebra/groebner/gb_homogenize.h"
#include "algebra/groebner/gb_convert.h"
#include "algebra/groebner/gb_modp.h"
#include "algebra/groebner/gb_run.h"
#include "base/chinese_remainder.h"
#include "base/deadline.h"
#include "base/error.h"
#include "base/thread_pool.h"
#include "poly/poly_arith.h"
#include "numbertheory/primes.h"

namespace tovalix {

namespace {

// Enough 62-bit primes for coefficients of some 60000 bits in numerator and
// denominator; far beyond what any input finishes with in reasonable time,
// so the limit only ends runs whose lifts never pass the check.
constexpr std::size_t kMaxPrimes = 2048;

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point t0) {
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// Images computed side by side: the images of one run are independent, and
// computing them is most of a run once the check over Q is fast.  Two at a
// time: the lift may pass after any of them, and on a busy machine an image
// computed in vain costs as much as the time won by computing it beside
// another (katsura-8 takes ten images, and four at a time computed twelve).
constexpr std::size_t kImagesAtOnce = 2;

// The least common multiple of the coefficients' denominators.
mpz_class coefficient_denominators(const std::vector<Poly<Rational>>& polys) {
    mpz_class d = 1;
    for (const auto& g : polys) {
        for (const auto& t : g.terms) mpz_lcm(d.get_mpz_t(), d.get_mpz_t(), t.coefficient.denominator().get_mpz_t());
    }
    return d;
}

std::vector<Poly<ModularIntRT>> images_mod_prime(const std::vector<Poly<Rational>>& polys, const ModularRing& F) {
    std::vector<Poly<ModularIntRT>> images;
    images.reserve(polys.size());
    for (const auto& g : polys) images.push_back(polynomial_mod_p(g, F));
    return images;
}

// The images `image_of(F)` over the next primes from `index` on that divide
// no denominator (the others count as skipped), up to kImagesAtOnce of them,
// on the worker pool (one at a time when called from a worker, whose nested
// jobs would run one after another anyway).  In prime order.
template <typename Image, typename ImageOf>
std::vector<std::pair<ModularRing, Image>> next_images(std::size_t& index, const mpz_class& denominators,
                                                       ModularStatistics& stats, const ImageOf& image_of) {
    check_wall_clock_limit();
    const std::size_t width = ThreadPool::on_any_worker() ? 1 : kImagesAtOnce;
    std::vector<ModularRing> fields;
    while (fields.size() < width && index < kMaxPrimes) {
        const uint64_t p = word_prime(index++);
        if (mpz_divisible_ui_p(denominators.get_mpz_t(), p)) {
            ++stats.skipped;
            continue;
        }
        fields.push_back(ModularRing::of_known_prime(p));
    }
    const auto t0 = Clock::now();
    ThreadPool& pool = ThreadPool::instance();
    std::vector<std::future<Image>> jobs;
    jobs.reserve(fields.size());
    for (const ModularRing& F : fields) jobs.push_back(pool.submit([&image_of, F] { return image_of(F); }));
    std::vector<std::pair<ModularRing, Image>> out;
    out.reserve(fields.size());
    // every job is waited for before an exception leaves: they refer to this frame
    std::exception_ptr failure;
    for (std::size_t k = 0; k < jobs.size(); ++k) {
        try {
            Image image = pool.wait(jobs[k]);
            out.emplace_back(fields[k], std::move(image));
        } catch (...) {
            if (!failure) failure = std::current_exception();
        }
    }
    if (failure) std::rethrow_exception(failure);
    stats.seconds_images += seconds_since(t0);
    stats.images += out.size();
    return out;
}

// The leading monomials of a reduced basis, as a key of its group.
std::string shape_of(const std::vector<Poly<ModularIntRT>>& basis) {
    std::string key;
    for (const auto& g : basis) {
        const Monomial m = leading_monomial(g);
        for (std::size_t i = 0; i < m.count(); ++i) key += std::to_string(m.data()[i]) + ",";
        key += ";";
    }
    return key;
}

// The Chinese-remainder lift of the images of one group: per element, the
// union of the images' monomials (ascending lex, as Poly stores terms) with
// the residue modulo M of each coefficient in [0, M).
struct Lift {
    std::vector<std::vector<Monomial>> monomials;
    std::vector<std::vector<mpz_class>> residues;
    mpz_class M = 1;
    std::size_t primes = 0;
    // Where reconstruction last failed, to fail fast while too few primes are in.
    std::size_t hard_element = 0;

    void add(const std::vector<Poly<ModularIntRT>>& image, uint64_t p) {
        const ModularRing F = ModularRing::of_known_prime(p);
        if (monomials.empty()) {
            monomials.resize(image.size());
            residues.resize(image.size());
        }
        const uint64_t m_inv = inverse_mod_prime(M, F);
        for (std::size_t k = 0; k < image.size(); ++k) {
            std::vector<Monomial> mons;
            std::vector<mpz_class> res;
            const auto& terms = image[k].terms;
            std::size_t i = 0, j = 0;
            const std::size_t n_old = monomials[k].size();
            mons.reserve(std::max(n_old, terms.size()));
            res.reserve(mons.capacity());
            while (i < n_old || j < terms.size()) {
                const int c = i == n_old ? 1 : j == terms.size() ? -1 : lex_compare(monomials[k][i], terms[j].monomial);
                mpz_class x = 0;
                uint64_t r = 0;
                if (c <= 0) {
                    x = std::move(residues[k][i]);
                    mons.push_back(std::move(monomials[k][i]));
                    ++i;
                } else {
                    mons.push_back(terms[j].monomial);
                }
                if (c >= 0) {
                    r = static_cast<uint64_t>(terms[j].coefficient.value);
                    ++j;
                }
                crt_extend(x, M, m_inv, r, F);
                res.push_back(std::move(x));
            }
            monomials[k] = std::move(mons);
            residues[k] = std::move(res);
        }
        M *= p;
        ++primes;
    }

    // The rational basis, when every coefficient reconstructs.  The
    // coefficients of one element share much of their denominator: each is
    // reconstructed times the denominators found before it, so that once the
    // common denominator is known the rest are integers, which need half the
    // primes of a fraction.  An integer is taken when it is below M / 2^64:
    // a residue that only looks small passes that by chance 2^-63, and the
    // lift is checked on the next image and over Q in any case.
    bool reconstruct(const std::vector<std::string>& vars, MonomialOrderKind order, std::vector<Poly<Rational>>& out) {
        if (hard_element < residues.size()) {
            Poly<Rational> f;
            if (!reconstruct_element(hard_element, vars, order, f)) return false;
        }
        out.clear();
        for (std::size_t k = 0; k < residues.size(); ++k) {
            Poly<Rational> f;
            if (!reconstruct_element(k, vars, order, f)) {
                hard_element = k;
                return false;
            }
            out.push_back(std::move(f));
        }
        return true;
    }

    bool reconstruct_element(std::size_t k, const std::vector<std::string>& vars, MonomialOrderKind order,
                             Poly<Rational>& f) const {
        f.variables = vars;
        f.order_kind = order;
        f.terms.reserve(residues[k].size());
        mpz_class den = 1, y, half, small;
        mpz_fdiv_q_2exp(half.get_mpz_t(), M.get_mpz_t(), 1);
        mpz_fdiv_q_2exp(small.get_mpz_t(), M.get_mpz_t(), 64);
        // from the greatest monomial under lex down (terms are stored ascending)
        for (std::size_t t = residues[k].size(); t-- > 0;) {
            y = residues[k][t] * den;
            mpz_fdiv_r(y.get_mpz_t(), y.get_mpz_t(), M.get_mpz_t());
            if (y > half) y -= M;
            mpq_class q;
            if (den != 1 && abs(y) < small) {
                q = mpq_class(y, den);
                q.canonicalize();
            } else {
                if (!rational_reconstruction(y, M, q)) return false;
                den *= q.get_den();
                q /= mpq_class(den / q.get_den());
            }
            if (sgn(q) == 0) continue;
            f.terms.push_back(PolyTerm<Rational>{monomials[k][t], Rational(q.get_num(), q.get_den())});
        }
        std::reverse(f.terms.begin(), f.terms.end());
        return true;
    }
};

struct Group {
    Lift lift;
    std::vector<Poly<Rational>> candidate;  // the last reconstruction, when it succeeded
    bool has_candidate = false;
};

// Whether the rational basis carried into GF(p) is the image.
bool reproduces(const std::vector<Poly<Rational>>& basis, const std::vector<Poly<ModularIntRT>>& image,
                const ModularRing& F) {
    if (basis.size() != image.size()) return false;
    for (std::size_t k = 0; k < basis.size(); ++k) {
        for (const auto& t : basis[k].terms) {
            if (mpz_divisible_ui_p(t.coefficient.denominator().get_mpz_t(), F.modulus())) return false;
        }
        const Poly<ModularIntRT> r = polynomial_mod_p(basis[k], F);
        if (r.terms.size() != image[k].terms.size()) return false;
        for (std::size_t t = 0; t < r.terms.size(); ++t) {
            if (!(r.terms[t].monomial == image[k].terms[t].monomial) ||
                r.terms[t].coefficient.value != image[k].terms[t].coefficient.value) {
                return false;
            }
        }
    }
    return true;
}

// The lifts of the images, one group per set of leading monomials.  Only a
// group holding most images is lifted: an unlucky prime's image has other
// leading monomials, and unlucky primes are few.
class LiftGroups {
public:
    LiftGroups(const std::vector<std::string>& vars, MonomialOrderKind order, ModularStatistics& stats)
        : vars_(vars), order_(order), stats_(stats) {}

    // Files a good image.  Its group, when the group's candidate reproduces
    // the image and the group holds most images: the candidate is then ready
    // for the check over Q.
    Group* ready(const std::vector<Poly<ModularIntRT>>& image, const ModularRing& F) {
        ++good_images_;
        current_ = &groups_[shape_of(image)];
        const auto t0 = Clock::now();
        const bool stable = current_->has_candidate && reproduces(current_->candidate, image, F);
        stats_.seconds_lifting += seconds_since(t0);
        const bool majority = 2 * (current_->lift.primes + 1) > good_images_;
        return stable && majority ? current_ : nullptr;
    }

    // Adds the image last filed to its group's lift, and reconstructs the
    // group's candidate once the group holds most images.
    void extend(const std::vector<Poly<ModularIntRT>>& image, const ModularRing& F) {
        const auto t0 = Clock::now();
        current_->lift.add(image, F.modulus());
        if (2 * current_->lift.primes > good_images_) {
            current_->has_candidate = current_->lift.reconstruct(vars_, order_, current_->candidate);
        }
        stats_.seconds_lifting += seconds_since(t0);
    }

    std::size_t good_images() const noexcept { return good_images_; }

private:
    const std::vector<std::string>& vars_;
    MonomialOrderKind order_;
    ModularStatistics& stats_;
    std::map<std::string, Group> groups_;
    Group* current_ = nullptr;
    std::size_t good_images_ = 0;
};

// The check over Q: every critical pair the criteria leave and every
// generator reduce to zero, uncapped.
bool verified(const std::vector<Poly<Rational>>& basis, const std::vector<Poly<Rational>>& generators,
              MonomialOrderKind order) {
    const gb::MonomialLayout L = gb::layout_of(basis[0].variables, order);
    std::vector<gb::WorkPoly<mpz_class>> work;
    for (const auto& g : basis) work.push_back(gb::to_work(L, g));
    if (!gb::is_basis(L, gb::IntegerCoefficients{}, work)) return false;
    gb::GroebnerState<gb::IntegerCoefficients> st(L, {});
    for (auto& w : work) st.add_divisor(std::move(w));
    for (const auto& g : generators) {
        if (!st.normal_form(gb::to_work(L, g), true).is_zero()) return false;
    }
    return true;
}

// The proof that a lift is the basis of the generators' ideal I, and not of a
// larger ideal J.  By the time it is asked, the lift G is a Groebner basis of
// J = <G> and every generator reduces to zero by it, so I is inside J, and
// the leading monomials S of G are those of the reduced basis of I_p, the
// generators' image modulo a prime p that divides none of their
// denominators.
//  - Generators homogeneous by themselves: in every degree d, the integral
//    elements of I_d reduce modulo p into (I_p)_d with the same dimension,
//    so HF(R/I_p) >= HF(R/I) >= HF(R/J) = HF(R/<S>) = HF(R/I_p): J and I
//    have the same Hilbert function, and I = J.
//  - Degrevlex: with the generators' homogenisations F^h (a new last
//    variable h), the same count gives HF(<F^h>) <= HF(<F_p^h>); when the
//    reduced basis of <F_p^h> has the leading monomials S (no h in any), that
//    is HF of J^h, which contains <F^h> (the reductions of the generators are
//    standard representations), so <F^h> = J^h and I = J.
//  - Otherwise (the homogenised ideal has components at infinity, or another
//    order): every element of G reduces to zero by a degrevlex basis of I,
//    the dehomogenised basis of <F^h>, itself proven by the first case.
// An affine ideal may lose or gain leading monomials modulo p in ways the
// first count does not see (x*y - 1, x - p is the unit ideal modulo p), which
// is why the two affine cases need their own argument.
class IdealEquality {
public:
    IdealEquality(const std::vector<Poly<Rational>>& generators, MonomialOrderKind order)
        : generators_(generators), order_(order), homogeneous_(gb::all_homogeneous(generators)) {}

    // `image` is the reduced basis modulo p whose leading monomials the lift
    // has.
    bool holds(const std::vector<Poly<Rational>>& lift, const std::vector<Poly<ModularIntRT>>& image,
               const ModularRing& F) {
        // the count below needs the image to be the basis modulo p, which the
        // images' engine leaves unchecked
        if (homogeneous_) return is_basis_modp(image);
        const uint64_t p = F.modulus();
        // A prime may spoil the homogenised image by chance: twice is taken
        // as components at infinity.
        if (order_ == DegRevLex && homogenization_failures_ < 2) {
            if (homogenization_matches(lift, p)) return true;
            ++homogenization_failures_;
        }
        return reduces_by_affine_basis(lift);
    }

private:
    bool homogenization_matches(const std::vector<Poly<Rational>>& lift, uint64_t p) const {
        const ModularRing F = ModularRing::of_known_prime(p);
        std::vector<Poly<ModularIntRT>> images;
        for (const auto& g : gb::homogenized_generators(generators_, DegRevLex)) images.push_back(polynomial_mod_p(g, F));
        const GroebnerResultTmpl<ModularIntRT> r = groebner_basis_modp_ex(std::move(images));
        if (!r.complete || r.basis.size() != lift.size()) return false;
        const std::size_t n = generators_[0].variables.size();
        std::vector<std::string> leads, expected;
        for (const auto& g : r.basis) {
            const Monomial m = leading_monomial(g);
            if (m.exponent_or_zero(n) != 0) return false;
            std::string key;
            for (std::size_t i = 0; i < n; ++i) key += std::to_string(m.exponent_or_zero(i)) + ",";
            leads.push_back(std::move(key));
        }
        for (const auto& g : lift) {
            const Monomial m = leading_monomial(g);
            std::string key;
            for (std::size_t i = 0; i < n; ++i) key += std::to_string(m.exponent_or_zero(i)) + ",";
            expected.push_back(std::move(key));
        }
        std::sort(leads.begin(), leads.end());
        std::sort(expected.begin(), expected.end());
        return leads == expected;
    }

    bool reduces_by_affine_basis(const std::vector<Poly<Rational>>& lift) {
        if (!affine_known_) {
            affine_known_ = true;
            GroebnerResultTmpl<Rational> h =
                groebner_basis_modular(gb::homogenized_generators(generators_, DegRevLex), DegRevLex);
            if (!h.complete) return false;
            for (const auto& g : h.basis) {
                Poly<Rational> d = gb::dehomogenized(g, generators_[0].variables, DegRevLex);
                if (!d.is_zero()) affine_.push_back(std::move(d));
            }
        }
        if (affine_.empty()) return false;
        const gb::MonomialLayout L = gb::layout_of(generators_[0].variables, DegRevLex);
        gb::GroebnerState<gb::IntegerCoefficients> st(L, {});
        for (const auto& d : affine_) st.add_divisor(gb::to_work(L, d));
        for (const auto& g : lift) {
            if (!st.normal_form(gb::to_work(L, g), true).is_zero()) return false;
        }
        return true;
    }

    const std::vector<Poly<Rational>>& generators_;
    MonomialOrderKind order_;
    bool homogeneous_;
    int homogenization_failures_ = 0;
    bool affine_known_ = false;
    std::vector<Poly<Rational>> affine_;  // a degrevlex basis of the generators' ideal
};

// The reduced basis over Q of a lift that passed the check, with the
// primes it took.
GroebnerResultTmpl<Rational> result_of_lift(const Group& group, const std::vector<std::string>& vars,
                                             MonomialOrderKind order, ModularStatistics& stats,
                                             std::size_t good_images) {
    stats.primes_used = group.lift.primes;
    stats.unlucky = good_images - 1 - group.lift.primes;
    GroebnerResultTmpl<Rational> done;
    gb::MonomialLayout L = gb::layout_of(vars, order);
    std::vector<gb::WorkPoly<mpz_class>> work;
    for (const auto& g : group.candidate) work.push_back(gb::to_work(L, g));
    done.basis = gb::stored_basis<Rational>(L, {}, std::move(work), vars, order);
    return done;
}

}  // namespace

bool rational_reconstruction(const mpz_class& x, const mpz_class& M, mpq_class& out) {
    mpz_class bound;
    mpz_fdiv_q_2exp(bound.get_mpz_t(), M.get_mpz_t(), 1);
    mpz_sqrt(bound.get_mpz_t(), bound.get_mpz_t());
    mpz_class y;
    mpz_fdiv_r(y.get_mpz_t(), x.get_mpz_t(), M.get_mpz_t());
    // small integers of either sign, the common case
    if (y <= bound) {
        out = y;
        return true;
    }
    mpz_class neg = M - y;
    if (neg <= bound) {
        out = -neg;
        return true;
    }
    mpz_class r0 = M, r1 = y, s0 = 0, s1 = 1, q, t;
    while (r1 > bound) {
        mpz_fdiv_qr(q.get_mpz_t(), t.get_mpz_t(), r0.get_mpz_t(), r1.get_mpz_t());
        r0.swap(r1);
        r1.swap(t);
        t = s0 - q * s1;
        s0.swap(s1);
        s1.swap(t);
    }
    if (sgn(s1) == 0 || abs(s1) > bound) return false;
    mpz_class g;
    mpz_gcd(g.get_mpz_t(), r1.get_mpz_t(), s1.get_mpz_t());
    if (g != 1) return false;
    if (sgn(s1) < 0) {
        s1 = -s1;
        r1 = -r1;
    }
    out = mpq_class(r1, s1);
    return true;
}

GroebnerResultTmpl<Rational> groebner_basis_modular(std::vector<Poly<Rational>> generators, int order_kind,
                                                    ModularStatistics* statistics) {
    ModularStatistics local;
    ModularStatistics& stats = statistics ? *statistics : local;
    GroebnerResultTmpl<Rational> result;
    std::erase_if(generators, [](const Poly<Rational>& p) { return p.is_zero(); });
    if (generators.empty()) {
        result.basis = {Poly<Rational>(Rational(0), std::vector<std::string>{"x"})};
        return result;
    }
    for (std::size_t k = 1; k < generators.size(); ++k) Poly<Rational>::require_same_variables(generators[0], generators[k]);
    if (order_kind >= 0) {
        for (auto& g : generators) g.order_kind = static_cast<MonomialOrderKind>(order_kind);
    }
    const MonomialOrderKind order = generators[0].order_kind;
    gb::layout_of(generators[0].variables, order);  // a global order, or Error
    const std::vector<std::string> vars = generators[0].variables;
    for (auto& g : generators) {
        if (!leading_coefficient(g).is_one()) g = make_monic(g);
    }
    const mpz_class denominators = coefficient_denominators(generators);

    LiftGroups groups(vars, order, stats);
    IdealEquality same_ideal(generators, order);
    const auto image_of = [&](const ModularRing& F) {
        // a lift is proven over Q, so the images need no check of their own
        return order == Lex ? groebner_basis_modp_ex(images_mod_prime(generators, F))
                            : f4_modp(images_mod_prime(generators, F), false);
    };
    for (std::size_t index = 0; index < kMaxPrimes;) {
        for (auto& [F, image] : next_images<GroebnerResultTmpl<ModularIntRT>>(index, denominators, stats, image_of)) {
            if (!image.complete) {
                ++stats.skipped;
                continue;
            }
            if (Group* group = groups.ready(image.basis, F)) {
                const auto t0 = Clock::now();
                ++stats.verifications;
                const bool ok =
                    verified(group->candidate, generators, order) && same_ideal.holds(group->candidate, image.basis, F);
                stats.seconds_verification += seconds_since(t0);
                if (ok) {
                    GroebnerResultTmpl<Rational> done = result_of_lift(*group, vars, order, stats, groups.good_images());
                    done.message = "modular Groebner basis — " + std::to_string(stats.primes_used) + " primes used";
                    if (stats.unlucky > 0) {
                        done.message += " (" + std::to_string(stats.unlucky) + " unlucky primes discarded)";
                    }
                    return done;
                }
                group->has_candidate = false;  // a wrong lift: keep lifting
            }
            groups.extend(image.basis, F);
        }
    }
    GroebnerResultTmpl<Rational> fallback = buchberger<Rational>(std::move(generators));
    fallback.message = "modular Groebner basis: no lift passed the check within " + std::to_string(kMaxPrimes) +
                       " primes; " + fallback.message;
    return fallback;
}

namespace {

std::vector<Monomial> lex_image_leads(const std::vector<Poly<ModularIntRT>>& basis) {
    std::vector<Monomial> out;
    out.reserve(basis.size());
    for (const auto& g : basis) out.push_back(leading_monomial(g));
    return out;
}

GroebnerResultTmpl<Rational> lex_route_not_applicable(const std::string& why) {
    return declined_groebner_result<Rational>("lex by FGLM: " + why);
}

}  // namespace

GroebnerResultTmpl<Rational> groebner_basis_lex_fglm(std::vector<Poly<Rational>> generators,
                                                     ModularStatistics* statistics, const LexDirectRoad& direct) {
    ModularStatistics local;
    ModularStatistics& stats = statistics ? *statistics : local;
    std::erase_if(generators, [](const Poly<Rational>& p) { return p.is_zero(); });
    if (generators.empty()) {
        GroebnerResultTmpl<Rational> zero;
        zero.basis = {Poly<Rational>(Rational(0), std::vector<std::string>{"x"})};
        return zero;
    }
    for (std::size_t k = 1; k < generators.size(); ++k) Poly<Rational>::require_same_variables(generators[0], generators[k]);
    const std::vector<std::string> vars = generators[0].variables;
    const std::size_t n = vars.size();
    for (auto& g : generators) {
        g.order_kind = Lex;
        if (!leading_coefficient(g).is_one()) g = make_monic(g);
    }

    auto t0 = Clock::now();
    std::vector<Poly<Rational>> graded = generators;
    for (auto& g : graded) g.order_kind = DegRevLex;
    // the engine the dispatcher takes for a degree order of this size
    GroebnerResultTmpl<Rational> drl =
        n >= kModularDegreeOrderVariables ? groebner_basis_modular(graded, DegRevLex) : groebner_basis_f5(graded);
    if (!drl.complete) drl = f4<Rational>(std::move(graded));
    stats.seconds_degree_order += seconds_since(t0);
    if (!drl.complete) return lex_route_not_applicable("the degrevlex basis is incomplete: " + drl.message);
    std::vector<Monomial> drl_leads;
    for (const auto& g : drl.basis) drl_leads.push_back(leading_monomial(g));
    // the lift needs two images at least, computed kImagesAtOnce at a time
    const std::optional<FglmChoice> choice =
        fglm_choice(drl_leads, n, 2, ThreadPool::on_any_worker() ? 1 : kImagesAtOnce);
    if (!choice) return lex_route_not_applicable("the ideal is not zero-dimensional, or its quotient is too large");
    if (!choice->fits) return lex_route_not_applicable("FGLM's tables would pass the memory budget");
    const std::optional<std::size_t> dimension = choice->dimension;
    if (*dimension == 0) {
        GroebnerResultTmpl<Rational> unit;
        unit.basis = {Poly<Rational>(Rational(1), vars)};
        unit.basis[0].order_kind = Lex;
        unit.message = "lex by FGLM: the unit ideal";
        return unit;
    }

    if (choice->direct_first_ns > 0 && direct) {
        // A large quotient: the direct run often ends long before the tables
        // would be filled (binomial systems), and is given up after half the
        // conversions' least time.
        std::optional<GroebnerResultTmpl<Rational>> first =
            within_wall_clock_trial(choice->direct_first_ns, [&] { return direct(generators); });
        if (first && first->complete) return std::move(*first);
    }

    const mpz_class denominators = coefficient_denominators(drl.basis);
    LiftGroups groups(vars, Lex, stats);
    const auto image_of = [&](const ModularRing& F) { return fglm_to_lex(images_mod_prime(drl.basis, F)); };
    using LexImage = std::optional<std::vector<Poly<ModularIntRT>>>;
    for (std::size_t index = 0; index < kMaxPrimes;) {
        std::vector<std::pair<ModularRing, LexImage>> images;
        try {
            images = next_images<LexImage>(index, denominators, stats, image_of);
        } catch (const Error& e) {
            if (e.named_code() != ErrorCode::kResourceLimit) throw;
            return lex_route_not_applicable("FGLM's tables outgrew the memory budget");
        }
        for (auto& [F, lex] : images) {
            // The degrevlex basis carried into GF(p) may fail to be a basis
            // there (p divides a coefficient of some reduction to zero); its
            // conversion then has another number of standard monomials.
            if (!lex || standard_monomial_count(lex_image_leads(*lex), n, *dimension) != dimension) {
                ++stats.skipped;
                continue;
            }
            if (Group* group = groups.ready(*lex, F)) {
                const auto t1 = Clock::now();
                ++stats.verifications;
                // The candidate's leading monomials are those of the images, so it
                // has `dimension` standard monomials.
                const bool ok = verified(group->candidate, generators, Lex);
                stats.seconds_verification += seconds_since(t1);
                if (ok) {
                    GroebnerResultTmpl<Rational> done = result_of_lift(*group, vars, Lex, stats, groups.good_images());
                    done.pairs_processed = drl.pairs_processed;
                    done.message = "lex by FGLM over GF(p) — " + std::to_string(stats.primes_used) + " primes used";
                    return done;
                }
                group->has_candidate = false;
            }
            groups.extend(*lex, F);
        }
    }
    return lex_route_not_applicable("no lift passed the check within " + std::to_string(kMaxPrimes) + " primes");
}

}  // namespace tovalix
