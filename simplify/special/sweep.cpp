// The whole simplification: pipeline, rounds of special-function passes, assumptions, common denominator.
#include "simplify/special/sweep.h"

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "base/error.h"
#include "expr/named_constants.h"
#include "simplify/assumption_rewrite.h"
#include "simplify/canonical_simplify.h"
#include "simplify/common_denominator.h"
#include "simplify/pipeline.h"
#include "simplify/special/special_passes.h"

namespace tovalix {

namespace {

constexpr SimplifyOptions kFirstPass{true, true, true, true, 100000, false};
constexpr SimplifyOptions kRoundPass{true, true, false, true, 10000, false};

// A power of 0 with a negative exponent (1/x at x = 0) is a division by zero:
// reported, never handed back as if it were a value.
void reject_division_by_zero(const Expr& e) {
    std::unordered_set<const ExprNode*> seen;  // shared nodes once
    std::vector<const Expr*> stack{&e};
    while (!stack.empty()) {
        const Expr* n = stack.back();
        stack.pop_back();
        if (n->operands().empty() || !seen.insert(n->get()).second) continue;
        if (n->is_pow() && n->operand(0).is_number() && n->operand(1).is_number() &&
            expr_numeric_value(n->operand(0)).is_zero() && expr_numeric_value(n->operand(1)).is_negative()) {
            throw Error(ErrorCode::kDivisionByZero, "division by zero");
        }
        for (const Expr& op : n->operands()) stack.push_back(&op);
    }
}

// A symbol that stands only for itself: not a named constant, an infinity,
// the imaginary unit or an undefined value, which passes may rewrite.
bool is_plain_variable(const Expr& e) {
    if (!e.is_symbol()) return false;
    const std::string& name = e.name();
    static const char* const kSpecial[] = {"I", "i", "j", "J", "nan", "NaN", "NAN", "undefined", "zoo"};
    for (const char* s : kSpecial)
        if (name == s) return false;
    return !is_named_constant(name) && !is_infinity_name(name);
}

bool is_plain_variable_power(const Expr& e) {
    if (!e.is_pow()) return is_plain_variable(e);
    const Expr& x = e.operand(1);
    return is_plain_variable(e.operand(0)) && x.kind() == ExprKind::Integer && x.integer_value() > 1;
}

// The monomial of a term of such a sum: its factors other than the integer
// coefficient, as the handles of the canonical nodes (equal monomials have
// equal handles, as nodes are unique).
std::vector<const ExprNode*> monomial_key(const Expr& term) {
    std::vector<const ExprNode*> key;
    if (term.is_mul()) {
        for (const Expr& f : term.operands())
            if (f.kind() != ExprKind::Integer) key.push_back(f.get());
    } else if (term.kind() != ExprKind::Integer) {
        key.push_back(term.get());
    }
    return key;
}

struct MonomialKeyHash {
    std::size_t operator()(const std::vector<const ExprNode*>& key) const noexcept {
        std::size_t h = key.size();
        for (const ExprNode* n : key) h = h * 0x9e3779b97f4a7c15ull + reinterpret_cast<std::uintptr_t>(n);
        return h;
    }
};

// A canonical sum of terms c*v1^k1*...*vm^km with integer c, natural k and
// no two terms of one monomial: an expanded polynomial with integer
// coefficients whose like terms are collected. Every stage of the full
// simplification leaves it as it is (nothing to expand, combine or collect,
// no function for a special pass, no reciprocal for a common denominator),
// and on a long sum those stages cost far more than the command that asked.
bool is_expanded_integer_polynomial(const Expr& e) {
    if (!e.is_add()) return false;
    for (const Expr& term : e.operands()) {
        if (term.kind() == ExprKind::Integer || is_plain_variable_power(term)) continue;
        if (!term.is_mul()) return false;
        for (const Expr& f : term.operands()) {
            if (f.kind() == ExprKind::Integer) continue;
            if (!is_plain_variable_power(f)) return false;
        }
    }
    std::unordered_set<std::vector<const ExprNode*>, MonomialKeyHash> seen;
    seen.reserve(e.operand_count());
    for (const Expr& term : e.operands())
        if (!seen.insert(monomial_key(term)).second) return false;
    return true;
}

// A term of such a sum as the canonical builders make it: a whole number
// other than 0, a plain variable or its power, or a product of one leading
// whole number other than 0 and 1 and such powers of distinct variables in
// canonical order.
bool is_canonical_monomial_term(const Expr& term) {
    if (term.kind() == ExprKind::Integer) return sgn(term.integer_value()) != 0;
    if (is_plain_variable_power(term)) return true;
    if (!term.is_mul()) return false;
    const SmallOperands& f = term.operands();
    std::size_t first = 0;
    if (f.size() >= 1 && f[0].kind() == ExprKind::Integer) {
        const mpz_class& c = f[0].integer_value();
        if (sgn(c) == 0 || c == 1) return false;
        first = 1;
    }
    if (f.size() - first < 1 || f.size() < 2) return false;
    for (std::size_t i = first; i < f.size(); ++i) {
        if (!is_plain_variable_power(f[i])) return false;
        if (i > first && !expr_sort_less(f[i - 1], f[i])) return false;
        const ExprNode* base = f[i].is_pow() ? f[i].operand(0).get() : f[i].get();
        for (std::size_t j = first; j < i; ++j) {
            const ExprNode* other = f[j].is_pow() ? f[j].operand(0).get() : f[j].get();
            if (other == base) return false;
        }
    }
    return true;
}

// An expanded integer polynomial in the very form the canonical builders
// give it (terms and factors in canonical order): the canonical simplifier
// would rebuild each of its nodes into itself, at the cost of a lookup and a
// rebuild per node.
bool is_canonical_expanded_integer_polynomial(const Expr& e) {
    if (!e.is_add() || e.operand_count() < 2) return false;
    const SmallOperands& terms = e.operands();
    for (std::size_t i = 0; i < terms.size(); ++i) {
        if (!is_canonical_monomial_term(terms[i])) return false;
        if (i > 0 && !expr_sort_less(terms[i - 1], terms[i])) return false;
    }
    return is_expanded_integer_polynomial(e);
}

}  // namespace

Expr run_special_function_rounds(Context& ctx, const Expr& e) {
    Expr x = e;
    for (int round = 0; round < 3; ++round) {
        const Expr before = x;
        x = simplify_pipeline(ctx, apply_special_passes(ctx, x), kRoundPass);
        if (x == before) break;
    }
    return x;
}

Expr simplify_full(Context& ctx, const Expr& e, const Assumptions* facts) {
    if ((!facts || facts->empty()) && ctx.canonicalise()) {
        if (is_canonical_expanded_integer_polynomial(e)) return e;
        // The canonical form is what the pipeline starts from (and keeps in
        // the Context's cache for it when the shortcut does not apply).
        Expr c = canonical_simplify(ctx, e);
        if (is_expanded_integer_polynomial(c)) return c;
    }
    Expr x = simplify_pipeline(ctx, e, kFirstPass);
    x = run_special_function_rounds(ctx, x);
    if (!facts || facts->consistent()) {
        const Assumptions none;
        x = simplify_with_assumptions(ctx, x, facts ? *facts : none);
    }
    x = simplify_pass_common_denominator(ctx, x);
    reject_division_by_zero(x);
    return x;
}

}  // namespace tovalix
