// Resultants and discriminants of univariate polynomials and in a named variable.
#include "poly/resultant.h"

#include <algorithm>

#include "base/error.h"
#include "poly/multivariate_division.h"
#include "poly/poly_arith.h"
#include "poly/poly_calculus.h"
#include "poly/poly_mul.h"
#include "poly/resultant_modular.h"

namespace tovalix {

namespace {

// p read as a polynomial in the single variable "x" (its degree is its total degree).
Poly<Rational> as_univariate_x(const Poly<Rational>& p) {
    // Renaming the single variable to "x" gives both operands one shared variable list, so
    // resultant_modular treats them as polynomials in the same variable even when a is in t and b
    // is in s.
    Poly<Rational> r = p;
    r.variables = {"x"};
    return r;
}

// Returns the index of name in p's variable list, or nullopt when p lacks it. This is used to copy
// exponents between differing variable lists.
std::optional<std::size_t> position_of(const Poly<Rational>& p, const std::string& name) {
    auto it = std::find(p.variables.begin(), p.variables.end(), name);
    if (it == p.variables.end()) return std::nullopt;
    return static_cast<std::size_t>(it - p.variables.begin());
}

}  // namespace

Rational resultant(const Poly<Rational>& a, const Poly<Rational>& b) {
    if (a.variables.size() != 1 || b.variables.size() != 1) {
        throw Error(ErrorCode::kUnsupported, "resultant requires univariate polynomials");
    }
    // A zero operand gives resultant 0 without calling the modular routine.
    if (a.terms.empty() || b.terms.empty()) return Rational(0);
    const Poly<Rational> r = resultant_modular(as_univariate_x(a), as_univariate_x(b));
    // The resultant comes back as a constant polynomial; its single term holds the value, and an
    // empty result means 0.
    return r.terms.empty() ? Rational(0) : r.terms.front().coefficient;
}

Rational discriminant(const Poly<Rational>& f) {
    if (f.variables.size() != 1) throw Error(ErrorCode::kUnsupported, "discriminant requires univariate polynomial");
    const uint32_t n = total_degree(f);
    if (f.terms.empty() || n <= 1) return Rational(0);
    Rational r = resultant(f, derivative(f));
    // Bit 1 of n(n-1) is set exactly when n(n-1)/2 is odd. For n = 2 or 3 (products 2 and 6) the
    // sign flips; for n = 4 (product 12) it does not.
    if ((uint64_t(n) * (n - 1)) & 2) r = -r;
    // Dividing by the coefficient in the last stored term completes disc = (-1)^(n(n-1)/2) res(f,
    // f') / lc, so the term order must place the leading term last.
    return r / f.terms.back().coefficient;
}

std::vector<std::string> merge_variable_lists_except(const Poly<Rational>& a, const Poly<Rational>& b,
                                                     const std::string& name) {
    std::vector<std::string> l = merge_variable_lists(a, b);
    // Every occurrence of name is removed, leaving the variables the result may still depend on.
    l.erase(std::remove(l.begin(), l.end(), name), l.end());
    return l;
}

std::vector<Poly<Rational>> coefficients_in_variable(const Poly<Rational>& p, std::optional<std::size_t> position,
                                                     const std::vector<std::string>& variables) {
    // Without a position, d is 0 and every term lands in out[0].
    const uint32_t d = position ? degree_in(p, *position) : 0;
    std::vector<Poly<Rational>> out(d + 1, Poly<Rational>(Rational(0), variables));
    std::vector<std::optional<std::size_t>> source(variables.size());
    // Each target variable that p lacks gets exponent 0; exponents of p's variables not listed in
    // variables are not copied.
    for (std::size_t k = 0; k < variables.size(); ++k) source[k] = position_of(p, variables[k]);
    // For example, p = 3x^2y + y with x at position 0 and variables {y} gives out[0] = y, out[1] =
    // 0 and out[2] = 3y.
    for (const PolyTerm<Rational>& t : p.terms) {
        const uint32_t e = position ? t.monomial.exponent_or_zero(*position) : 0;
        Monomial m = Monomial::zeros(variables.size());
        for (std::size_t k = 0; k < variables.size(); ++k) {
            if (source[k]) m.set_exponent(k, t.monomial.exponent_or_zero(*source[k]));
        }
        out[e].add_term(std::move(m), Rational(t.coefficient));
    }
    return out;
}

Poly<Rational> resultant_sylvester(const Poly<Rational>& p, const Poly<Rational>& q, const std::string& name) {
    const std::vector<std::string> rest = merge_variable_lists_except(p, q, name);
    // A zero operand gives 0 over the remaining variables.
    if (p.terms.empty() || q.terms.empty()) return Poly<Rational>(Rational(0), rest);
    std::vector<std::string> with_name;
    with_name.reserve(rest.size() + 1);
    // Putting name first, followed by the merged remaining variables, gives both operands the same
    // variable order before elimination.
    with_name.push_back(name);
    with_name.insert(with_name.end(), rest.begin(), rest.end());
    // An operand's variable named like the eliminated one but absent from it
    // simply has degree 0 there.
    return resultant_modular(change_variables(p, with_name), change_variables(q, with_name));
}

Poly<Rational> discriminant_in_variable(const Poly<Rational>& f, std::size_t index) {
    // A zero f or an index past the variable list yields 0 with no variables.
    if (f.terms.empty() || index >= f.variables.size()) return Poly<Rational>(Rational(0), {});
    const std::string name = f.variables[index];
    const Poly<Rational> df = partial_derivative(f, index);
    const std::vector<std::string> rest = merge_variable_lists_except(f, df, name);
    const uint32_t G = degree_in(f, index);
    if (G <= 1) return Poly<Rational>(Rational(0), rest);
    Poly<Rational> R = resultant_sylvester(f, df, name);
    if ((uint64_t(G) * (G - 1)) & 2) R = -R;
    // lead is the coefficient of the top power as a polynomial in rest; for f = 2y x^2 + x + 1 in
    // x, lead = 2y.
    const Poly<Rational> lead = coefficients_in_variable(f, index, rest)[G];
    // res(f, f') = (-1)^(G(G-1)/2) lc * disc, so lc divides it exactly.
    Poly<Rational> D = exact_divide_multivariate(R, lead);
    // The quotient's variable list is reset to rest, the variables left after elimination.
    D.variables = rest;
    return D;
}

}  // namespace tovalix
