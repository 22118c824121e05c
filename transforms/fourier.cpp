// The Fourier transform as the Laplace image at s = i·w, the Gaussian and Lorentzian over the whole line, and
// the inverse of the two reciprocal shapes.
#include "transforms/fourier.h"

#include <optional>
#include <vector>

#include "expr/builders.h"
#include "expr/function_names.h"
#include "expr/terms_factors.h"
#include "poly/monomial.h"
#include "poly/poly_arith.h"
#include "poly/poly_mul.h"
#include "simplify/closed_form_roots.h"
#include "simplify/poly_to_expr.h"
#include "simplify/special/expr_to_rational_function.h"
#include "simplify/substitute.h"
#include "transforms/exponential_polynomial.h"
#include "transforms/laplace.h"
#include "transforms/transform_support.h"

namespace tovalix {

namespace {

// The intermediate Laplace variable: a name no user symbol has, so that an
// input holding its own s is not substituted.
constexpr const char* kLaplaceVariable = "_s";

bool is_square_of(const Expr& e, const std::string& x) {
    return e.is_pow() && e.operand(0).is_symbol() && e.operand(0).name() == x && e.operand(1).is_integer() &&
           e.operand(1).integer_value() == 2;
}

// exp(c·x²): c as a rational, or nothing.
std::optional<Rational> gaussian_rate(const Expr& f, const std::string& x) {
    if (!f.is_function() || f.name() != fn::exp || f.operand_count() != 1) return std::nullopt;
    const Expr& u = f.operand(0);
    if (is_square_of(u, x)) return Rational(1);
    if (!u.is_mul()) return std::nullopt;
    Rational c(1);
    bool square = false;
    for (const Expr& op : u.operands()) {
        if (op.is_number()) {
            c = c * expr_numeric_value(op);
        } else if (is_square_of(op, x) && !square) {
            square = true;
        } else {
            return std::nullopt;
        }
    }
    if (!square) return std::nullopt;
    return c;
}

// (x² + c)^(−1): c as a rational, or nothing.
std::optional<Rational> lorentzian_constant(const Expr& f, const std::string& x) {
    if (!f.is_pow() || !f.operand(1).is_integer() || f.operand(1).integer_value() != -1) return std::nullopt;
    const Expr& B = f.operand(0);
    if (!B.is_add() || B.operand_count() != 2) return std::nullopt;
    std::optional<Rational> c;
    bool square = false;
    for (const Expr& op : B.operands()) {
        if (op.is_number()) c = expr_numeric_value(op);
        else if (is_square_of(op, x)) square = true;
    }
    if (!square || !c) return std::nullopt;
    return c;
}

bool is_rational_term(const ExponentialPolynomialTerm& t) {
    return t.coefficient.is_number() && t.rate.is_number() && t.frequency.is_number();
}

// p(i·w) = real + i·imaginary for p(s) = Σ p_k s^k.
void split_at_imaginary_axis(const Poly<Rational>& p, const std::vector<std::string>& w, Poly<Rational>& real,
                             Poly<Rational>& imaginary) {
    real = Poly<Rational>(Rational(0), w);
    imaginary = Poly<Rational>(Rational(0), w);
    for (const auto& term : p.terms) {
        const std::uint32_t k = term.monomial.total_degree();
        Rational c = term.coefficient;
        if (k % 4 >= 2) c = -c;
        (k % 2 == 0 ? real : imaginary).add_term(Monomial{k}, c);
    }
}

// L(i·w) written as R(w) + I·J(w) for a Laplace image with rational coefficients.
std::optional<Expr> image_on_imaginary_axis(Context& ctx, const Expr& image, const std::string& w) {
    const std::optional<RationalFunction> L = expr_to_rational_function(ctx, image, kLaplaceVariable);
    if (!L) return std::nullopt;
    const std::vector<std::string> vars{w};
    Poly<Rational> nr, ni, dr, di;
    split_at_imaginary_axis(L->numerator(), vars, nr, ni);
    split_at_imaginary_axis(L->denominator(), vars, dr, di);
    const Poly<Rational> modulus = dr * dr + di * di;
    const RationalFunction real = make_rational_function(nr * dr + ni * di, modulus);
    const RationalFunction imaginary = make_rational_function(ni * dr - nr * di, modulus);
    std::vector<Expr> parts;
    if (!real.numerator().is_zero()) parts.push_back(rational_function_to_expr(ctx, real));
    if (!imaginary.numerator().is_zero())
        parts.push_back(make_mul(ctx, {make_symbol(ctx, "I"), rational_function_to_expr(ctx, imaginary)}));
    return sum_of_terms(ctx, std::move(parts));
}

std::optional<Expr> one_sided_image(Context& ctx, const Expr& f, const std::string& x, const std::string& w) {
    const auto terms = exponential_polynomial_terms(ctx, f, x);
    if (!terms || terms->empty()) return std::nullopt;
    bool rational = true;
    for (const auto& t : *terms) rational = rational && is_rational_term(t);
    const Expr s = make_symbol(ctx, kLaplaceVariable);
    const std::optional<Expr> image = exponential_polynomial_laplace_image(ctx, *terms, s);
    if (!image) return std::nullopt;
    if (rational)
        if (std::optional<Expr> split = image_on_imaginary_axis(ctx, *image, w)) return split;
    // Constant coefficients (cos(1), sqrt(2)) with rational rates and
    // frequencies: each term's image split on its own, times its coefficient,
    // so that no power of I is left in the answer.
    std::vector<Expr> parts;
    for (const auto& term : *terms) {
        if (!term.rate.is_number() || !term.frequency.is_number()) {
            parts.clear();
            break;
        }
        ExponentialPolynomialTerm unit = term;
        unit.coefficient = make_small_integer(ctx, 1);
        const std::optional<Expr> unit_image = exponential_polynomial_laplace_image(ctx, {unit}, s);
        std::optional<Expr> split;
        if (unit_image) split = image_on_imaginary_axis(ctx, *unit_image, w);
        if (!split) {
            parts.clear();
            break;
        }
        parts.push_back(make_mul(ctx, {term.coefficient, *split}));
    }
    if (!parts.empty()) return parts.size() == 1 ? parts.front() : make_add(ctx, std::move(parts));
    return substitute_variable(ctx, *image, kLaplaceVariable,
                               make_mul(ctx, {make_symbol(ctx, "I"), make_symbol(ctx, w)}));
}

Expr fourier_walk(Context& ctx, const Expr& f, const std::string& x, const std::string& w) {
    if (f.is_add()) {
        std::vector<Expr> parts;
        for (const Expr& term : f.operands()) parts.push_back(fourier_walk(ctx, term, x, w));
        return make_add(ctx, std::move(parts));
    }
    const Expr W = make_symbol(ctx, w);
    if (const std::optional<Rational> c = gaussian_rate(f, x)) {
        if (!(*c < Rational(0))) return held_transform(ctx, fn::FourierTransform, f, x, w);
        const Rational a = -*c;
        return make_mul(ctx, {make_function_call(ctx, fn::sqrt, {make_mul(ctx, {make_pi(ctx), make_number_node(ctx, Rational(1) / a)})}),
                              make_function_call(ctx, fn::exp, {make_mul(ctx, {make_number_node(ctx, Rational(-1) / (Rational(4) * a)),
                                                                             make_pow(ctx, W, make_small_integer(ctx, 2))})})});
    }
    if (const std::optional<Rational> c = lorentzian_constant(f, x); c && *c > Rational(0)) {
        const Expr root = rational_sqrt_expr(ctx, *c);
        return make_mul(ctx, {make_pi(ctx), make_pow(ctx, root, make_small_integer(ctx, -1)),
                              make_function_call(ctx, fn::exp, {make_mul(ctx, {make_small_integer(ctx, -1), root,
                                                                             make_function_call(ctx, fn::abs, {W})})})});
    }
    if (!f.is_number())
        if (std::optional<Expr> image = one_sided_image(ctx, f, x, w)) return *image;
    if (const std::optional<NumericFactor> split = split_numeric_factor(ctx, f)) {
        const Expr rest = fourier_walk(ctx, split->rest, x, w);
        return make_mul(ctx, {split->number, rest});
    }
    return held_transform(ctx, fn::FourierTransform, f, x, w);
}

// c/(w² + a) with a > 0: the rational constant a and the numerator c, or nothing.
std::optional<Expr> inverse_lorentzian(Context& ctx, const Expr& G, const Expr& t, const std::string& w) {
    const std::optional<RationalFunction> f = expr_to_rational_function(ctx, G, w);
    if (!f || f->denominator().num_terms() != 2 || f->numerator().num_terms() != 1) return std::nullopt;
    const auto& n = f->numerator().terms.front();
    if (n.monomial.total_degree() != 0) return std::nullopt;
    Rational a;
    bool square = false;
    for (const auto& term : f->denominator().terms) {
        if (term.monomial.total_degree() == 2) square = term.coefficient.is_one();
        else if (term.monomial.total_degree() == 0) a = term.coefficient;
        else return std::nullopt;
    }
    if (!square || !(a > Rational(0))) return std::nullopt;
    const Expr root = rational_sqrt_expr(ctx, a);
    return make_mul(ctx, {make_number_node(ctx, n.coefficient / Rational(2)), make_pow(ctx, root, make_small_integer(ctx, -1)),
                          make_function_call(ctx, fn::exp, {make_mul(ctx, {make_small_integer(ctx, -1), root,
                                                                         make_function_call(ctx, fn::abs, {t})})})});
}

// (a + I·w)^(−1) with a a number: e^(−a·t), or nothing.
std::optional<Expr> inverse_reciprocal_linear(Context& ctx, const Expr& G, const Expr& t, const std::string& w) {
    if (!G.is_pow() || !G.operand(1).is_integer() || G.operand(1).integer_value() != -1) return std::nullopt;
    const std::optional<AffineForm> base = affine_in_variable(ctx, G.operand(0), w, true);
    if (!base || !base->offset.is_number() || !base->slope.is_symbol() || base->slope.name() != "I")
        return std::nullopt;
    const Rational a = expr_numeric_value(base->offset);
    if (a.is_zero()) return make_small_integer(ctx, 1);
    return make_function_call(ctx, fn::exp, {make_mul(ctx, {make_number_node(ctx, -a), t})});
}

Expr inverse_fourier_walk(Context& ctx, const Expr& F, const Expr& t, const std::string& t_name, const std::string& w) {
    if (F.is_add()) {
        std::vector<Expr> parts;
        for (const Expr& term : F.operands()) parts.push_back(inverse_fourier_walk(ctx, term, t, t_name, w));
        return make_add(ctx, std::move(parts));
    }
    if (is_zero_number(F)) return F;
    const ConstantFactor split = split_constant_factor(ctx, F, w);
    if (split.rest.is_number()) return held_transform(ctx, fn::InverseFourierTransform, F, w, t_name);
    std::optional<Expr> f = inverse_lorentzian(ctx, split.rest, t, w);
    if (!f) f = inverse_reciprocal_linear(ctx, split.rest, t, w);
    const bool unit = split.constant.is_number() && expr_numeric_value(split.constant).is_one();
    if (!f) {
        if (unit) return held_transform(ctx, fn::InverseFourierTransform, F, w, t_name);
        return make_mul(ctx, {split.constant, held_transform(ctx, fn::InverseFourierTransform, split.rest, w, t_name)});
    }
    return unit ? *f : make_mul(ctx, {split.constant, *f});
}

}  // namespace

Expr fourier_transform(Context& ctx, const Expr& f, const std::string& x, const std::string& w) {
    make_symbol(ctx, x);
    make_symbol(ctx, w);
    return fourier_walk(ctx, f, x, w);
}

Expr inverse_fourier_transform(Context& ctx, const Expr& F, const std::string& t, const std::string& w) {
    const Expr target = make_symbol(ctx, t);
    make_symbol(ctx, w);
    return inverse_fourier_walk(ctx, F, target, t, w);
}

}  // namespace tovalix
