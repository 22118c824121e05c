// Jacobian, gradient and Hessian: arrays of partial derivatives built with differentiate.
#include "calculus/derivative_matrices.h"

#include "calculus/differentiate.h"

namespace tovalix {

DerivativeMatrix jacobian_matrix(Context& ctx, const std::vector<Expr>& functions, const std::vector<std::string>& vars) {
    DerivativeMatrix jacobian;
    jacobian.reserve(functions.size());
    for (const Expr& f : functions) jacobian.push_back(gradient_vector(ctx, f, vars));
    return jacobian;
}

std::vector<Expr> gradient_vector(Context& ctx, const Expr& f, const std::vector<std::string>& vars) {
    std::vector<Expr> gradient;
    gradient.reserve(vars.size());
    for (const std::string& v : vars) gradient.push_back(differentiate(ctx, f, v));
    return gradient;
}

DerivativeMatrix hessian_matrix(Context& ctx, const Expr& f, const std::vector<std::string>& vars) {
    const std::size_t n = vars.size();
    DerivativeMatrix hessian(n, std::vector<Expr>(n));
    for (std::size_t i = 0; i < n; ++i) {
        // The first derivative is formed once per row; differentiation is
        // deterministic, so this equals forming it again for every column.
        const Expr first = differentiate(ctx, f, vars[i]);
        for (std::size_t j = 0; j < n; ++j) hessian[i][j] = differentiate(ctx, first, vars[j]);
    }
    return hessian;
}

}  // namespace tovalix
