#include "algebra/groebner/groebner_basis.h"

#include <algorithm>

#include "algebra/groebner/buchberger.h"
#include "algebra/groebner/f4.h"
#include "algebra/groebner/f5.h"
#include "algebra/groebner/gb_multimodular.h"
#include "base/error.h"
#include "expr/named_constants.h"
#include "poly/poly_arith.h"

namespace tovalix {

std::vector<Poly<Rational>> groebner_basis_dispatch(std::vector<Poly<Rational>> generators, int order_kind) {
    std::erase_if(generators, [](const Poly<Rational>& p) { return p.is_zero(); });
    if (generators.empty()) {
        Poly<Rational> zero(Rational(0), std::vector<std::string>{"x"});
        return {zero};
    }
    if (order_kind >= 0) {
        for (Poly<Rational>& g : generators) g.order_kind = static_cast<MonomialOrderKind>(order_kind);
    }
    for (Poly<Rational>& g : generators) {
        if (!leading_coefficient(g).is_one()) g = make_monic(g);
    }
    // Small inputs and lex: Buchberger, then F5 (under lex, F4's reducer rows
    // closed to all tail terms grow far beyond what head-first reduction
    // touches).  Otherwise F5 first for many variables or inhomogeneous
    // systems of more than three generators, then F4, then Buchberger.
    std::size_t d = 0, bits = 0;
    bool homogeneous = true;
    for (const Poly<Rational>& g : generators) {
        const uint32_t dg = total_degree(g);
        d = std::max<std::size_t>(d, dg);
        for (const auto& t : g.terms) {
            bits = std::max(bits, mpz_sizeinbase(t.coefficient.numerator().get_mpz_t(), 2));
            homogeneous = homogeneous && t.monomial.total_degree() == dg;
        }
    }
    const std::size_t n = generators[0].variables.size(), m = generators.size();
    const bool small = d <= 3 && m <= 3 && n <= 4 && bits <= 64;
    std::vector<GroebnerResult (*)(std::vector<Poly<Rational>>)> engines;
    auto buch = [](std::vector<Poly<Rational>> g) { return buchberger<Rational>(std::move(g)); };
    // Numerators past 256 bits in few variables: the images over word primes
    // first (the modular engine hands back Buchberger's result when no lift
    // passes its check, so an incomplete answer falls through to the rest).
    auto modular = [](std::vector<Poly<Rational>> g) { return groebner_basis_modular(std::move(g), -1); };
    if (!small && bits > 256 && n <= 6) engines.push_back(modular);
    if (small || generators[0].order_kind == Lex) {
        engines.push_back(buch);
        engines.push_back(&groebner_basis_f5);
    } else {
        if (n > 5 || (m > 3 && !homogeneous)) engines.push_back(&groebner_basis_f5);
        engines.push_back(&groebner_basis_f4_ex);
        engines.push_back(buch);
    }
    std::string messages;
    for (auto engine : engines) {
        GroebnerResult r = engine(generators);
        if (r.complete) return std::move(r.basis);
        messages += (messages.empty() ? "" : "; ") + r.message;
    }
    throw Error(ErrorCode::kMaxPairsExceeded, "no Groebner basis within the limits: " + messages);
}
std::vector<Poly<Rational>> over_common_variables(std::vector<Poly<Rational>> generators) {
    std::vector<std::string> vars;
    for (const Poly<Rational>& g : generators) {
        bool constant = true;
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
    if (vars.empty()) vars.push_back("x");
    for (Poly<Rational>& g : generators) g = change_variables(g, vars);
    return generators;
}

std::vector<Poly<Rational>> groebner_basis_or_throw(const std::vector<Poly<Rational>>& generators) {
    return groebner_basis_dispatch(generators, -1);
}

std::vector<Poly<Rational>> groebner_basis(const std::vector<Poly<Rational>>& generators) {
    try {
        return groebner_basis_dispatch(generators, Lex);
    } catch (const Error&) {
        return {};
    }
}

}  // namespace tovalix
