// Closed-form solutions of simple PDEs in two variables: the wave equation by d'Alembert's formula,
// constant-coefficient first-order equations by characteristics.
#include "ode/pde_solvers.h"

#include "base/error.h"
#include "base/rational.h"
#include "expr/builders.h"
#include "integrate/antiderivative_check.h"
#include "integrate/integrate_basic.h"
#include "simplify/canonical_simplify.h"
#include "simplify/substitute.h"

namespace tovalix {
namespace {

// The integration variable of the velocity term, and the symbol that stands
// for its integral when no antiderivative is confirmed.
constexpr const char* kDalembertVariable = "_s";
constexpr const char* kDalembertIntegral = "_Integral_dAlembert";
constexpr const char* kCharacteristicFunction = "F_char";
constexpr const char* kFourierSeriesSymbol = "_FourierSeries";
// More terms than this make a Fourier series.
constexpr std::size_t kFourierSeriesMinTerms = 4;

// An antiderivative of g in "_s", or nothing when none is found and confirmed.
Expr dalembert_velocity_antiderivative(Context& ctx, const Expr& g_s) {
    try {
        const BasicIntegrationResult r = integrate_basic(ctx, g_s, kDalembertVariable);
        if (r.ok && r.value && is_antiderivative(ctx, r.value, g_s, kDalembertVariable)) return r.value;
    } catch (const Error&) {
        // An integrand no stage can take has no antiderivative here; the
        // velocity term then stays an unevaluated integral.
    }
    return Expr();
}

}  // namespace

Expr solve_wave_dalembert(Context& ctx, const Expr& f, const Expr& g, const Expr& c, const std::string& x,
                          const std::string& t) {
    const Expr X = make_symbol(ctx, x);
    const Expr T = make_symbol(ctx, t);
    const Expr c_simplified = canonical_simplify(ctx, c);
    if (is_zero_number(c_simplified)) {
        throw Error(ErrorCode::kDomainError, "wave speed must not be zero");
    }
    const Expr plus = make_add(ctx, {X, make_mul(ctx, {c, T})});
    const Expr minus = make_add(ctx, {X, make_mul(ctx, {make_small_integer(ctx, -1), c, T})});
    const Expr half = make_number_node(ctx, Rational(1, 2));
    const Expr displacement = make_mul(
        ctx, {make_add(ctx, {substitute_variable(ctx, f, x, plus), substitute_variable(ctx, f, x, minus)}), half});
    const Expr over_2c = make_pow(ctx, make_mul(ctx, {make_small_integer(ctx, 2), c}), make_small_integer(ctx, -1));
    const Expr g_s = substitute_variable(ctx, g, x, make_symbol(ctx, kDalembertVariable));
    Expr velocity;
    if (const Expr G = dalembert_velocity_antiderivative(ctx, g_s)) {
        const Expr diff = make_add(ctx, {substitute_variable(ctx, G, kDalembertVariable, plus),
                                         make_mul(ctx, {make_small_integer(ctx, -1),
                                                        substitute_variable(ctx, G, kDalembertVariable, minus)})});
        velocity = make_mul(ctx, {diff, over_2c});
    } else {
        velocity = make_mul(ctx, {make_symbol(ctx, kDalembertIntegral), over_2c});
    }
    return canonical_simplify(ctx, make_add(ctx, {displacement, velocity}));
}

QuasilinearPDEResult solve_quasilinear_pde(Context& ctx, const Expr& a, const Expr& b, const Expr& c,
                                           const std::string& x, const std::string& y, const std::string& u) {
    QuasilinearPDEResult r;
    if (!a.is_number() || !b.is_number() || !c.is_number()) {
        r.description = "Non-constant quasilinear PDE: requires symbolic ODE integration";
        return r;
    }
    const Rational av = expr_numeric_value(a), bv = expr_numeric_value(b), cv = expr_numeric_value(c);
    const Expr X = make_symbol(ctx, x);
    const Expr Y = make_symbol(ctx, y);
    (void)make_symbol(ctx, u);  // the name must be one, though the answer does not hold it
    if (av.is_zero() && bv.is_zero()) {
        r.description = "Degenerate PDE: all coefficients zero";
        return r;
    }
    const Expr particular = !av.is_zero() ? make_mul(ctx, {make_number_node(ctx, cv / av), X})
                                          : make_mul(ctx, {make_number_node(ctx, cv / bv), Y});
    Expr xi;
    if (!av.is_zero() && !bv.is_zero()) {
        xi = make_add(ctx, {make_mul(ctx, {make_number_node(ctx, bv), X}), make_mul(ctx, {make_number_node(ctx, -av), Y})});
    } else if (bv.is_zero()) {
        xi = Y;
    } else {
        xi = X;
    }
    r.solution = make_add(ctx, {particular, make_mul(ctx, {make_symbol(ctx, kCharacteristicFunction), xi})});
    r.characteristics.push_back(xi);
    r.description = "Constant-coefficient quasilinear PDE solved by characteristics";
    return r;
}

Expr fourier_series_placeholder(Context& ctx, const Expr&, const std::vector<Expr>& terms) {
    if (terms.size() > kFourierSeriesMinTerms) return make_symbol(ctx, kFourierSeriesSymbol);
    return Expr();
}

}  // namespace tovalix
