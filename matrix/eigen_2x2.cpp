// The characteristic polynomial and eigenpairs of 2 x 2 matrices in closed form.
#include "matrix/eigen_2x2.h"

#include "base/error.h"
#include "expr/builders.h"
#include "matrix/determinant.h"
#include "simplify/closed_form_roots.h"

namespace tovalix {

namespace {

// Throws for every shape but 2 x 2; eigenpairs_2x2 gets the same check through charpoly_2x2.
void require_2x2(const RationalMatrix& a) {
    if (a.rows() != 2 || a.cols() != 2) {
        throw Error(ErrorCode::kUnsupported, "characteristic polynomial slice requires 2x2");
    }
}

}  // namespace

Poly<Rational> charpoly_2x2(const RationalMatrix& a, const std::string& variable) {
    require_2x2(a);
    // The constant term is det(A); the x and x^2 terms follow. For [[1, 2], [3, 4]], trace 5 and
    // det -2 give x^2 - 5 x - 2.
    Poly<Rational> p(determinant(a), std::vector<std::string>{variable});
    Monomial x = Monomial::zeros(1), x2 = Monomial::zeros(1);
    x.set_exponent(0, 1);
    x2.set_exponent(0, 2);
    p.add_term(std::move(x), -trace(a));
    p.add_term(std::move(x2), Rational(1));
    return p;
}

std::vector<ExprEigenPair> eigenpairs_2x2(Context& ctx, const RationalMatrix& a) {
    const Poly<Rational> p = charpoly_2x2(a, "lambda");
    const Expr minus_one = make_small_integer(ctx, -1);
    const Expr a00 = make_number_node(ctx, a.at(0, 0)), a01 = make_number_node(ctx, a.at(0, 1));
    const Expr a10 = make_number_node(ctx, a.at(1, 0)), a11 = make_number_node(ctx, a.at(1, 1));
    std::vector<ExprEigenPair> out;
    bool first_unit_given = false;
    for (const Expr& lambda : closed_form_roots(ctx, p).roots) {
        const Expr m00 = make_add(ctx, {a00, make_mul(ctx, {minus_one, lambda})});
        const Expr m11 = make_add(ctx, {a11, make_mul(ctx, {minus_one, lambda})});
        std::vector<Expr> v;
        if (!a.at(0, 1).is_zero()) {
            v = {a01, make_mul(ctx, {minus_one, m00})};
        } else if (!a.at(1, 0).is_zero()) {
            // Row 1 is [a10, m11], and [m11, -a10] is orthogonal to it and non-zero, since a10 !=
            // 0.
            v = {m11, make_mul(ctx, {minus_one, a10})};
        } else {
            // Diagonal: the roots are the diagonal entries themselves.
            const bool is_a00 = lambda.is_number() && expr_numeric_value(lambda) == a.at(0, 0);
            // For a double root a00 = a11, the first root takes [1, 0] and the second [0, 1]. For
            // diag(2, 2), both roots 2 pass is_a00, but the second finds first_unit_given set. For
            // diag(2, 5), root 5 fails is_a00 and gets [0, 1]. A root that is not a number node
            // also gets [0, 1].
            const bool unit0 = is_a00 && !(first_unit_given && a.at(0, 0) == a.at(1, 1));
            if (unit0) first_unit_given = true;
            v = {make_small_integer(ctx, unit0 ? 1 : 0), make_small_integer(ctx, unit0 ? 0 : 1)};
        }
        out.push_back(ExprEigenPair{lambda, std::move(v)});
    }
    return out;
}

}  // namespace tovalix
