// What each method of the linear solver chain requires of the coefficients, and why it refuses.
#include "ode/method_precheck.h"

#include <cstddef>

namespace tovalix {

namespace {

// The index of the first coefficient among the first `count` that is not a
// number, or `count` when they all are.
std::size_t first_non_number(const std::vector<Expr>& coeffs, std::size_t count) {
    for (std::size_t i = 0; i < count && i < coeffs.size(); ++i)
        if (!coeffs[i].is_number()) return i;
    return count;
}

// Rows of the table whose only condition is a count of coefficients.
struct CountRow {
    const char* tag;
    std::size_t at_least;
    const char* message;
};

constexpr CountRow kCountRows[] = {
    {"first_order_linear", 2, "first_order_linear requires at least 2 coefficients (a0·y + a1·y')"},
    {"first_order_separable", 2, "first_order_separable requires at least 2 coefficients"},
    {"bernoulli", 2, "bernoulli requires at least 2 coefficients (y' + P·y = Q·y^n)"},
    {"second_order_linear", 3, "second_order_linear requires 3 coefficients (a·y'' + b·y' + c·y = rhs)"},
    {"variation_of_parameters", 3, "variation_of_parameters requires second-order ODE"},
    {"frobenius", 3, "Frobenius method requires second-order ODE"},
};

}  // namespace

std::string ode_method_precheck(const std::string& tag, Context&, const std::vector<Expr>& coeffs, const Expr&,
                                const std::string&) {
    if (tag == "constant_coefficients") {
        const std::size_t i = first_non_number(coeffs, coeffs.size());
        if (i == coeffs.size()) return {};
        return "coefficient a" + std::to_string(i) +
               " is non-constant (not a number); constant_coefficients solver requires all numeric coefficients";
    }
    for (const CountRow& row : kCountRows)
        if (tag == row.tag) return coeffs.size() >= row.at_least ? std::string() : std::string(row.message);
    if (tag == "euler_cauchy") {
        if (coeffs.size() < 3) return "euler_cauchy requires second-order (a·x²·y'' + b·x·y' + c·y)";
        // Orders above the second are not examined.
        const std::size_t j = first_non_number(coeffs, 3);
        if (j == 3) return {};
        return "euler_cauchy coefficient a" + std::to_string(j) + " must be numeric";
    }
    if (tag == "laplace") {
        if (coeffs.empty()) return "Laplace IVP solver requires coefficient vector";
        if (first_non_number(coeffs, coeffs.size()) != coeffs.size())
            return "Laplace IVP solver requires numeric coefficients";
        return {};
    }
    return {};
}

}  // namespace tovalix
