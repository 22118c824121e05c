// Buchberger's algorithm in its plainest form over a prime field
// (B. Buchberger, 1965; Cox, Little and O'Shea, Ideals, Varieties, and
// Algorithms, 2.7): at termination every S-polynomial top-reduces to zero,
// which is a standard representation, so the list is a Groebner basis.
#include "poly/gfp_buchberger.h"

#include <algorithm>

#include "base/deadline.h"
#include "base/error.h"
#include "poly/poly_arith.h"
#include "poly/poly_mul.h"

namespace tovalix {

namespace {

constexpr std::size_t kMaxPasses = 10000;
constexpr std::size_t kMaxReductionSteps = 10000;

using ModPoly = Poly<ModularIntRT>;

// The exponent-wise maximum over the longer exponent list.
Monomial monomial_lcm(const Monomial& a, const Monomial& b) {
    const std::size_t n = std::max(a.count(), b.count());
    std::vector<uint32_t> e(n);
    for (std::size_t i = 0; i < n; ++i) e[i] = std::max(a.exponent_or_zero(i), b.exponent_or_zero(i));
    return Monomial(e);
}

// The one-term polynomial c x^m with the variables of `like` and the given order kind.
ModPoly one_term(const ModPoly& like, int32_t order_kind, Monomial m, ModularIntRT c) {
    ModPoly t = like.empty_like();
    t.order_kind = static_cast<MonomialOrderKind>(order_kind);
    t.block_size = 0;
    t.add_term(std::move(m), std::move(c));
    return t;
}

}  // namespace

ModPoly mod_top_reduce(const ModPoly& f, const std::vector<ModPoly>& G) {
    ModPoly r = f;
    for (std::size_t step = 0;; ++step) {
        if (r.is_zero()) return r;
        const Monomial lm = leading_monomial(r);
        const ModPoly* g = nullptr;
        for (const ModPoly& h : G) {
            if (!h.is_zero() && leading_monomial(h).divides(lm)) {
                g = &h;
                break;
            }
        }
        if (g == nullptr) return r;
        if (step == kMaxReductionSteps) {
            throw Error(ErrorCode::kResourceLimit, "mod_top_reduce: no result within 10000 reduction steps");
        }
        const ModularIntRT c = leading_coefficient(r) * ModularIntRT::inv(leading_coefficient(*g));
        r = r - one_term(r, r.order_kind, lm / leading_monomial(*g), c) * (*g);
        if ((step & 255) == 255) check_wall_clock_limit();
    }
}

std::vector<ModPoly> mod_groebner_basis(std::vector<ModPoly> generators, int32_t order_kind) {
    if (generators.empty()) return generators;
    std::vector<ModPoly> G;
    for (ModPoly& g : generators) {
        if (!g.is_zero()) G.push_back(make_monic(g));
    }
    for (std::size_t pass = 0;; ++pass) {
        if (pass == kMaxPasses) {
            throw Error(ErrorCode::kResourceLimit, "mod_groebner_basis: no basis within 10000 passes");
        }
        bool changed = false;
        for (std::size_t j = 0; j + 1 < G.size(); ++j) {
            for (std::size_t k = j + 1; k < G.size(); ++k) {
                check_wall_clock_limit();
                const Monomial a = leading_monomial(G[j]), b = leading_monomial(G[k]);
                const Monomial L = monomial_lcm(a, b);
                const ModularIntRT cj = ModularIntRT::inv(leading_coefficient(G[j]));
                const ModularIntRT ck = ModularIntRT::inv(leading_coefficient(G[k]));
                const ModPoly S = one_term(G[j], order_kind, L / a, cj) * G[j] - one_term(G[k], order_kind, L / b, ck) * G[k];
                ModPoly r = mod_top_reduce(S, G);
                if (!r.is_zero()) {
                    G.push_back(make_monic(r));
                    changed = true;
                }
            }
        }
        if (!changed) return G;
    }
}

}  // namespace tovalix
