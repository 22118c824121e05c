#include "algebra/groebner/gb_modp.h"

#include <algorithm>
#include <limits>

#include "algebra/groebner/buchberger.h"
#include "algebra/groebner/f4_modp.h"
#include "algebra/groebner/gb_fglm.h"
#include "algebra/groebner/gb_fglm_shape.h"
#include "base/deadline.h"
#include "base/error.h"
#include "base/random.h"
#include "numbertheory/primes.h"
#include "poly/poly_arith.h"

namespace tovalix {

namespace {

// FGLM from the degrevlex basis `r`, or the direct lex run when its table
// outgrows the memory budget after all.
GroebnerResultTmpl<ModularIntRT> fglm_or_direct(GroebnerResultTmpl<ModularIntRT> r,
                                                std::vector<Poly<ModularIntRT>> generators) {
    try {
        if (auto converted = fglm_to_lex(r.basis)) {
            r.basis = std::move(*converted);
            r.message += "F4 in degrevlex, then FGLM to lex";
            return r;
        }
    } catch (const Error& e) {
        if (e.named_code() != ErrorCode::kResourceLimit) throw;
    }
    return buchberger<ModularIntRT>(std::move(generators));
}

}  // namespace

ModularRing prime_field_of(const mpz_class& p) {
    static const mpz_class word_limit = mpz_class(1) << 63;
    if (p < 2 || p >= word_limit || !is_prime_u64_deterministic(p.get_ui())) {
        throw Error(ErrorCode::kDomainError, "modulus " + p.get_str() + " is not a prime" +
                                                 (p >= word_limit ? " below 2^63" : ""));
    }
    return ModularRing::of_known_prime(p.get_ui());
}

Poly<ModularIntRT> polynomial_mod_p(const Poly<Rational>& f, const ModularRing& field) {
    Poly<ModularIntRT> r;
    r.variables = f.variables;
    r.order_kind = f.order_kind;
    r.block_size = f.block_size;
    r.ring = field;
    const unsigned long p = field.modulus();
    r.terms.reserve(f.terms.size());
    for (const auto& t : f.terms) {
        const unsigned long d = mpz_fdiv_ui(t.coefficient.denominator().get_mpz_t(), p);
        if (d == 0) {
            throw Error(ErrorCode::kDomainError, "the coefficient " + t.coefficient.to_string() + " has no value modulo " +
                                                     std::to_string(p));
        }
        const unsigned long n = mpz_fdiv_ui(t.coefficient.numerator().get_mpz_t(), p);
        const uint64_t v = field.mul(n, field.inv(d));
        if (v == 0) continue;
        ModularIntRT c;
        c.value = static_cast<int64_t>(v);
        c.modulus = static_cast<int64_t>(p);
        r.terms.push_back(PolyTerm<ModularIntRT>{t.monomial, c});
    }
    return r;
}

GroebnerResultTmpl<ModularIntRT> groebner_basis_modp_ex(std::vector<Poly<ModularIntRT>> generators) {
    const bool lex = !generators.empty() && generators[0].order_kind == Lex;
    if (!lex || generators[0].variables.size() < 2) return f4_modp(std::move(generators));
    // Lex: the degrevlex basis by F4, then a change of order when the ideal is zero-dimensional.
    std::vector<Poly<ModularIntRT>> graded = generators;
    for (auto& g : graded) g.order_kind = DegRevLex;
    GroebnerResultTmpl<ModularIntRT> r = f4_modp(std::move(graded));
    if (!r.complete) return buchberger<ModularIntRT>(std::move(generators));
    std::vector<Monomial> leads;
    for (const auto& g : r.basis) leads.push_back(leading_monomial(g));
    const std::size_t n = generators[0].variables.size();
    // not zero-dimensional, or a quotient too large for a change of order: the direct lex run
    const std::optional<FglmChoice> choice = fglm_choice(leads, n);
    if (!choice) return buchberger<ModularIntRT>(std::move(generators));
    if (choice->fits && choice->direct_first_ns == 0) return fglm_or_direct(std::move(r), std::move(generators));
    const std::size_t D = choice->dimension;
    const double shape_least_ns = kShapeNanosecondsPerStep * fglm_shape_steps(D, n, D);
    // A large quotient: the direct run often ends long before a change of
    // order would (binomial systems), and is given up after half the least
    // time of the change of order at hand, FGLM's where its table fits the
    // budget, else that of the shape road.
    int64_t trial_ns = choice->direct_first_ns;
    if (!choice->fits) {
        trial_ns = shape_least_ns >= kFglmDirectFirstNanoseconds ? static_cast<int64_t>(shape_least_ns / 2) : 0;
    }
    if (trial_ns > 0) {
        std::optional<GroebnerResultTmpl<ModularIntRT>> direct =
            within_wall_clock_trial(trial_ns, [&] { return buchberger<ModularIntRT>(generators); });
        if (direct && direct->complete) return std::move(*direct);
    }
    // The shape road keeps to tables of some D words where FGLM's hold D^2.
    // Beside a table that fits it is taken while it costs no more than FGLM
    // is expected to, so that FGLM after a quotient found not to be in shape
    // position costs at most twice as much: binomial bases, whose
    // conversion runs at FGLM's least time, keep to FGLM.
    const bool binomial =
        std::all_of(r.basis.begin(), r.basis.end(), [](const auto& g) { return g.terms.size() <= 2; });
    const double max_steps = choice->fits ? fglm_estimated_nanoseconds(D, n, binomial) / kShapeNanosecondsPerStep
                                          : std::numeric_limits<double>::infinity();
    if (max_steps >= fglm_shape_steps(D, n, D)) {
        RandomSource random;
        if (auto shape = fglm_to_lex_shape(r.basis, D, random, max_steps)) {
            r.basis = std::move(*shape);
            r.message += "F4 in degrevlex, then the change of order in shape position";
            return r;
        }
    }
    if (choice->fits) return fglm_or_direct(std::move(r), std::move(generators));
    return buchberger<ModularIntRT>(std::move(generators));
}

std::vector<Poly<ModularIntRT>> groebner_basis_modp(std::vector<Poly<ModularIntRT>> generators) {
    GroebnerResultTmpl<ModularIntRT> r = groebner_basis_modp_ex(std::move(generators));
    if (!r.complete) throw Error(ErrorCode::kMaxPairsExceeded, "no Groebner basis over GF(p) within the limits: " + r.message);
    return std::move(r.basis);
}

}  // namespace tovalix
