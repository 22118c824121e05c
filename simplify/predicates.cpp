// Function predicates shared by the rewrite passes, and small exact helpers.
#include "simplify/predicates.h"

#include <vector>

#include "expr/function_names.h"

namespace tovalix {

namespace {

// Iterative pre-order walk (no recursion, so deep expressions cannot exhaust the stack).
bool contains_any(const Expr& e, const std::string* names, std::size_t count) {
    // With no names nothing can match, so the walk is skipped.
    if (count == 0) return false;
    std::vector<const Expr*> stack{&e};
    while (!stack.empty()) {
        const Expr* n = stack.back();
        stack.pop_back();
        const SmallOperands& ops = n->operands();
        if (n->is_function()) {
            const std::string& nm = n->name();
            for (std::size_t i = 0; i < count; ++i) {
                // Names are compared as whole strings, and the first match ends the walk at once.
                if (nm == names[i]) return true;
            }
        }
        // Operands are pushed in reverse, so the leftmost is popped first and the visit goes left
        // to right.
        for (std::size_t i = ops.size(); i-- > 0;) stack.push_back(&ops[i]);
    }
    return false;
}

// N is deduced from the static name tables, so each predicate below passes its count without
// writing it out.
template <std::size_t N>
bool contains_fixed(const Expr& e, const std::string (&names)[N]) {
    return contains_any(e, names, N);
}

}  // namespace

bool contains_function_named(const Expr& e, const std::vector<std::string>& names) {
    return contains_any(e, names.data(), names.size());
}

bool contains_number_sequence_call(const Expr& e) {
    // Function-local static: the name strings are built on the first call and reused on later
    // ones.
    static const std::string n[] = {fn::DirichletEta, fn::DirichletBeta, fn::Harmonic, fn::fibonacci, fn::BernoulliB};
    return contains_fixed(e, n);
}
bool contains_legendre_call(const Expr& e) {
    static const std::string n[] = {fn::LegendreP, fn::LegendreQ};
    return contains_fixed(e, n);
}
bool contains_orthogonal_polynomial_call(const Expr& e) {
    static const std::string n[] = {fn::ChebyshevT, fn::ChebyshevU, fn::LaguerreL, fn::HermiteH, fn::GegenbauerC, fn::JacobiP};
    return contains_fixed(e, n);
}
bool contains_hypergeometric_2f1_call(const Expr& e) {
    static const std::string n[] = {fn::Hypergeometric2F1};
    return contains_fixed(e, n);
}
bool contains_error_function_call(const Expr& e) {
    static const std::string n[] = {fn::Erf, fn::Erfc};
    return contains_fixed(e, n);
}
bool contains_bessel_call(const Expr& e) {
    static const std::string n[] = {fn::BesselJ, fn::BesselY, fn::BesselI, fn::BesselK};
    return contains_fixed(e, n);
}
bool contains_step_function_call(const Expr& e) {
    static const std::string n[] = {fn::Heaviside, fn::Dirac, fn::Sign};
    return contains_fixed(e, n);
}
bool contains_zeta_call(const Expr& e) {
    static const std::string n[] = {fn::Zeta};
    return contains_fixed(e, n);
}
bool contains_gamma_call(const Expr& e) {
    static const std::string n[] = {fn::Gamma};
    return contains_fixed(e, n);
}
bool contains_sqrt_call(const Expr& e) {
    static const std::string n[] = {fn::sqrt};
    return contains_fixed(e, n);
}
bool contains_log_call(const Expr& e) {
    static const std::string n[] = {fn::log};
    return contains_fixed(e, n);
}
bool contains_trig_or_hyperbolic_call(const Expr& e) {
    static const std::string n[] = {fn::sin, fn::cos, fn::tan, fn::sec, fn::csc, fn::cot, fn::sinh, fn::cosh, fn::tanh};
    return contains_fixed(e, n);
}

// Numbers pass, and the only symbol allowed is var. Add and Mul push every operand, so each must
// itself be a polynomial. Any function call rejects the whole expression, even one without var
// inside.
bool expr_is_polynomial_in(const Expr& e, const std::string& var) {
    std::vector<const Expr*> stack{&e};
    while (!stack.empty()) {
        const Expr* n = stack.back();
        stack.pop_back();
        switch (n->kind()) {
            case ExprKind::Integer:
            case ExprKind::Rational:
                break;
            case ExprKind::Symbol:
                if (n->name() != var) return false;
                break;
            case ExprKind::Add:
            case ExprKind::Mul:
                for (const Expr& op : n->operands()) stack.push_back(&op);
                break;
            case ExprKind::Pow: {
                const SmallOperands& ops = n->operands();
                // The exponent must be a literal nonnegative integer: x^2 passes, while x^n,
                // x^(-1) and x^(1/2) are rejected.
                if (ops.size() != 2 || !ops[1].is_number()) return false;
                Rational q = expr_numeric_value(ops[1]);
                if (!q.is_integer() || q.is_negative()) return false;
                stack.push_back(&ops[0]);
                break;
            }
            case ExprKind::Function:
                return false;
        }
    }
    return true;
}

// For n >= 0 the coefficient is the product (1/2)(3/2)...((2n-1)/2): for n = 2 that is 1/2 * 3/2 =
// 3/4, since Gamma(5/2) = 3/4 sqrt(pi).
std::optional<Rational> gamma_half_integer_coefficient(long n) {
    if (n >= 0) {
        Rational r(1);
        for (long i = 1; i <= n; ++i) r *= Rational(2 * i - 1, 2);
        return r;
    }
    // For n < 0, the coefficient is (-1)^|n| over the coefficient for |n|. For n = -1 this gives
    // -1/(1/2) = -2, matching Gamma(-1/2) = -2 sqrt(pi). The recursive call takes the n >= 0
    // branch, which always returns a value.
    Rational pos = *gamma_half_integer_coefficient(-n);
    Rational s((n % 2 != 0) ? -1 : 1);
    return s / pos;
}

Rational continued_fraction_value(const std::vector<mpz_class>& terms) {
    if (terms.empty()) return Rational(0);
    if (terms.size() == 1) return Rational(terms[0]);
    // Convergent recurrence h = a*h1 + h2, k = a*k1 + k2, seeded so the first step gives a0/1: [1;
    // 2] gives 1/1, then (2*1+1)/(2*1+0) = 3/2.
    mpz_class h2 = 0, h1 = 1, k2 = 1, k1 = 0;
    for (const mpz_class& a : terms) {
        mpz_class h = a * h1 + h2;
        mpz_class k = a * k1 + k2;
        h2 = h1;
        h1 = h;
        k2 = k1;
        k1 = k;
    }
    // After the loop, h1/k1 is the last convergent, which equals the value of the whole fraction.
    return Rational(std::move(h1), std::move(k1));
}

}  // namespace tovalix
