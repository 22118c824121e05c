/*
 * Computes reduced Groebner bases over a number field Q(a) in two ways. The entry over Q takes the
 * variable standing for a out of the others and makes its minimal polynomial monic. It folds each
 * generator's powers of a into field elements keyed by the remaining exponents, runs a Buchberger
 * loop over the field's coefficient policy, and spreads the basis back over Q with a as the last
 * variable. The entry over K itself runs the generic buchberger and turns an incomplete run into
 * an error.
 */
#include "algebra/groebner/gb_number_field.h"

#include <algorithm>
#include <map>

#include "algebra/groebner/buchberger.h"
#include "algebra/groebner/gb_convert.h"
#include "algebra/groebner/gb_run.h"
#include "base/deadline.h"
#include "base/error.h"
#include "base/resource_limits.h"
#include "numberfield/number_field_element.h"

namespace tovalix {

namespace {

// Buchberger's loop of the engines over K on normalised inputs: the reduced
// basis, checked, greatest leading monomial first.
std::vector<gb::WorkPoly<NumberFieldElement>> run_number_field_engine(const gb::MonomialLayout& L,
                                                                      const gb::NumberFieldCoefficients& K,
                                                                      std::vector<gb::WorkPoly<NumberFieldElement>> inputs) {
    // seed must come first: it fills st.pairs, which the loop drains one pair per step until none
    // is left.
    gb::GroebnerState<gb::NumberFieldCoefficients> st(L, K);
    gb::seed(st, std::move(inputs));
    const std::size_t cap = ResourceLimits::global().max_groebner_pairs;
    std::size_t taken = 0;
    while (!st.pairs.empty()) {
        check_wall_clock_limit();
        // The count is raised before the test, so exactly cap pairs are reduced and the next one
        // throws; a cap of 0 throws before any reduction.
        if (++taken > cap) {
            throw Error(ErrorCode::kMaxPairsExceeded,
                        "Groebner basis over a number field: no basis within " + std::to_string(cap) + " pairs");
        }
        st.reduce_next_pair();
    }
    auto basis = st.reduced_basis();
    // The reduced basis is checked once more before it is returned, and a failed check is reported
    // as an internal error.
    if (!gb::is_basis(L, K, basis)) {
        throw Error(ErrorCode::kInternalError, "Groebner basis over a number field: verification failed");
    }
    gb::sort_stored(L, basis);
    return basis;
}

}  // namespace

std::vector<Poly<Rational>> groebner_basis_number_field(const std::vector<Poly<Rational>>& generators,
                                                        const Poly<Rational>& minimal_polynomial,
                                                        const std::string& alpha) {
    // Zero generators are dropped first, so an all-zero list gives [0 over "x"] before any
    // variable check.
    std::vector<Poly<Rational>> gens;
    for (const auto& g : generators) {
        if (!g.is_zero()) gens.push_back(g);
    }
    if (gens.empty()) return {Poly<Rational>(Rational(0), std::vector<std::string>{"x"})};
    for (std::size_t k = 1; k < gens.size(); ++k) Poly<Rational>::require_same_variables(gens[0], gens[k]);
    const std::vector<std::string>& all = gens[0].variables;
    const auto at = std::find(all.begin(), all.end(), alpha);
    if (at == all.end()) throw Error(ErrorCode::kInvalidArgument, "'" + alpha + "' is not among the variables");
    const std::size_t ia = static_cast<std::size_t>(at - all.begin());
    std::vector<std::string> vars;
    for (const auto& v : all) {
        if (v != alpha) vars.push_back(v);
    }
    // With alpha the only variable the layout still needs one, so "x" takes the place, and the
    // output lists "x" then alpha.
    if (vars.empty()) vars.push_back("x");

    // the minimal polynomial, monic, low degree first
    const auto ma = std::find(minimal_polynomial.variables.begin(), minimal_polynomial.variables.end(), alpha);
    std::vector<Rational> m;
    // Each term must be a power of alpha alone or a constant, and its coefficient lands at the
    // index of its degree; if alpha is absent from the polynomial's variables, only constants pass
    // and the degree check below rejects them.
    for (const auto& t : minimal_polynomial.terms) {
        const uint32_t e = t.monomial.total_degree();
        if (ma == minimal_polynomial.variables.end() ||
            t.monomial.exponent_or_zero(static_cast<std::size_t>(ma - minimal_polynomial.variables.begin())) != e) {
            if (e != 0) throw Error(ErrorCode::kInvalidArgument, "the minimal polynomial is no polynomial in " + alpha);
        }
        if (m.size() <= e) m.resize(e + 1);
        m[e] = t.coefficient;
    }
    while (!m.empty() && m.back().is_zero()) m.pop_back();
    if (m.size() < 2) throw Error(ErrorCode::kInvalidArgument, "the minimal polynomial has no positive degree");
    // Dividing by the leading coefficient: 2a^2 - 4 gives m = [-4, 0, 2] and the monic a^2 - 2.
    const Rational top = m.back();
    Poly<Rational> monic;
    monic.variables = {alpha};
    for (std::size_t e = 0; e < m.size(); ++e) {
        Monomial mono = Monomial::zeros(1);
        mono.set_exponent(0, static_cast<uint32_t>(e));
        monic.add_term(std::move(mono), m[e] / top);
    }
    const gb::NumberFieldCoefficients K{make_number_field(monic)};

    const MonomialOrderKind order = gens[0].order_kind;
    const gb::MonomialLayout L = gb::layout_of(vars, order);
    const std::size_t s = L.stride();
    std::vector<gb::WorkPoly<NumberFieldElement>> inputs;
    for (const auto& g : gens) {
        std::map<std::vector<uint32_t>, NumberFieldElement> terms;
        for (const auto& t : g.terms) {
            // Slot 0 is the total degree in the other variables only: for variables [x, a, y] (ia
            // = 1) the term x^2 a^3 y gives e = [3, 2, 1] and the field element coefficient times
            // a^3.
            std::vector<uint32_t> e(s, 0);
            for (std::size_t i = 0, j = 0; i < all.size(); ++i) {
                if (i == ia) continue;
                e[++j] = t.monomial.exponent_or_zero(i);
                e[0] += e[j];
            }
            std::vector<Rational> c(t.monomial.exponent_or_zero(ia) + 1);
            c.back() = t.coefficient;
            // Terms that differ only in their power of alpha share a key and are summed into one
            // field element.
            NumberFieldElement& acc = terms[e];
            acc = acc + NumberFieldElement(std::move(c), K.field);
        }
        std::vector<std::pair<std::vector<uint32_t>, NumberFieldElement>> sorted;
        for (auto& [e, c] : terms) {
            if (!c.is_zero()) sorted.emplace_back(e, std::move(c));
        }
        std::sort(sorted.begin(), sorted.end(),
                  [&](const auto& a, const auto& b) { return L.compare(a.first.data(), b.first.data()) > 0; });
        gb::WorkPoly<NumberFieldElement> w;
        for (auto& [e, c] : sorted) {
            w.exps.insert(w.exps.end(), e.begin(), e.end());
            w.coeffs.push_back(std::move(c));
            w.sugar = std::max(w.sugar, e[0]);
        }
        if (w.is_zero()) continue;  // a multiple of the minimal polynomial
        // Each input is made monic over K before seeding, as the policy keeps every element.
        K.normalize(w.coeffs);
        inputs.push_back(std::move(w));
    }
    std::vector<std::string> out_vars = vars;
    out_vars.push_back(alpha);
    // Every generator vanished in K, so the answer is the zero polynomial over the output
    // variables.
    if (inputs.empty()) {
        Poly<Rational> zero;
        zero.variables = out_vars;
        return {zero};
    }

    const auto basis = run_number_field_engine(L, K, std::move(inputs));
    std::vector<Poly<Rational>> out;
    for (const auto& w : basis) {
        Poly<Rational> p;
        p.variables = out_vars;
        p.order_kind = order;
        for (std::size_t k = 0; k < w.size(); ++k) {
            const uint32_t* e = w.mono(k, s);
            const std::vector<Rational>& coordinates = w.coeffs[k].coefficients();
            // Coordinate j of a coefficient is the multiple of alpha^j; each nonzero one becomes a
            // term over Q with alpha's exponent in the last slot.
            for (std::size_t j = 0; j < coordinates.size(); ++j) {
                if (coordinates[j].is_zero()) continue;
                Monomial mono = Monomial::zeros(out_vars.size());
                for (std::size_t i = 0; i < vars.size(); ++i) mono.set_exponent(i, e[i + 1]);
                mono.set_exponent(vars.size(), static_cast<uint32_t>(j));
                p.terms.push_back(PolyTerm<Rational>{std::move(mono), coordinates[j]});
            }
        }
        // The terms were pushed in the computation's descending order; normalize_terms brings them
        // to Poly's own form.
        p.normalize_terms();
        out.push_back(std::move(p));
    }
    return out;
}

std::vector<Poly<NumberFieldElement>> groebner_basis_number_field(std::vector<Poly<NumberFieldElement>> generators) {
    GroebnerResultTmpl<NumberFieldElement> r = buchberger<NumberFieldElement>(std::move(generators));
    // An incomplete run is an error here: past the pair cap it is reported as such, and any other
    // cause carries the engine's message.
    if (!r.complete) {
        const std::size_t cap = ResourceLimits::global().max_groebner_pairs;
        if (r.pairs_processed > cap) {
            throw Error(ErrorCode::kMaxPairsExceeded,
                        "Groebner basis over a number field: no basis within " + std::to_string(cap) + " pairs");
        }
        throw Error(ErrorCode::kInternalError, "Groebner basis over a number field: " + r.message);
    }
    return std::move(r.basis);
}

}  // namespace tovalix
