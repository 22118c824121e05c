// Elimination by bases in a product order with the eliminated variables first.
#include "algebra/ideals/elimination.h"

#include <algorithm>
#include <optional>

#include "algebra/groebner/groebner_basis.h"
#include "algebra/ideals/dimension.h"
#include "base/error.h"
#include "poly/poly_arith.h"
#include "poly/poly_mul.h"

namespace tovalix {

namespace {

// The elimination basis over `vars` (the first `count` eliminated), its
// elements free of them, brought to `target` by name.
Ideal eliminate_first(const Ideal& gens_over_vars, std::size_t count, const std::vector<std::string>& target) {
    // The zero ideal, given by no generators, eliminates to itself without building a basis.
    if (gens_over_vars.empty()) return {};
    return eliminated_part(elimination_basis(gens_over_vars, count), count, target);
}

}  // namespace

Ideal eliminate_variables(const Ideal& I, const std::vector<std::string>& names) {
    // The elimination order puts the variables of names first and gives their count in e.count;
    // the result is brought back to I's own variable list.
    const std::vector<std::string> vars = ideal_variables({&I});
    const EliminationOrder e = elimination_order(names, vars);
    return eliminate_first(ideal_over(I, e.order, Lex), e.count, vars);
}

Ideal ideal_intersection(const Ideal& I, const Ideal& J) {
    const std::vector<std::string> vars = ideal_variables({&I, &J});
    const Ideal a = ideal_over(I, vars, DegRevLex);
    const Ideal b = ideal_over(J, vars, DegRevLex);
    // Intersecting with the zero ideal gives the zero ideal; a unit side returns the other side's
    // basis.
    if (a.empty() || b.empty()) return {};
    if (contains_unit(a)) return ideal_basis(b);
    if (contains_unit(b)) return ideal_basis(a);
    // I ∩ J = (t·I + (1 - t)·J) ∩ Q[vars], with t a fresh name placed first in ext so it is the
    // single eliminated variable. Example: I = (x), J = (y) give t·x and (1 - t)·y, whose
    // elimination leaves (x·y).
    const std::string t = fresh_variable_name(vars, "t");
    std::vector<std::string> ext = {t};
    ext.insert(ext.end(), vars.begin(), vars.end());
    // The variable at index 0 of ext, that is t.
    const Poly<Rational> tp(std::size_t{0}, ext);
    const Poly<Rational> one_minus_t = unit_polynomial(ext, Lex) - tp;
    Ideal gens;
    for (const Poly<Rational>& g : ideal_over(a, ext, Lex)) gens.push_back(tp * g);
    for (const Poly<Rational>& g : ideal_over(b, ext, Lex)) gens.push_back(one_minus_t * g);
    // The order is stored per polynomial; every generator is set to Lex so the elimination basis
    // works in one order.
    for (Poly<Rational>& g : gens) g.order_kind = Lex;
    return ideal_basis(eliminate_first(gens, 1, vars));
}

Ideal ideal_intersection_all(const std::vector<Ideal>& ideals) {
    // The empty intersection is the whole ring: the constant 1 over no variables.
    if (ideals.empty()) return {Poly<Rational>(Rational(1), std::vector<std::string>{})};
    Ideal acc = ideal_basis(ideals.front());
    // Folds pairwise from the left; a single ideal gives just its reduced basis.
    for (std::size_t k = 1; k < ideals.size(); ++k) acc = ideal_intersection(acc, ideals[k]);
    return acc;
}

Ideal ideal_product(const Ideal& I, const Ideal& J) {
    const std::vector<std::string> vars = ideal_variables({&I, &J});
    const Ideal a = ideal_over(I, vars, DegRevLex);
    const Ideal b = ideal_over(J, vars, DegRevLex);
    Ideal gens;
    // Every pairwise product of the two bases, |a|·|b| generators; an empty side leaves none.
    for (const Poly<Rational>& f : a) {
        for (const Poly<Rational>& g : b) gens.push_back(f * g);
    }
    for (Poly<Rational>& g : gens) g.order_kind = DegRevLex;
    return ideal_basis(gens);
}

bool radical_membership(const Poly<Rational>& f, const Ideal& I) {
    if (f.is_zero()) return true;
    const Ideal F = {f};
    const std::vector<std::string> vars = ideal_variables({&I, &F});
    const Ideal a = ideal_over(I, vars, DegRevLex);
    // The zero ideal of a polynomial ring over Q is prime, so a nonzero f is not in its radical.
    if (a.empty()) return false;
    if (contains_unit(a)) return true;
    const std::string t = fresh_variable_name(vars, "t");
    std::vector<std::string> ext = vars;
    ext.push_back(t);
    Ideal gens = ideal_over(a, ext, DegRevLex);
    // t was appended last, so its index is ext.size() - 1.
    const Poly<Rational> tp(ext.size() - 1, ext);
    Poly<Rational> last = unit_polynomial(ext, DegRevLex) - tp * ideal_over(F, ext, DegRevLex).front();
    last.order_kind = DegRevLex;
    gens.push_back(std::move(last));
    return contains_unit(ideal_basis(gens));
}

ShapeForm zero_dimensional_shape_form(const Ideal& G, std::size_t nvars) {
    ShapeForm out;
    const std::vector<std::string> vars = ideal_variables({&G});
    const std::size_t n = vars.size();
    if (nvars < n)
        throw Error(ErrorCode::kInvalidArgument, "zero_dimensional_shape_form: the generators have " +
                                                     std::to_string(n) + " variables, more than " +
                                                     std::to_string(nvars));
    // Every early return leaves out in its default, not-found state.
    if (n == 0 || nvars > n) return out;  // no variable, or free ones: not zero-dimensional
    // lex with x_0 last, the smallest: its basis eliminates all but x_0
    const std::vector<std::string> rev(vars.rbegin(), vars.rend());
    const Ideal B = ideal_basis(ideal_over(G, rev, Lex), Lex);
    // A shape basis has exactly n elements, one univariate in x_0 and one x_g - h_g(x_0) for each
    // other variable; anything else returns not found.
    if (B.size() != n || contains_unit(B) || !is_zero_dimensional(B)) return out;
    const std::size_t last = n - 1;  // x_0's position in rev
    const std::vector<std::string> t = {"t"};
    // p as a polynomial in t, every term free of all but x_0 (else nothing)
    auto in_t = [&](const Poly<Rational>& p) -> std::optional<Poly<Rational>> {
        Poly<Rational> q(Rational(0), t);
        for (const auto& term : p.terms) {
            for (std::size_t i = 0; i < last; ++i)
                if (term.monomial.exponent_or_zero(i) != 0) return std::nullopt;
            // The exponent of x_0 becomes the exponent of t.
            q.add_term(Monomial({term.monomial.exponent_or_zero(last)}), Rational(term.coefficient));
        }
        return q;
    };
    std::optional<Poly<Rational>> m;
    std::vector<std::optional<Poly<Rational>>> h(n);
    for (const Poly<Rational>& b : B) {
        const Monomial lm = leading_monomial(b);
        std::size_t k = 0;
        while (k < last && lm.exponent_or_zero(k) == 0) ++k;
        if (k == last) {
            m = in_t(b);
            continue;
        }
        // x_g - h_g(x_0): its leading monomial x_g alone, coefficient 1 (reduced)
        if (lm.total_degree() != 1) return out;
        Poly<Rational> rest = b;
        rest.terms.erase(std::remove_if(rest.terms.begin(), rest.terms.end(),
                                        [&](const auto& term) { return term.monomial.exponent_or_zero(k) != 0; }),
                         rest.terms.end());
        const auto r = in_t(rest);
        if (!r) return out;
        // Position k of rev is index last - k of vars; rest holds -h_g, hence the sign flip.
        h[last - k] = scale(*r, Rational(-1));
    }
    if (!m) return out;
    // Every other variable needs its h_g; with n elements, an eliminant and all h_g present, each
    // element filled a different slot.
    for (std::size_t g = 1; g < n; ++g)
        if (!h[g]) return out;
    out.eliminant = make_monic(*m);
    out.unit = Poly<Rational>(Rational(1), t);
    // The coordinates are 1, then x_0 as t itself, then h_g for each later variable in vars order.
    // Example: vars (x, y), G = (y - x^2, x^3 - 2) give eliminant t^3 - 2 and coordinates {1, t,
    // t^2}.
    out.coordinates = {out.unit, Poly<Rational>(std::size_t{0}, t)};
    for (std::size_t g = 1; g < n; ++g) out.coordinates.push_back(*h[g]);
    out.found = true;
    return out;
}

}  // namespace tovalix
