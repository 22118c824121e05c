// The matcher of known definite integrals: bound classes, shared predicates, and the chain of forms.
#include "integrate/definite_matcher.h"

#include "expr/builders.h"
#include "expr/text/parser.h"
#include "integrate/definite_forms.h"
#include "integrate/definite_integral.h"

namespace tovalix {

int classify_bound(const Expr& bound) {
    const LimitPoint p = integration_bound_point(bound);
    if (p.kind == LimitPoint::Kind::plus_infinity) return 1;
    if (p.kind == LimitPoint::Kind::minus_infinity) return -1;
    return 0;
}

std::optional<Expr> sqrt_radicand(const Expr& e) {
    if (e.is_function() && e.name() == "sqrt" && e.operands().size() == 1) return e.operands()[0];
    if (e.is_pow() && e.operands()[1].is_number() && expr_numeric_value(e.operands()[1]) < Rational(0)) {
        const Expr& base = e.operands()[0];
        if (base.is_function() && base.name() == "sqrt" && base.operands().size() == 1) return base.operands()[0];
    }
    return std::nullopt;
}

bool is_function_named(const Expr& e, const std::string& name) {
    return e.is_function() && e.name() == name && !e.operands().empty();
}

std::optional<Rational> rational_constant(const Expr& e) {
    if (e.is_number()) return expr_numeric_value(e);
    if (!e.is_mul()) return std::nullopt;
    Rational value(1);
    for (const Expr& op : e.operands()) {
        if (op.is_number()) {
            value = value * expr_numeric_value(op);
        } else if (op.is_pow() && op.operands()[0].is_number() && op.operands()[1].is_number() &&
                   expr_numeric_value(op.operands()[1]) == Rational(-1)) {
            const Rational d = expr_numeric_value(op.operands()[0]);
            if (d == Rational(0)) return std::nullopt;
            value = value / d;
        } else {
            return std::nullopt;
        }
    }
    return value;
}

namespace {
bool is_pi(const Expr& e) {
    if (e.is_symbol()) return e.name() == "Pi" || e.name() == "pi";
    return e.is_function() && (e.name() == "Pi" || e.name() == "pi") && e.operands().empty();
}
}  // namespace

bool is_rational_multiple_of_pi(const Expr& e, const Rational& k) {
    if (is_pi(e)) return k == Rational(1);
    if (!e.is_mul() || e.operands().size() != 2) return false;
    const Expr& p = e.operands()[0];
    const Expr& q = e.operands()[1];
    if (p.is_number() && is_pi(q)) return expr_numeric_value(p) == k;
    if (q.is_number() && is_pi(p)) return expr_numeric_value(q) == k;
    return false;
}

bool is_variable_power(const Expr& e, const std::string& var, const Rational& q) {
    return e.is_pow() && e.operands()[0].is_symbol() && e.operands()[0].name() == var &&
           e.operands()[1].is_number() && expr_numeric_value(e.operands()[1]) == q;
}

bool is_variable_squared(const Expr& e, const std::string& var) { return is_variable_power(e, var, Rational(2)); }

Expr FormBuilder::pi() const { return parse_expression(ctx, "Pi"); }

bool DefiniteFormInput::zero_to_pi_multiple(const Rational& k) const {
    return is_number(a, Rational(0)) && is_rational_multiple_of_pi(b, k);
}

std::optional<Expr> match_known_definite_integral(Context& ctx, const Expr& f, const std::string& var,
                                                  const Expr& a, const Expr& b) {
    const DefiniteFormInput in{ctx, f, var, a, b, classify_bound(a), classify_bound(b)};
    // The chain: exponential and Gaussian forms, then the half-line forms in
    // shapes of their own, then the fixed shapes of every range, then the
    // rest of the parametric forms. Every form answers only its own shapes
    // and ranges, so the order matters only where one form ends the chain.
    for (const DefiniteForm form : {match_exponential_forms, match_half_line_forms, match_fixed_forms,
                                    match_power_and_root_forms}) {
        const DefiniteFormOutcome out = form(in);
        if (out.value) return out.value;
        if (out.stop) return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace tovalix
