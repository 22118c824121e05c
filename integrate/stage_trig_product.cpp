// The product-to-sum stage: sin and cos of rational multiples of x, two factors.
#include "integrate/stage_trig_product.h"

#include <utility>

#include "expr/builders.h"
#include "expr/function_names.h"
#include "integrate/stage_transcendental.h"
#include "integrate/trig_stage_helpers.h"

namespace tovalix {

// Both factors must match as sin or cos of a number times the bare variable; a product of any
// other length or shape returns the failure unchanged.
IntegrationResult integrate_trig_product_to_sum(Context& ctx, const Expr& f, const std::string& var) {
    IntegrationResult failed{false, f, "", false};
    if (!f.is_mul() || f.operand_count() != 2) return failed;
    std::optional<SinCosOfMultiple> m1 = match_sin_cos_of_multiple(f.operand(0), var);
    std::optional<SinCosOfMultiple> m2 = match_sin_cos_of_multiple(f.operand(1), var);
    if (!m1 || !m2) return failed;
    // After this swap m1 is a sine whenever either factor is, so the three cases below need only
    // test sin·sin, sin·cos and cos·cos.
    if (!m1->is_sine && m2->is_sine) std::swap(m1, m2);
    // For sin(3x)·cos(x), s = 4 and d = 2, so the halves become ½·sin(4x) and ½·sin(2x).
    const Rational s = m1->k + m2->k, d = m1->k - m2->k;
    const Expr x = make_symbol(ctx, var);
    const auto half_term = [&](const Rational& c, const char* fn, const Rational& k) {
        return make_mul(ctx, {make_number_node(ctx, c),
                              make_function_call(ctx, fn, {make_mul(ctx, {make_number_node(ctx, k), x})})});
    };
    const Rational half(1, 2);
    Expr T1, T2;
    const char* method;
    if (m1->is_sine && m2->is_sine) {
        T1 = half_term(half, fn::cos, d);
        // sin(a)·sin(b) = ½cos(a−b) − ½cos(a+b), so only the sum term carries the minus sign.
        T2 = half_term(-half, fn::cos, s);
        method = "trig product-to-sum (sin·sin)";
    } else if (m1->is_sine) {
        T1 = half_term(half, fn::sin, s);
        T2 = half_term(half, fn::sin, d);
        method = "trig product-to-sum (sin·cos)";
    } else {
        T1 = half_term(half, fn::cos, d);
        T2 = half_term(half, fn::cos, s);
        method = "trig product-to-sum (cos·cos)";
    }
    IntegrationResult r1 = integrate_transcendental(ctx, T1, var);
    IntegrationResult r2 = integrate_transcendental(ctx, T2, var);
    // One half that cannot be integrated declines the whole product: no partial sum is returned.
    if (!r1.ok || !r2.ok) return failed;
    return IntegrationResult{true, make_add(ctx, {std::move(r1.value), std::move(r2.value)}), method, false};
}

}  // namespace tovalix
