#include "algebra/groebner/gb_lex_hilbert.h"

#include <algorithm>
#include <optional>

#include "algebra/groebner/gb_homogenize.h"
#include "algebra/groebner/gb_multimodular.h"
#include "algebra/groebner/gb_run.h"
#include "base/deadline.h"
#include "base/resource_limits.h"

namespace tovalix {

namespace {

// Beyond this many monomials of one degree the count is not made and the
// degree's pairs are all reduced (still correct, only slower).
constexpr std::size_t kMaxMonomialsPerDegree = 200000;

// The number of monomials of degree d in n variables that no monomial of
// `leads` (stride n + 1, degree in slot 0) divides; nothing when there are
// more than kMaxMonomialsPerDegree monomials of degree d.
std::optional<std::size_t> standard_monomials_of_degree(const std::vector<std::vector<uint32_t>>& leads, std::size_t n,
                                                        uint32_t d) {
    // C(n - 1 + d, n - 1), capped
    double total = 1;
    for (std::size_t k = 1; k < n; ++k) {
        total = total * static_cast<double>(d + k) / static_cast<double>(k);
        if (total > static_cast<double>(kMaxMonomialsPerDegree)) return std::nullopt;
    }
    std::vector<const std::vector<uint32_t>*> low;
    for (const auto& m : leads) {
        if (m[0] <= d) low.push_back(&m);
    }
    std::vector<uint32_t> e(n + 1, 0);
    std::size_t count = 0;
    // every exponent vector of degree d, by the last variable's remainder
    std::vector<uint32_t> left(n + 1, 0);
    auto visit = [&](auto&& self, std::size_t i, uint32_t rest) -> void {
        if (i == n) {
            if (rest != 0) return;
            for (const auto* m : low) {
                if (gb::MonomialLayout::divides(m->data(), e.data(), n)) return;
            }
            ++count;
            return;
        }
        if (i + 1 == n) {
            e[i + 1] = rest;
            self(self, n, 0);
            return;
        }
        for (uint32_t a = 0; a <= rest; ++a) {
            e[i + 1] = a;
            self(self, i + 1, rest - a);
        }
    };
    e[0] = d;
    visit(visit, 0, d);
    return count;
}

GroebnerResultTmpl<Rational> not_applicable(const std::string& why) {
    return declined_groebner_result<Rational>("lex by the Hilbert function: " + why);
}

}  // namespace

GroebnerResultTmpl<Rational> groebner_basis_lex_hilbert(std::vector<Poly<Rational>> generators) {
    GroebnerResultTmpl<Rational> result;
    if (!gb::prepare_generators(generators, result)) return result;
    const std::vector<std::string> vars = generators[0].variables;
    const std::size_t n = vars.size();

    // the Hilbert function of <F^h> from its degrevlex basis
    GroebnerResultTmpl<Rational> graded = groebner_basis_modular(gb::homogenized_generators(generators, DegRevLex), DegRevLex);
    if (!graded.complete) return not_applicable("the degrevlex basis is incomplete: " + graded.message);
    const gb::MonomialLayout H{n + 1, DegLex};
    std::vector<std::vector<uint32_t>> target_leads;
    for (const auto& g : graded.basis) {
        const Monomial m = leading_monomial(g);
        std::vector<uint32_t> e(n + 2, 0);
        for (std::size_t i = 0; i <= n; ++i) {
            e[i + 1] = m.exponent_or_zero(i);
            e[0] += e[i + 1];
        }
        target_leads.push_back(std::move(e));
    }

    // Buchberger's algorithm on F^h in deglex with h last, degree by degree
    std::vector<Poly<Rational>> homogeneous = gb::homogenized_generators(generators, DegLex);
    gb::GroebnerState<gb::IntegerCoefficients> st(H, {});
    std::vector<gb::WorkPoly<mpz_class>> inputs;
    for (const auto& f : homogeneous) inputs.push_back(gb::to_work(H, f));
    gb::seed(st, std::move(inputs));
    const std::size_t cap = ResourceLimits::global().max_groebner_pairs;
    auto current_leads = [&]() {
        std::vector<std::vector<uint32_t>> leads;
        for (std::size_t k = 0; k < st.elements.size(); ++k) {
            if (st.active[k]) leads.emplace_back(st.lm(k), st.lm(k) + H.stride());
        }
        return leads;
    };
    while (!st.pairs.empty()) {
        check_wall_clock_limit();
        uint32_t d = UINT32_MAX;
        for (const gb::CriticalPair& p : st.pairs) d = std::min(d, p.lcm[0]);
        std::vector<gb::CriticalPair> batch, rest;
        for (gb::CriticalPair& p : st.pairs) (p.lcm[0] == d ? batch : rest).push_back(std::move(p));
        st.pairs = std::move(rest);
        std::sort(batch.begin(), batch.end(), [&](const gb::CriticalPair& a, const gb::CriticalPair& b) {
            return H.compare(a.lcm.data(), b.lcm.data()) < 0;
        });
        // every new element of degree d adds exactly one leading monomial of
        // degree d (its head, which nothing divides), so one count per degree
        const std::optional<std::size_t> target = standard_monomials_of_degree(target_leads, n + 1, d);
        std::optional<std::size_t> now;
        if (target) now = standard_monomials_of_degree(current_leads(), n + 1, d);
        for (std::size_t k = 0; k < batch.size(); ++k) {
            if (now && *now <= *target) {
                result.pairs_skipped_chain_criterion += batch.size() - k;
                break;
            }
            if (++result.pairs_processed > cap) {
                return not_applicable("MAX_PAIRS limit reached");
            }
            gb::WorkPoly<mpz_class> h = st.normal_form(st.s_polynomial(batch[k]));
            if (h.is_zero()) continue;
            st.insert(std::move(h));
            if (now) --*now;
        }
    }
    result.pairs_skipped_product_criterion += st.counters.product;
    result.pairs_skipped_chain_criterion += st.counters.chain;

    // dehomogenised: a lex basis of <F>, made minimal and reduced
    const gb::MonomialLayout L = gb::layout_of(vars, Lex);
    std::vector<gb::WorkPoly<mpz_class>> lex;
    for (std::size_t k = 0; k < st.elements.size(); ++k) {
        if (!st.active[k]) continue;
        const Poly<Rational> g = gb::from_work(H, st.elements[k], homogeneous[0].variables, DegLex);
        lex.push_back(gb::to_work(L, gb::dehomogenized(g, vars, Lex)));
    }
    std::sort(lex.begin(), lex.end(), [&](const auto& a, const auto& b) { return L.compare(a.exps.data(), b.exps.data()) < 0; });
    gb::GroebnerState<gb::IntegerCoefficients> reduced(L, {});
    for (auto& g : lex) {
        if (reduced.find_divisor(g.exps.data()) >= 0) continue;
        reduced.add_divisor(std::move(g));
    }
    std::vector<gb::WorkPoly<mpz_class>> basis = reduced.reduced_basis();
    if (!gb::is_basis(L, gb::IntegerCoefficients{}, basis)) {
        return not_applicable("the dehomogenised basis fails the Groebner check");
    }
    result.basis = gb::stored_basis<Rational>(L, {}, std::move(basis), vars, Lex);
    result.message = "lex by the Hilbert function of the homogenised ideal";
    return result;
}

}  // namespace tovalix
