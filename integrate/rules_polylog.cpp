// Rules of the table whose antiderivatives are polylogarithms of a linear argument.
#include "integrate/rules_polylog.h"

#include "expr/function_names.h"
#include "integrate/rule_shapes.h"

namespace tovalix {

using namespace rule_shapes;

namespace {

// 1 + c·x: an Add of exactly two operands, the number 1 and x or a·x; c != 0.
std::optional<Rational> read_one_plus_linear(const Expr& L, const std::string& var) {
    // Anything but a two-term sum declines, so a stray constant or a second x term is rejected.
    if (!L.is_add() || L.operand_count() != 2) return std::nullopt;
    bool one = false;
    const Expr* term = nullptr;
    for (const Expr& t : L.operands()) {
        // A term equal to 1 sets one, and the other becomes term. If both terms are 1, term stays
        // null and the match declines.
        if (is_number_equal(t, Rational(1)))
            one = true;
        else
            term = &t;
    }
    if (!one || !term) return std::nullopt;
    std::optional<Rational> c;
    if (is_var(*term, var)) {
        c = Rational(1);
    } else if (term->is_mul() && term->operand_count() == 2) {
        // The coefficient may sit on either side of x in a two-factor product. For example, 3·x or
        // x·3 both give c = 3. Any other product leaves c empty.
        if (term->operand(0).is_number() && is_var(term->operand(1), var)) c = expr_numeric_value(term->operand(0));
        if (term->operand(1).is_number() && is_var(term->operand(0), var)) c = expr_numeric_value(term->operand(1));
    }
    // c = 0 would put a zero divisor into the trilog rule and a constant into the dilog, so it
    // declines.
    if (!c || c->is_zero()) return std::nullopt;
    return c;
}

}  // namespace

std::optional<IntegrationResult> rule_log_linear_over_var_dilog(Context& ctx, const Expr& integrand, const std::string& var) {
    if (!integrand.is_mul() || integrand.operand_count() != 2) return std::nullopt;
    const Expr* log = nullptr;
    bool reciprocal = false;
    for (const Expr& f : integrand.operands()) {
        // The log's argument is not checked here. read_one_plus_linear below decides whether it
        // has the form 1 + c·x.
        if (is_unary_call(f, fn::log))
            log = &f;
        else if (is_power_with_exponent(f, Rational(-1)) && is_var(f.operand(0), var))
            reciprocal = true;
        else
            return std::nullopt;
    }
    if (!log || !reciprocal) return std::nullopt;
    const std::optional<Rational> c = read_one_plus_linear(log->operand(0), var);
    if (!c) return std::nullopt;
    const Build b{ctx};
    const Expr x = make_symbol(ctx, var);
    // -Li₂(-c·x) has derivative log(1 + c·x)/x. For example, log(1+3x)/x gives -Li₂(-3x). The
    // label only chooses how the sign of c is printed.
    Expr value = b.mul({b.num(-1), make_function_call(ctx, fn::Polylog, {make_small_integer(ctx, 2), b.mul({b.num(-*c), x})})});
    return answer(std::move(value), c->is_positive() ? "∫log(1+ax)/x dx = −Li₂(−ax)" : "∫log(1−ax)/x dx = −Li₂(ax)");
}

std::optional<IntegrationResult> rule_log_squared_over_linear_trilog(Context& ctx, const Expr& integrand,
                                                                     const std::string& var) {
    if (!integrand.is_mul() || integrand.operand_count() != 2) return std::nullopt;
    const Expr* square = nullptr;
    const Expr* reciprocal = nullptr;
    for (const Expr& f : integrand.operands()) {
        // The squared factor must be log of the bare variable. Any reciprocal is accepted here,
        // and its base is checked next.
        if (is_power_with_exponent(f, Rational(2)) && is_call_of_var(f.operand(0), fn::log, var))
            square = &f;
        else if (is_power_with_exponent(f, Rational(-1)))
            reciprocal = &f;
        else
            return std::nullopt;
    }
    if (!square || !reciprocal) return std::nullopt;
    const std::optional<Rational> c = read_one_plus_linear(reciprocal->operand(0), var);
    if (!c) return std::nullopt;
    const Build b{ctx};
    const Expr x = make_symbol(ctx, var);
    const Expr z = b.mul({b.num(-*c), x});
    const Expr L2 = make_function_call(ctx, fn::Polylog, {make_small_integer(ctx, 2), z});
    const Expr L3 = make_function_call(ctx, fn::Polylog, {make_small_integer(ctx, 3), z});
    const Expr G = b.call(fn::log, b.add({b.num(1), b.mul({b.num(*c), x})}));
    const Expr& lx = square->operand(0);
    // T = 2Li₃ - 2·log x·Li₂ - log²x·log(1+cx). The result is -T/c. For c = 1 this is
    // log²x·log(1+x) + 2·log x·Li₂(-x) - 2·Li₃(-x).
    const Expr T = b.add({b.mul({b.num(2), L3}), b.mul({b.num(-2), lx, L2}), b.mul({b.num(-1), b.pow(lx, 2), G})});
    return answer(b.mul({b.num(Rational(-1) / *c), T}),
                  c->is_positive() ? "∫log²(x)/(1+ax) dx via Li₃/Li₂" : "∫log²(x)/(1−ax) dx via Li₃/Li₂");
}

}  // namespace tovalix
