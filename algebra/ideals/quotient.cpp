// Quotients by intersection and exact division; saturations by elimination.
#include "algebra/ideals/quotient.h"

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

}  // namespace

Ideal ideal_quotient(const Ideal& I, const Poly<Rational>& f) {
    const std::vector<std::string> vars = joined_variables(I, f);
    if (f.is_zero()) return unit_ideal(vars);
    const Ideal a = ideal_over(I, vars, DegRevLex);
    if (a.empty()) return {};
    if (contains_unit(a)) return unit_ideal(vars);
    const Poly<Rational> g = ideal_over({f}, vars, DegRevLex).front();
    if (is_constant_polynomial(g)) return ideal_basis(a);
    Ideal quotients;
    for (const Poly<Rational>& k : ideal_intersection(a, {g})) {
        // every element of I ∩ (f) is a multiple of f: a failed division is a fault, never skipped
        Poly<Rational> q = exact_divide_multivariate(k, g);
        q.order_kind = DegRevLex;
        quotients.push_back(std::move(q));
    }
    return ideal_basis(quotients);
}

Ideal ideal_quotient_by_ideal(const Ideal& I, const Ideal& J) {
    const std::vector<std::string> vars = ideal_variables({&I, &J});
    const Ideal b = ideal_over(J, vars, DegRevLex);
    if (b.empty()) return unit_ideal(vars);
    Ideal acc;
    bool first = true;
    for (const Poly<Rational>& g : b) {
        Ideal q = ideal_quotient(I, g);
        acc = first ? std::move(q) : ideal_intersection(acc, q);
        first = false;
    }
    return acc;
}

Ideal ideal_saturation(const Ideal& I, const Poly<Rational>& f) {
    const std::vector<std::string> vars = joined_variables(I, f);
    if (f.is_zero()) return unit_ideal(vars);
    const Ideal a = ideal_over(I, vars, DegRevLex);
    if (a.empty()) return {};
    if (contains_unit(a)) return unit_ideal(vars);
    const Poly<Rational> g = ideal_over({f}, vars, DegRevLex).front();
    if (is_constant_polynomial(g)) return ideal_basis(a);
    const std::string t = fresh_variable_name(vars, "t");
    std::vector<std::string> ext = {t};
    ext.insert(ext.end(), vars.begin(), vars.end());
    Ideal gens = ideal_over(a, ext, Lex);
    const Poly<Rational> tp(std::size_t{0}, ext);
    Poly<Rational> last = unit_polynomial(ext, Lex) - tp * ideal_over({g}, ext, Lex).front();
    last.order_kind = Lex;
    gens.push_back(std::move(last));
    return ideal_basis(ideal_over(eliminate_variables(gens, {t}), vars, DegRevLex));
}

Ideal ideal_saturation_by_ideal(const Ideal& I, const Ideal& J) {
    const std::vector<std::string> vars = ideal_variables({&I, &J});
    const Ideal b = ideal_over(J, vars, DegRevLex);
    if (b.empty()) return unit_ideal(vars);
    Ideal acc;
    bool first = true;
    for (const Poly<Rational>& g : b) {
        Ideal s = ideal_saturation(I, g);
        acc = first ? std::move(s) : ideal_intersection(acc, s);
        first = false;
    }
    return acc;
}

}  // namespace tovalix
