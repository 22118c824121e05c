// Expressions to polynomials over the rationals, with degree and leading-coefficient queries.
#include "simplify/expr_to_poly.h"

#include <functional>
#include <limits>
#include <set>

#include "base/deadline.h"
#include "base/error.h"
#include "base/memory_budget.h"
#include "base/resource_limits.h"
#include "expr/builders.h"
#include "poly/poly_arith.h"
#include "poly/poly_mul.h"
#include "expr/depth_guard.h"

namespace tovalix {

namespace {

// The limits of the Context of the conversion running on this thread; the
// process-wide limits when a worker is called without a Context.
thread_local const ResourceLimits* t_limits = nullptr;

const ResourceLimits& current_limits() { return t_limits ? *t_limits : ResourceLimits::global(); }

class LimitsScope {
public:
    explicit LimitsScope(const ResourceLimits& l) : saved_(t_limits) { t_limits = &l; }
    ~LimitsScope() { t_limits = saved_; }
    LimitsScope(const LimitsScope&) = delete;
    LimitsScope& operator=(const LimitsScope&) = delete;

private:
    const ResourceLimits* saved_;
};

[[noreturn]] void conversion_limit(const char* what) {
    throw Error(ErrorCode::kResourceLimit, std::string("polynomial conversion: ") + what);
}

// base^n multiplied on the right n times, after checking the result's degree
// and (a lower bound of) its term count against the limits, and with the term
// count and the work checked after every product.
Poly<Rational> checked_power(const Poly<Rational>& base, const mpz_class& n) {
    const ResourceLimits& limits = current_limits();
    const std::size_t term_limit = limits.max_expand_terms;
    Poly<Rational> one(Rational(1), base.variables);
    if (n == 0) return one;
    if (base.is_zero()) return base;
    uint64_t deg = 0;
    for (const PolyTerm<Rational>& t : base.terms) deg = std::max(deg, t.monomial.degree64());
    const mpz_class max_exp = std::numeric_limits<uint32_t>::max();
    if (n > max_exp || (deg != 0 && mpz_class(static_cast<unsigned long>(deg)) * n > max_exp)) {
        conversion_limit("degree of a power exceeds 4294967295");
    }
    const unsigned long k = n.get_ui();
    if (base.num_terms() == 1) return poly_pow(base, k);
    // A polynomial of two or more terms has at least n + 1 terms in its n-th power.
    if (term_limit != 0 && k >= term_limit) conversion_limit("power exceeds the term limit");
    const std::size_t budget = std::max<std::size_t>(term_limit, 1024) * 16;
    // The j-th power has at least j + 1 terms: the run costs at least t * k^2 / 2 products.
    if (static_cast<long double>(base.num_terms()) * k * (k + 1) / 2 > static_cast<long double>(budget)) {
        conversion_limit("power exceeds the work limit");
    }
    std::size_t spent = 0;
    Poly<Rational> r = one;
    for (unsigned long i = 0; i < k; ++i) {
        const std::size_t w = r.num_terms() * base.num_terms();
        if (w > budget - spent) conversion_limit("power exceeds the work limit");
        spent += w;
        r = r * base;
        if (term_limit != 0 && r.num_terms() > term_limit) conversion_limit("power exceeds the term limit");
    }
    return r;
}

// The index of a symbol among the variables, or vars.size().
std::size_t variable_index(const Expr& symbol, const std::vector<std::string>& vars) {
    const std::string& name = symbol.name();
    for (std::size_t i = 0; i < vars.size(); ++i)
        if (vars[i] == name) return i;
    return vars.size();
}

// Adds the exponent of a factor v^k of a monomial term; false when the
// factor is not a power of a variable with a word-sized natural exponent or
// the sum would overflow (the general conversion then decides).
bool add_variable_power(const Expr& f, const std::vector<std::string>& vars, Monomial& m) {
    const Expr* base = &f;
    uint64_t k = 1;
    if (f.is_pow()) {
        base = &f.operand(0);
        const Expr& x = f.operand(1);
        if (x.kind() != ExprKind::Integer || !x.integer_value().fits_ulong_p()) return false;
        k = x.integer_value().get_ui();
    }
    if (!base->is_symbol()) return false;
    const std::size_t i = variable_index(*base, vars);
    if (i == vars.size()) return false;
    const uint64_t e = static_cast<uint64_t>(m.data()[i]) + k;
    if (e > std::numeric_limits<uint32_t>::max()) return false;
    m.data()[i] = static_cast<uint32_t>(e);
    return true;
}

// A term c * v1^k1 * ... of a sum read straight into a polynomial term: the
// operands of a long expanded sum are nearly all of this form, and the
// general conversion makes and multiplies a polynomial for every factor.
// False when the term has another form.
bool monomial_term(const Expr& e, const std::vector<std::string>& vars, PolyTerm<Rational>& out) {
    out.monomial = Monomial::zeros(vars.size());
    out.coefficient = Rational(1);
    if (e.is_number()) {
        out.coefficient = expr_numeric_value(e);
        return true;
    }
    if (!e.is_mul()) return add_variable_power(e, vars, out.monomial);
    for (const Expr& f : e.operands()) {
        if (f.is_number()) {
            out.coefficient *= expr_numeric_value(f);
        } else if (!add_variable_power(f, vars, out.monomial)) {
            return false;
        }
    }
    return true;
}

std::optional<Poly<Rational>> convert(const Expr& e, const std::vector<std::string>& vars) {
    WalkDepthGuard guard(current_limits().max_depth);
    if (e.is_number()) return Poly<Rational>(expr_numeric_value(e), vars);
    if (e.is_symbol()) {
        const std::string& name = e.name();
        for (std::size_t i = 0; i < vars.size(); ++i) {
            if (vars[i] == name) {
                Poly<Rational> p;
                p.variables = vars;
                Monomial m = Monomial::zeros(vars.size());
                m.set_exponent(i, 1);
                p.add_term(std::move(m), Rational(1));
                return p;
            }
        }
        return std::nullopt;
    }
    switch (e.kind()) {
        case ExprKind::Add: {
            // All the operands' terms, then one sort and merge: adding them
            // one by one would be quadratic in the length of the sum. The
            // vector grows geometrically (a reserve per operand would move
            // every term again for each operand).
            const std::size_t n = e.operands().size();
            require_memory(poly_memory_estimate<Rational>(n, vars.size()), "the polynomial of a sum");
            Poly<Rational> sum(Rational(0), vars);
            sum.terms.reserve(n);
            PolyTerm<Rational> direct;
            for (const Expr& op : e.operands()) {
                check_wall_clock_limit();
                if (monomial_term(op, vars, direct)) {
                    if (!direct.coefficient.is_zero()) sum.terms.push_back(std::move(direct));
                    continue;
                }
                auto t = convert(op, vars);
                if (!t) return std::nullopt;
                for (PolyTerm<Rational>& term : t->terms) sum.terms.push_back(std::move(term));
            }
            sum.normalize_terms();
            return sum;
        }
        case ExprKind::Mul: {
            Poly<Rational> prod(Rational(1), vars);
            for (const Expr& op : e.operands()) {
                auto t = convert(op, vars);
                if (!t) return std::nullopt;
                prod = prod * *t;
            }
            return prod;
        }
        case ExprKind::Pow: {
            const Expr& x = e.operand(1);
            if (!x.is_number()) return std::nullopt;
            Rational q = expr_numeric_value(x);
            if (!q.is_integer() || q.is_negative()) return std::nullopt;
            auto b = convert(e.operand(0), vars);
            if (!b) return std::nullopt;
            return checked_power(*b, q.numerator());
        }
        case ExprKind::Integer:
        case ExprKind::Rational:
        case ExprKind::Symbol:
        case ExprKind::Function:
            break;
    }
    return std::nullopt;
}

}  // namespace

std::optional<Poly<Rational>> expr_to_univariate_polynomial_impl(const Expr& e, const std::string& var) {
    return convert(e, std::vector<std::string>{var});
}

std::optional<Poly<Rational>> expr_to_univariate_polynomial(Context& ctx, const Expr& e, const std::string& var) {
    LimitsScope scope(ctx.limits());
    return expr_to_univariate_polynomial_impl(e, var);
}

std::optional<Poly<Rational>> expr_to_polynomial_in_variables_impl(const Expr& e,
                                                                   const std::vector<std::string>& vars) {
    return convert(e, vars);
}

std::optional<Poly<Rational>> expr_to_polynomial_in_variables(Context& ctx, const Expr& e,
                                                              const std::vector<std::string>& vars) {
    if (vars.empty()) return std::nullopt;
    LimitsScope scope(ctx.limits());
    return expr_to_polynomial_in_variables_impl(e, vars);
}

std::optional<Poly<Rational>> expr_to_polynomial(Context& ctx, const Expr& e) {
    LimitsScope scope(ctx.limits());
    (void)e.kind();  // an empty handle fails with Error 100
    std::set<std::string> names;
    std::vector<const Expr*> stack{&e};
    while (!stack.empty()) {
        const Expr* n = stack.back();
        stack.pop_back();
        if (n->is_symbol()) {
            names.insert(n->name());
            continue;
        }
        for (const Expr& op : n->operands()) stack.push_back(&op);
    }
    if (names.empty()) return std::nullopt;
    return expr_to_polynomial_in_variables_impl(e, std::vector<std::string>(names.begin(), names.end()));
}

int expr_polynomial_degree(Context& ctx, const Expr& e, const std::string& var) {
    LimitsScope scope(ctx.limits());
    auto p = expr_to_univariate_polynomial_impl(e, var);
    if (!p) return -1;
    int32_t d = 0;
    for (const PolyTerm<Rational>& t : p->terms) d = std::max(d, static_cast<int32_t>(t.monomial.exponent_or_zero(0)));
    return d;
}

Expr expr_leading_coefficient(Context& ctx, const Expr& e, const std::string& var) {
    LimitsScope scope(ctx.limits());
    auto p = expr_to_univariate_polynomial_impl(e, var);
    if (!p || p->is_zero()) return make_small_integer(ctx, 0);
    int64_t best = -1;
    const Rational* kept = nullptr;
    for (const PolyTerm<Rational>& t : p->terms) {
        int64_t ex = t.monomial.exponent_or_zero(0);
        if (ex > best) {
            best = ex;
            kept = &t.coefficient;
        }
    }
    return make_number_node(ctx, *kept);
}

const mpz_class& mpz_zero_constant() {
    static const mpz_class zero = 0;
    return zero;
}

}  // namespace tovalix
