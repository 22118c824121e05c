// Pseudo-division in one variable and exact division of multivariate polynomials.
#include "poly/multivariate_division.h"

#include <string>

#include "base/deadline.h"
#include "base/error.h"
#include "base/resource_limits.h"
#include "poly/poly_arith.h"
#include "poly/poly_mul.h"

namespace tovalix {

namespace {

bool exceeds_bound(const mpz_class& v) {
    const std::size_t bound = ResourceLimits::global().coefficient_bit_bound();
    return bound != 0 && mpz_sizeinbase(v.get_mpz_t(), 2) > bound;
}

// t * x_i^e over t's variables.
Poly<Rational> shift_in(const Poly<Rational>& t, std::size_t i, uint32_t e) {
    if (e == 0) return t;
    Poly<Rational> r = t;
    // Raising one exponent of every term keeps the Lex order.
    for (PolyTerm<Rational>& term : r.terms) term.monomial.set_exponent(i, term.monomial.exponent(i) + e);
    return r;
}

// First variable in which p has positive degree; p.variables.size() when none.
std::size_t first_variable_in_use(const Poly<Rational>& p) {
    for (std::size_t i = 0; i < p.variables.size(); ++i) {
        if (degree_in(p, i) != 0) return i;
    }
    return p.variables.size();
}

bool is_constant(const Poly<Rational>& p) { return first_variable_in_use(p) == p.variables.size(); }

struct NotExact {};

// a / b over one variable list; throws NotExact when b does not divide a.
Poly<Rational> divide_exactly(const Poly<Rational>& a, const Poly<Rational>& b, bool bounded) {
    if (a.terms.empty()) return a.empty_like();
    const std::size_t i = first_variable_in_use(b);
    if (i == b.variables.size()) {
        const Rational& c = b.terms.front().coefficient;
        Poly<Rational> q = divide_by_constant(a, c);
        if (bounded) {
            for (const PolyTerm<Rational>& t : q.terms) {
                if (exceeds_bound(t.coefficient.numerator())) {
                    throw Error(ErrorCode::kCoefficientExplosion, "exact_divide_multivariate: coefficient explosion");
                }
            }
        }
        return q;
    }
    // b does not involve x_0 .. x_{i-1}; its coefficients in x_i involve only
    // later variables, so the recursion below goes to a later variable.
    const uint32_t db = degree_in(b, i);
    const Poly<Rational> lead = coefficient_of_power(b, i, db);
    Poly<Rational> r = a;
    // The quotient's parts have distinct powers of x_i, so they are gathered
    // and sorted once at the end: adding each to the sum so far costs the
    // whole sum on every step, quadratic in a long quotient.
    Poly<Rational> q = a.empty_like();
    while (!r.terms.empty()) {
        // Each step merges the whole remainder.
        check_wall_clock_limit(r.terms.size() + b.terms.size());
        const uint32_t dr = degree_in(r, i);
        if (dr < db) throw NotExact{};
        const Poly<Rational> top = coefficient_of_power(r, i, dr);
        const Poly<Rational> qc = shift_in(divide_exactly(top, lead, bounded), i, dr - db);
        // The x_i^dr coefficient of qc*b is top, so every step lowers deg_i r.
        r = r - qc * b;
        q.terms.insert(q.terms.end(), qc.terms.begin(), qc.terms.end());
    }
    q.normalize_terms();
    return q;
}

Poly<Rational> divide_or_throw(const Poly<Rational>& a, const Poly<Rational>& b, bool bounded, bool& exact) {
    exact = true;
    Poly<Rational> aa = a, bb = b;
    if (a.variables != b.variables) {
        std::vector<std::string> m = merge_variable_lists(a, b);
        aa = change_variables(a, m);
        bb = change_variables(b, m);
    }
    try {
        Poly<Rational> q = divide_exactly(aa, bb, bounded);
        if (q.variables != a.variables) {
            // The quotient may only use a's variables.
            Poly<Rational> back = change_variables(q, a.variables);
            if (change_variables(back, q.variables) != q) throw NotExact{};
            q = std::move(back);
        }
        q.order_kind = a.order_kind;
        q.reserved = a.reserved;
        q.block_size = 0;
        return q;
    } catch (const NotExact&) {
        exact = false;
        return a.empty_like();
    }
}

}  // namespace

Poly<Rational> coefficient_of_power(const Poly<Rational>& p, std::size_t i, uint32_t e) {
    Poly<Rational> r = p.empty_like();
    for (const PolyTerm<Rational>& t : p.terms) {
        if (t.monomial.exponent_or_zero(i) != e) continue;
        Monomial m = t.monomial;
        if (i < m.count()) m.set_exponent(i, 0);
        r.terms.push_back(PolyTerm<Rational>{std::move(m), t.coefficient});
    }
    // Zeroing one exponent keeps the Lex order among terms of equal exponent i.
    return r;
}

std::pair<Poly<Rational>, Poly<Rational>> divide_multivariate(const Poly<Rational>& a0, const Poly<Rational>& b0,
                                                              std::size_t i) {
    Poly<Rational> a = a0, b = b0;
    if (a.variables != b.variables) {
        std::vector<std::string> m = merge_variable_lists(a0, b0);
        a = change_variables(a0, m);
        b = change_variables(b0, m);
    }
    const uint32_t da = degree_in(a, i), db = degree_in(b, i);
    if (b.terms.empty() || a.terms.empty() || da < db) {
        return {Poly<Rational>(Rational(0), a.variables), a};
    }
    const Poly<Rational> lead = coefficient_of_power(b, i, db);
    const bool numeric_lead = is_constant(lead);
    if (numeric_lead) {
        const Rational m = rational_pow(lead.terms.front().coefficient, uint64_t(da) - db + 1);
        if (exceeds_bound(m.numerator()))
            throw Error(ErrorCode::kCoefficientExplosion, "divide_multivariate: coefficient explosion detected");
    }
    Poly<Rational> r = a;
    Poly<Rational> q = a.empty_like();
    uint32_t pending = da - db + 1;  // factors of lead still owed to a
    while (!r.terms.empty()) {
        check_wall_clock_limit(r.terms.size() + q.terms.size());
        const uint32_t dr = degree_in(r, i);
        if (dr < db) break;
        const Poly<Rational> t = shift_in(coefficient_of_power(r, i, dr), i, dr - db);
        r = lead * r - t * b;
        q = lead * q + t;
        --pending;
    }
    if (pending != 0) {
        const Poly<Rational> m = poly_pow(lead, pending);
        r = m * r;
        q = m * q;
    }
    r.variables = a.variables;
    q.variables = a.variables;
    return {std::move(q), std::move(r)};
}

Poly<Rational> pseudo_remainder_multivariate(const Poly<Rational>& a, const Poly<Rational>& b, std::size_t i) {
    try {
        return divide_multivariate(a, b, i).second;
    } catch (const Error& e) {
        if (e.code() == 303)
            throw Error(ErrorCode::kCoefficientExplosion,
                        "pseudo_remainder_multivariate: coefficient explosion detected");
        throw;
    }
}

Poly<Rational> exact_divide_multivariate(const Poly<Rational>& a, const Poly<Rational>& b) {
    if (b.terms.empty()) throw Error(ErrorCode::kDivisionByZero, "exact_divide_multivariate: division by zero");
    bool exact = true;
    Poly<Rational> q = divide_or_throw(a, b, true, exact);
    if (!exact) throw Error(ErrorCode::kDomainError, "exact_divide_multivariate: not an exact division");
    return q;
}

std::optional<Poly<Rational>> try_exact_divide_multivariate(const Poly<Rational>& a, const Poly<Rational>& b) {
    if (b.terms.empty()) return std::nullopt;
    bool exact = true;
    Poly<Rational> q = divide_or_throw(a, b, false, exact);
    if (!exact) return std::nullopt;
    return q;
}

}  // namespace tovalix
