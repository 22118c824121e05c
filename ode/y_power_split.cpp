// Taking a term of a first-order equation apart by powers of y: the coefficient of a factor, and three splits.
#include "ode/y_power_split.h"

#include <vector>

#include "expr/builders.h"
#include "expr/expr_predicates.h"
#include "expr/terms_factors.h"

namespace tovalix {

namespace {

constexpr const char* kSplitY = "y";

bool is_y(const Expr& e) { return e.is_symbol() && e.name() == kSplitY; }

// The exponent k of a factor y^k with a number k, when there is one.
const Expr* y_power_exponent(const Expr& f) {
    // Any number is accepted here, including negative and fractional ones; callers decide which
    // exponents they take. The pointer refers into f and lives only as long as f.
    if (f.is_pow() && f.operand_count() == 2 && is_y(f.operand(0)) && f.operand(1).is_number()) return &f.operand(1);
    return nullptr;
}

// k as a non-negative machine integer, when it is one.
bool small_nonnegative_integer(const Expr& k, std::int64_t& out) {
    // Negative, fractional and too-large exponents fail here, so y^-1 or y^(1/2) falls through to
    // the branch that clears ok.
    if (!k.is_integer() || k.integer_value() < 0 || !k.integer_value().fits_slong_p()) return false;
    out = k.integer_value().get_si();
    return true;
}

template <class OnY, class OnPower>
YPowerSplit split_with(Context& ctx, const Expr& term, std::int64_t start, OnY on_y, OnPower on_power) {
    YPowerSplit s;
    s.exponent = start;
    s.coefficient = make_small_integer(ctx, 1);
    for (const Expr& f : factors_of(term)) {
        std::int64_t k = 0;
        if (is_y(f)) {
            on_y(s);
        } else if (const Expr* e = y_power_exponent(f); e != nullptr && small_nonnegative_integer(*e, k)) {
            on_power(s, k);
        } else if (!is_free_of_variable(f, kSplitY)) {
            s.ok = false;
        } else {
            s.coefficient = make_mul(ctx, {s.coefficient, f});
        }
    }
    return s;
}

}  // namespace

Expr factor_coefficient(Context& ctx, const Expr& target, const Expr& term) {
    if (term == target) return make_small_integer(ctx, 1);
    if (!term.is_mul()) return make_small_integer(ctx, 0);
    Expr c = make_small_integer(ctx, 1);
    bool seen = false;
    for (const Expr& f : term.operands()) {
        // Matching uses expression equality on the direct operands only, so a target nested deeper
        // or raised to a power is not seen.
        if (f == target)
            seen = true;
        else
            c = make_mul(ctx, {c, f});
    }
    return seen ? c : make_small_integer(ctx, 0);
}

Expr scale_term(Context& ctx, const Rational& c, const Expr& term) {
    if (c == Rational(1)) return term;
    return make_mul(ctx, {make_number_node(ctx, c), term});
}

YPowerSplit split_y_power(Context& ctx, const Expr& term) {
    return split_with(
        ctx, term, 0, [](YPowerSplit& s) { s.exponent += 1; },
        [](YPowerSplit& s, std::int64_t k) { s.exponent += k; });
}

YPowerSplit split_single_y_power(Context& ctx, const Expr& term) {
    // The exponent starts at -1 for none seen. The first y or y^k sets it to 1 or k, and a further
    // one while it is nonnegative resets it to -1.
    return split_with(
        ctx, term, -1, [](YPowerSplit& s) { s.exponent = s.exponent < 0 ? 1 : -1; },
        [](YPowerSplit& s, std::int64_t k) { s.exponent = s.exponent < 0 ? k : -1; });
}

YSquareSplit split_y_square(Context& ctx, const Expr& term) {
    YSquareSplit s;
    s.coefficient = make_small_integer(ctx, 1);
    for (const Expr& f : factors_of(term)) {
        const Expr* e = y_power_exponent(f);
        if (is_y(f))
            s.count += 1;
        else if (e != nullptr && e->is_integer() && e->integer_value() == 2)
            s.count += 2;
        else if (!is_free_of_variable(f, kSplitY))
            s.other_y = true;
        else
            s.coefficient = make_mul(ctx, {s.coefficient, f});
    }
    return s;
}

std::optional<std::vector<Expr>> y_polynomial_coefficients(Context& ctx, const Expr& F, int max_degree) {
    std::vector<Expr> c(static_cast<std::size_t>(max_degree + 1), make_small_integer(ctx, 0));
    const std::vector<Expr> terms = terms_of(F);
    for (const Expr& t : terms) {
        const YPowerSplit s = split_y_power(ctx, t);
        if (!s.ok || s.exponent > max_degree) return std::nullopt;
        // split_y_power never yields a negative exponent with ok set, so after the degree check
        // the index is in range. Coefficients of one power are summed through make_add: x*y + 3*y
        // with max_degree 1 gives slot 1 the sum of 0, x and 3.
        Expr& slot = c[static_cast<std::size_t>(s.exponent)];
        slot = make_add(ctx, {slot, s.coefficient});
    }
    return c;
}

}  // namespace tovalix
