#include "algebra/groebner/groebner_basis.h"

#include "algebra/groebner/buchberger.h"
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
    GroebnerResult r = buchberger<Rational>(generators);
    if (r.complete) return std::move(r.basis);
    throw Error(ErrorCode::kMaxPairsExceeded, "Groebner basis not found: " + r.message);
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
