// Pieces the transforms share: held calls, the numeric factor of a product, exact factorials and square roots.
#include "transforms/transform_support.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/memory_budget.h"
#include "expr/builders.h"
#include "expr/expr_predicates.h"
#include "expr/function_names.h"
#include "expr/terms_factors.h"

namespace tovalix {

Expr held_transform(Context& ctx, const char* name, const Expr& f, const std::string& source,
                    const std::string& target) {
    // Both names become symbols, giving for example MellinTransform(f, x, s).
    return make_function_call(ctx, name, {f, make_symbol(ctx, source), make_symbol(ctx, target)});
}

std::optional<NumericFactor> split_numeric_factor(Context& ctx, const Expr& e) {
    if (!e.is_mul()) return std::nullopt;
    Rational c(1);
    bool found = false;
    std::vector<Expr> rest;
    // Every numeric factor folds into c, so 2·x·3 gives the number 6 and the rest x.
    for (const Expr& op : e.operands()) {
        if (op.is_number()) {
            c = c * expr_numeric_value(op);
            found = true;
        } else {
            rest.push_back(op);
        }
    }
    if (!found) return std::nullopt;
    // The rest is 1 when every factor was a number, the lone factor when one remains, and a new
    // product otherwise.
    Expr r = rest.empty() ? make_small_integer(ctx, 1) : rest.size() == 1 ? rest.front() : make_mul(ctx, std::move(rest));
    return NumericFactor{make_number_node(ctx, c), std::move(r)};
}

ConstantFactor split_constant_factor(Context& ctx, const Expr& e, const std::string& var) {
    std::vector<Expr> constant, rest;
    if (e.is_mul()) {
        // Each factor goes to exactly one side, decided by whether it is free of var.
        for (const Expr& op : e.operands()) (is_free_of_variable(op, var) ? constant : rest).push_back(op);
    } else {
        (is_free_of_variable(e, var) ? constant : rest).push_back(e);
    }
    auto product = [&](std::vector<Expr>& v) { return product_of_factors(ctx, std::move(v)); };
    return ConstantFactor{product(constant), product(rest)};
}

mpz_class bounded_factorial(unsigned long n) {
    // The size of n! is estimated as n·log2(n) bits, with 1 bit for 0 and 1.
    const double bits = n < 2 ? 1.0 : static_cast<double>(n) * std::log2(static_cast<double>(n));
    // Twice the estimated byte count is requested: for n = 1000 the estimate is about 9966 bits,
    // 1245 bytes, so 2490 bytes are required before mpz_fac_ui runs.
    require_memory(static_cast<std::size_t>(bits / 8.0) * 2, "the factorial");
    mpz_class f;
    mpz_fac_ui(f.get_mpz_t(), n);
    return f;
}

Rational univariate_coefficient(const Poly<Rational>& p, unsigned k) {
    // The total degree of a term in one variable is its exponent; the first term of degree k is
    // returned, and 0 when there is none.
    for (const auto& term : p.terms)
        if (term.monomial.total_degree() == k) return term.coefficient;
    return Rational(0);
}

unsigned univariate_degree(const Poly<Rational>& p) {
    unsigned d = 0;
    // Starting from 0 makes the zero polynomial, with no terms, have degree 0.
    for (const auto& term : p.terms) d = std::max<unsigned>(d, term.monomial.total_degree());
    return d;
}

Expr fold_unit_impulses(Context& ctx, const Expr& e) {
    // Only a KroneckerDelta whose argument is already an integer folds: KroneckerDelta(0) gives 1
    // and KroneckerDelta(3) gives 0.
    if (is_call(e, fn::KroneckerDelta) && e.operand(0).is_integer())
        return make_small_integer(ctx, sgn(e.operand(0).integer_value()) == 0 ? 1 : 0);
    if (e.operand_count() == 0) return e;
    std::vector<Expr> operands;
    bool changed = false;
    for (const Expr& op : e.operands()) {
        operands.push_back(fold_unit_impulses(ctx, op));
        // Operands are compared after folding so that a subtree without impulses is returned as
        // the same e instead of being rebuilt.
        changed = changed || operands.back() != op;
    }
    return changed ? rebuild_with_operands(ctx, e, std::move(operands)) : e;
}

}  // namespace tovalix
