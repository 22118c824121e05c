/*
 * Picks and runs the engines that compute a Groebner basis over the rationals. The generators are
 * prepared first: zeros are dropped, the requested order is set and each generator is made monic.
 * They are then measured by variables, generators, degree, numerator bits, homogeneity and lex,
 * and the measures fix an ordered list of engines. first_complete_basis runs that list and returns
 * the first complete basis, or throws Error 302 with the engines' reasons merged. For FGLM it
 * passes a callback that can run the engines listed after it.
 */
#include "algebra/groebner/groebner_basis.h"

#include <algorithm>

#include "algebra/groebner/buchberger.h"
#include "algebra/groebner/f4.h"
#include "algebra/groebner/f5.h"
#include "algebra/groebner/gb_lex_hilbert.h"
#include "algebra/groebner/gb_multimodular.h"
#include "base/error.h"
#include "expr/named_constants.h"
#include "poly/poly_arith.h"

namespace tovalix {

namespace {

// Only LexFglm uses `direct`. Every other engine, and each call made from inside the callback,
// gets the empty default, so the engines tried from the callback are never given a road of their
// own.
GroebnerResult run_groebner_engine(GroebnerEngine engine, std::vector<Poly<Rational>> generators,
                                   const LexDirectRoad& direct = {}) {
    switch (engine) {
        case GroebnerEngine::Buchberger: return buchberger<Rational>(std::move(generators));
        // The modular engine hands back Buchberger's result when no lift passes
        // its check, so an incomplete answer falls through to the rest.
        case GroebnerEngine::Modular: return groebner_basis_modular(std::move(generators), -1);
        case GroebnerEngine::F5: return groebner_basis_f5(std::move(generators));
        case GroebnerEngine::F4: return groebner_basis_f4_ex(std::move(generators));
        case GroebnerEngine::LexFglm: return groebner_basis_lex_fglm(std::move(generators), nullptr, direct);
        case GroebnerEngine::LexHilbert: return groebner_basis_lex_hilbert(std::move(generators));
    }
    // Reached only for a value outside the six listed cases.
    throw Error(ErrorCode::kInternalError, "groebner: unknown engine");
}

const char* engine_name(GroebnerEngine engine) {
    switch (engine) {
        case GroebnerEngine::Buchberger: return "Buchberger";
        case GroebnerEngine::Modular: return "modular";
        case GroebnerEngine::F5: return "F5";
        case GroebnerEngine::F4: return "F4";
        case GroebnerEngine::LexFglm: return "FGLM";
        case GroebnerEngine::LexHilbert: return "Hilbert-driven";
    }
    return "unknown";
}

// The first complete basis of the engines in turn; Error 302 otherwise, each
// reason said once with the engines that gave it ("F4 and Buchberger: MAX_PAIRS
// limit reached; ..."), whether or not an engine's message names it.
std::vector<Poly<Rational>> first_complete_basis(const std::vector<GroebnerEngine>& engines,
                                                 const std::vector<Poly<Rational>>& generators) {
    // Reasons are kept in the order they first appear, so the final message follows the order in
    // which the engines failed.
    std::vector<std::pair<std::string, std::string>> reasons;  // (reason, engines)
    for (std::size_t k = 0; k < engines.size(); ++k) {
        const GroebnerEngine engine = engines[k];
        // The change of order may try the engines after it first (a large
        // quotient): their first complete result, else the last one's.
        const LexDirectRoad direct = [&engines, k](const std::vector<Poly<Rational>>& gens) {
            GroebnerResult last = declined_groebner_result<Rational>("no direct engine");
            for (std::size_t j = k + 1; j < engines.size(); ++j) {
                last = run_groebner_engine(engines[j], gens);
                if (last.complete) break;
            }
            return last;
        };
        GroebnerResult r = run_groebner_engine(engine, generators, direct);
        if (r.complete) return std::move(r.basis);
        const std::string name = engine_name(engine);
        std::string reason = std::move(r.message);
        // Strips the engine's own "name: " prefix so that equal reasons from different engines
        // compare equal. For example, "F4: MAX_PAIRS limit reached; ..." becomes "MAX_PAIRS limit
        // reached; ...".
        if (reason.rfind(name + ": ", 0) == 0) reason.erase(0, name.size() + 2);
        const auto same = std::find_if(reasons.begin(), reasons.end(), [&](const auto& e) { return e.first == reason; });
        if (same == reasons.end()) {
            reasons.emplace_back(std::move(reason), name);
        } else {
            // If F4 and then Buchberger give the same reason, the entry's names become "F4 and
            // Buchberger".
            same->second += " and " + name;
        }
    }
    std::string messages;
    for (const auto& [reason, names] : reasons) messages += (messages.empty() ? "" : "; ") + names + ": " + reason;
    throw Error(ErrorCode::kMaxPairsExceeded, "no Groebner basis within the limits: " + messages);
}

}  // namespace

GroebnerInputMeasures groebner_input_measures(const std::vector<Poly<Rational>>& generators) {
    GroebnerInputMeasures m;
    // An empty list keeps the defaults: every count zero, homogeneous true, lex false.
    if (generators.empty()) return m;
    m.variables = generators[0].variables.size();
    m.generators = generators.size();
    // Lex is read from the first generator alone. When an order is requested, prepare_generators
    // has already given every generator that order.
    m.lex = generators[0].order_kind == Lex;
    for (const Poly<Rational>& g : generators) {
        const uint32_t dg = total_degree(g);
        m.degree = std::max<std::size_t>(m.degree, dg);
        for (const auto& t : g.terms) {
            // Only numerators are measured; denominators play no part in the choice.
            m.bits = std::max(m.bits, mpz_sizeinbase(t.coefficient.numerator().get_mpz_t(), 2));
            // The flag stays false once any term's degree differs from its own generator's total
            // degree. For example, in x^2 + y the term y has degree 1 against 2.
            m.homogeneous = m.homogeneous && t.monomial.total_degree() == dg;
        }
    }
    return m;
}

std::vector<GroebnerEngine> groebner_engine_order(const GroebnerInputMeasures& m) {
    using E = GroebnerEngine;
    // Example: two generators of degree 2 in 3 variables with small coefficients give {Buchberger,
    // F4}, or {Buchberger, F5} in lex.
    if (m.degree <= 3 && m.generators <= 3 && m.variables <= 4 && m.bits <= 64) {
        // A second Buchberger run after F4 would repeat the first one exactly.
        return {E::Buchberger, m.lex ? E::F5 : E::F4};
    }
    std::vector<E> order;
    if (m.bits > 256 && m.variables <= 6) order.push_back(E::Modular);
    // The lex list never contains F4, and FGLM and Hilbert are tried only with two or more
    // variables. Modular appears in lex only through the large-numerator test above.
    if (m.lex) {
        if (m.variables >= 2) order.insert(order.end(), {E::LexFglm, E::LexHilbert});
        order.insert(order.end(), {E::Buchberger, E::F5});
        return order;
    }
    // `order.empty()` stops Modular from being added a second time when the bit-size test has
    // already put it first.
    if (m.variables >= kModularDegreeOrderVariables && order.empty()) order.push_back(E::Modular);
    if (m.variables > 5 || (m.generators > 3 && !m.homogeneous)) order.push_back(E::F5);
    order.insert(order.end(), {E::F4, E::Buchberger});
    return order;
}

namespace {

// The zero generators dropped, the order set (order_kind >= 0), every
// generator monic; false when no generator is left.
bool prepare_generators(std::vector<Poly<Rational>>& generators, int order_kind) {
    std::erase_if(generators, [](const Poly<Rational>& p) { return p.is_zero(); });
    if (generators.empty()) return false;
    if (order_kind >= 0) {
        // A nonnegative order_kind is cast to the order enum without any range check.
        for (Poly<Rational>& g : generators) g.order_kind = static_cast<MonomialOrderKind>(order_kind);
    }
    for (Poly<Rational>& g : generators) {
        if (!leading_coefficient(g).is_one()) {
            // The block size is saved before make_monic and restored afterwards.
            const uint32_t block = g.block_size;  // make_monic leaves a product order without its block
            g = make_monic(g);
            g.block_size = block;
        }
    }
    return true;
}

// The zero ideal is answered as the single zero polynomial over "x", the same shape the engines'
// own helper gives.
std::vector<Poly<Rational>> zero_ideal_basis() { return {Poly<Rational>(Rational(0), std::vector<std::string>{"x"})}; }

}  // namespace

std::vector<Poly<Rational>> groebner_basis_dispatch(std::vector<Poly<Rational>> generators, int order_kind) {
    if (!prepare_generators(generators, order_kind)) return zero_ideal_basis();
    return first_complete_basis(groebner_engine_order(groebner_input_measures(generators)), generators);
}

std::vector<Poly<Rational>> groebner_basis_f5_then_buchberger(const std::vector<Poly<Rational>>& generators) {
    std::vector<Poly<Rational>> g = generators;
    // -1 keeps each generator's own monomial order.
    if (!prepare_generators(g, -1)) return zero_ideal_basis();
    return first_complete_basis({GroebnerEngine::F5, GroebnerEngine::Buchberger}, g);
}

std::vector<Poly<Rational>> groebner_basis_f4_then_buchberger(const std::vector<Poly<Rational>>& generators) {
    std::vector<Poly<Rational>> g = generators;
    if (!prepare_generators(g, -1)) return zero_ideal_basis();
    return first_complete_basis({GroebnerEngine::F4, GroebnerEngine::Buchberger}, g);
}

std::vector<Poly<Rational>> over_common_variables(std::vector<Poly<Rational>> generators) {
    std::vector<std::string> vars;
    for (const Poly<Rational>& g : generators) {
        bool constant = true;
        // A generator with no terms, or with only degree-0 terms, adds no names, so constants
        // never extend the variable list.
        for (const auto& t : g.terms) constant = constant && t.monomial.total_degree() == 0;
        if (constant) continue;
        for (const std::string& v : g.variables) {
            // expressions read named constants as indeterminates; over Q they are no
            // coefficients (e and E stay indeterminates: a system may name an unknown so)
            if (const std::optional<NamedConstant> c = constant_symbol(v); c && *c != NamedConstant::e) {
                throw Error(ErrorCode::kInvalidArgument, "a coefficient is not rational (" + v + ")");
            }
            if (std::find(vars.begin(), vars.end(), v) == vars.end()) vars.push_back(v);
        }
    }
    // When every generator is constant, "x" stands as the only variable so that change_variables
    // has a list to map onto.
    if (vars.empty()) vars.push_back("x");
    for (Poly<Rational>& g : generators) g = change_variables(g, vars);
    return generators;
}

std::vector<Poly<Rational>> groebner_basis_or_throw(const std::vector<Poly<Rational>>& generators) {
    return groebner_basis_dispatch(generators, -1);
}

std::vector<Poly<Rational>> groebner_basis(const std::vector<Poly<Rational>>& generators) {
    try {
        // Lex is forced on every generator, whatever order it carried.
        return groebner_basis_dispatch(generators, Lex);
    } catch (const Error&) {
        // Every Error is swallowed, including 302 when no engine completes and the deadline error,
        // so an empty list carries no reason.
        return {};
    }
}

}  // namespace tovalix
