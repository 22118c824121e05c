// Shape predicates and matchers that the limit, summation and definite-integral rules share.
#include "calculus/series_shapes.h"

#include "expr/function_names.h"

namespace tovalix {
namespace {

// Only a two-operand power counts; the base and the exponent are operands 0 and 1.
bool is_pow_pair(const Expr& e) { return e.is_pow() && e.operand_count() == 2; }

}  // namespace

bool contains_log_of(const Expr& x, const Expr& e) {
    // Only the first operand of a log call is compared. The search still descends into the log's
    // own argument, so log(log(x)) is found to contain log(x).
    if (is_call(e, fn::log) && e.operand(0) == x) return true;
    for (const Expr& op : e.operands())
        if (contains_log_of(x, op)) return true;
    return false;
}

// Only the call name is tested: tan(1) answers true just as tan(x) does.
bool contains_singular_function(const Expr& e) {
    if (e.is_function()) {
        const std::string& n = e.name();
        if (n == fn::tan || n == fn::cot || n == fn::sec || n == fn::csc || n == fn::log || n == fn::abs) return true;
    }
    for (const Expr& op : e.operands())
        if (contains_singular_function(op)) return true;
    return false;
}

bool is_one_minus_cos(const std::string& var, const Expr& e) {
    if (!e.is_add() || e.operand_count() != 2) return false;
    bool one = false;
    bool minus_cos = false;
    for (const Expr& term : e.operands()) {
        if (is_number_equal(term, 1)) {
            one = true;
        } else if (term.is_mul()) {
            bool negative = false;
            for (const Expr& f : term.operands()) negative = negative || is_number_equal(f, -1);
            if (!negative) continue;
            for (const Expr& f : term.operands())
                if (is_named_function_of_var(f, fn::cos, var)) minus_cos = true;
        }
    }
    return one && minus_cos;
}

bool is_linear_in_var(const std::string& var, const Expr& e) {
    if (is_the_variable(e, var)) return true;
    // A product is linear when at least one factor is var itself and every other factor is free of
    // var, e.g. 3·x or a·x.
    if (e.is_mul()) {
        bool linear = false;
        for (const Expr& f : e.operands()) {
            if (is_the_variable(f, var))
                linear = true;
            else if (!is_free_of_variable(f, var))
                return false;
        }
        return linear;
    }
    // Terms of a sum are checked recursively, so nested sums pass. At least one linear term is
    // required, so a sum free of var answers false.
    if (e.is_add()) {
        bool linear = false;
        for (const Expr& t : e.operands()) {
            if (is_linear_in_var(var, t))
                linear = true;
            else if (!is_free_of_variable(t, var))
                return false;
        }
        return linear;
    }
    return false;
}

bool match_power_with_exponent(const Expr& E, const Expr& e, Expr& base) {
    const Expr* node = &e;
    // Only a -1 in the first operand is dropped; u·(-1) is not unwrapped here.
    if (e.is_mul() && e.operand_count() == 2 && is_number_equal(e.operand(0), -1)) node = &e.operand(1);
    // The exponent is compared structurally with E, not by value.
    if (!is_pow_pair(*node) || !(node->operand(1) == E)) return false;
    base = node->operand(0);
    return true;
}

std::optional<Expr> match_negation(const Expr& e) {
    if (!e.is_mul() || e.operand_count() != 2) return std::nullopt;
    if (is_number_equal(e.operand(0), -1)) return e.operand(1);
    if (is_number_equal(e.operand(1), -1)) return e.operand(0);
    return std::nullopt;
}

std::optional<Expr> geometric_ratio_of(const Expr& e, const std::string& var) {
    // The exponent must be the bare Symbol var; 2^(var + 1) gives no value.
    if (is_pow_pair(e) && is_the_variable(e.operand(1), var)) return e.operand(0);
    return std::nullopt;
}

bool is_exp_of_negative_power(const std::string& var, const Expr& e) {
    if (!e.is_function() || e.name() != fn::exp || e.operand_count() != 1) return false;
    const auto negative_power = [&](const Expr& g) {
        // The exponent must be a number node whose value is below 0. As a direct factor of a
        // product, -x^(-2) also matches.
        return is_pow_pair(g) && is_the_variable(g.operand(0), var) && g.operand(1).is_number() &&
               expr_numeric_value(g.operand(1)) < Rational(0);
    };
    const Expr& g = e.operand(0);
    if (negative_power(g)) return true;
    // Only the direct factors of a product are searched, not deeper nesting.
    if (g.is_mul())
        for (const Expr& f : g.operands())
            if (negative_power(f)) return true;
    return false;
}

std::optional<Rational> named_function_linear_coefficient(const std::string& var, const Expr& e,
                                                          const std::string& fname) {
    if (!e.is_function() || e.name() != fname || e.operand_count() != 1) return std::nullopt;
    const Expr& u = e.operand(0);
    // c is taken from whichever of the two factors is the number. sin(3·x) gives 3, while sin(x +
    // 1) is not a product and gives no value.
    if (is_the_variable(u, var)) return Rational(1);
    if (!u.is_mul() || u.operand_count() != 2) return std::nullopt;
    if (u.operand(0).is_number() && is_the_variable(u.operand(1), var)) return expr_numeric_value(u.operand(0));
    if (u.operand(1).is_number() && is_the_variable(u.operand(0), var)) return expr_numeric_value(u.operand(1));
    return std::nullopt;
}

}  // namespace tovalix
