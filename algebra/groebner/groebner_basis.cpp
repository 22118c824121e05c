#include "algebra/groebner/groebner_basis.h"

#include <algorithm>

#include "algebra/groebner/buchberger.h"
#include "algebra/groebner/f4.h"
#include "base/error.h"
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
    // small inputs and lex: Buchberger (under lex, F4's reducer rows closed to
    // all tail terms grow far beyond what head-first reduction touches);
    // otherwise F4, with Buchberger behind it
    std::size_t d = 0, bits = 0;
    for (const Poly<Rational>& g : generators) {
        d = std::max<std::size_t>(d, total_degree(g));
        for (const auto& t : g.terms) bits = std::max(bits, mpz_sizeinbase(t.coefficient.numerator().get_mpz_t(), 2));
    }
    const bool small = (d <= 3 && generators.size() <= 3 && generators[0].variables.size() <= 4 && bits <= 64) ||
                       generators[0].order_kind == Lex;
    std::string messages;
    if (!small) {
        GroebnerResult r = groebner_basis_f4_ex(generators);
        if (r.complete) return std::move(r.basis);
        messages = r.message + "; ";
    }
    GroebnerResult r = buchberger<Rational>(generators);
    if (r.complete) return std::move(r.basis);
    throw Error(ErrorCode::kMaxPairsExceeded, "no Groebner basis within the limits: " + messages + r.message);
}

std::vector<Poly<Rational>> over_common_variables(std::vector<Poly<Rational>> generators) {
    std::vector<std::string> vars;
    for (const Poly<Rational>& g : generators) {
        bool constant = true;
        for (const auto& t : g.terms) constant = constant && t.monomial.total_degree() == 0;
        if (constant) continue;
        for (const std::string& v : g.variables) {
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
