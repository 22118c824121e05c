// Quotients by intersection and exact division; saturations by elimination.
#include "algebra/ideals/quotient.h"

#include <optional>

#include "algebra/ideals/elimination.h"
#include "poly/multivariate_division.h"
#include "poly/poly_arith.h"
#include "poly/poly_mul.h"

namespace tovalix {

namespace {

std::vector<std::string> joined_variables(const Ideal& I, const Poly<Rational>& f) {
    const Ideal F = {f};
    return ideal_variables({&I, &F});
}

Ideal unit_ideal(const std::vector<std::string>& vars) { return {unit_polynomial(vars, DegRevLex)}; }

// I and f over their joined variables, and the answer where I : f and
// I : f^oo need no computation: f = 0 gives the unit ideal, so does a unit
// ideal I; I = 0 stays 0; a constant f leaves I.
struct ByOnePolynomial {
    std::vector<std::string> vars;
    Ideal a;
    Poly<Rational> g;
    std::optional<Ideal> answer;
};

ByOnePolynomial by_one_polynomial(const Ideal& I, const Poly<Rational>& f) {
    ByOnePolynomial b;
    b.vars = joined_variables(I, f);
    if (f.is_zero()) {
        b.answer = unit_ideal(b.vars);
        return b;
    }
    b.a = ideal_over(I, b.vars, DegRevLex);
    if (b.a.empty()) {
        b.answer = Ideal{};
    } else if (contains_unit(b.a)) {
        b.answer = unit_ideal(b.vars);
    } else {
        b.g = ideal_over({f}, b.vars, DegRevLex).front();
        if (is_constant_polynomial(b.g)) b.answer = ideal_basis(b.a);
    }
    return b;
}

// I : J = ∩ I : g and I : J^oo = ∩ I : g^oo over the generators g of J;
// J = 0 gives the unit ideal.
Ideal intersect_over_generators(const Ideal& I, const Ideal& J,
                                Ideal (*by_one)(const Ideal&, const Poly<Rational>&)) {
    const std::vector<std::string> vars = ideal_variables({&I, &J});
    const Ideal b = ideal_over(J, vars, DegRevLex);
    if (b.empty()) return unit_ideal(vars);
    Ideal acc;
    bool first = true;
    for (const Poly<Rational>& g : b) {
        Ideal q = by_one(I, g);
        acc = first ? std::move(q) : ideal_intersection(acc, q);
        first = false;
    }
    return acc;
}

}  // namespace

Ideal ideal_quotient(const Ideal& I, const Poly<Rational>& f) {
    const ByOnePolynomial b = by_one_polynomial(I, f);
    if (b.answer) return *b.answer;
    Ideal quotients;
    for (const Poly<Rational>& k : ideal_intersection(b.a, {b.g})) {
        // every element of I ∩ (f) is a multiple of f: a failed division is a fault, never skipped
        Poly<Rational> q = exact_divide_multivariate(k, b.g);
        q.order_kind = DegRevLex;
        quotients.push_back(std::move(q));
    }
    return ideal_basis(quotients);
}

Ideal ideal_quotient_by_ideal(const Ideal& I, const Ideal& J) { return intersect_over_generators(I, J, ideal_quotient); }

Ideal ideal_saturation(const Ideal& I, const Poly<Rational>& f) {
    const ByOnePolynomial b = by_one_polynomial(I, f);
    if (b.answer) return *b.answer;
    const std::string t = fresh_variable_name(b.vars, "t");
    std::vector<std::string> ext = {t};
    ext.insert(ext.end(), b.vars.begin(), b.vars.end());
    Ideal gens = ideal_over(b.a, ext, Lex);
    const Poly<Rational> tp(std::size_t{0}, ext);
    Poly<Rational> last = unit_polynomial(ext, Lex) - tp * ideal_over({b.g}, ext, Lex).front();
    last.order_kind = Lex;
    gens.push_back(std::move(last));
    return ideal_basis(ideal_over(eliminate_variables(gens, {t}), b.vars, DegRevLex));
}

Ideal ideal_saturation_by_ideal(const Ideal& I, const Ideal& J) {
    return intersect_over_generators(I, J, ideal_saturation);
}

}  // namespace tovalix
