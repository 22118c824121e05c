// Homogeneous linear systems dx/dt = A*x with a constant rational matrix A, in closed form.
#include "ode/linear_systems.h"

#include <utility>

#include "calculus/differentiate.h"
#include "expr/builders.h"
#include "matrix/eigenvalues.h"
#include "matrix/inverse.h"
#include "ode/answer_form.h"
#include "ode/ode_verify.h"
#include "poly/poly_predicates.h"
#include "simplify/canonical_simplify.h"

namespace tovalix {

namespace {

// sqrt(r) for r >= 0, exact when numerator and denominator are squares.
Expr rational_sqrt(Context& ctx, const Rational& r) {
    mpz_class n, d;
    if (is_perfect_square(r.numerator(), &n) && is_perfect_square(r.denominator(), &d))
        return make_number_node(ctx, Rational(n, d));
    return canonical_simplify(ctx, make_function_call(ctx, "sqrt", {make_number_node(ctx, r)}));
}

class SystemBuilder {
public:
    SystemBuilder(Context& ctx, const std::string& t) : ctx_(ctx), t_(make_symbol(ctx, t)) {}
    Expr q(const Rational& r) { return make_number_node(ctx_, r); }
    Expr c(std::size_t k) { return make_symbol(ctx_, "c" + std::to_string(k)); }
    Expr t() { return t_; }
    // exp(lambda*t), 1 for lambda = 0.
    Expr growth(const Expr& lambda) {
        if (lambda.is_number() && expr_numeric_value(lambda).is_zero()) return make_small_integer(ctx_, 1);
        return make_function_call(ctx_, "exp", {canonical_simplify(ctx_, make_mul(ctx_, {lambda, t_}))});
    }
    Expr call(const char* name, const Expr& w) {
        return make_function_call(ctx_, name, {canonical_simplify(ctx_, make_mul(ctx_, {w, t_}))});
    }
    Expr add(std::vector<Expr> e) { return make_add(ctx_, std::move(e)); }
    Expr mul(std::vector<Expr> e) { return make_mul(ctx_, std::move(e)); }
    Expr sub_number(const Expr& e, const Rational& r) { return canonical_simplify(ctx_, add({e, q(-r)})); }

private:
    Context& ctx_;
    Expr t_;
};

ODESystemResult solve_two_by_two(Context& ctx, const RationalMatrix& A, const std::string& name) {
    SystemBuilder b(ctx, name);
    const Rational &a = A.at(0, 0), &bb = A.at(0, 1), &c = A.at(1, 0), &d = A.at(1, 1);
    const Rational tr = a + d, det = a * d - bb * c, D = tr * tr - Rational(4) * det;
    const Rational half(1, 2);
    ODESystemResult r;
    r.method = "linear system dx/dt = A·x (2×2)";
    if (D.is_zero()) {
        const Rational lambda = tr * half;
        const Expr E = b.growth(b.q(lambda));
        if (bb.is_zero() && c.is_zero()) {
            r.components = {b.mul({b.c(1), E}), b.mul({b.c(2), E})};
        } else {
            // v an eigenvector, w with (A - lambda I) w = v.
            const std::vector<Rational> v = !bb.is_zero() ? std::vector<Rational>{bb, lambda - a}
                                                          : std::vector<Rational>{lambda - d, c};
            const std::vector<Rational> w = !bb.is_zero() ? std::vector<Rational>{Rational(0), Rational(1)}
                                                          : std::vector<Rational>{Rational(1), Rational(0)};
            for (std::size_t i = 0; i < 2; ++i)
                r.components.push_back(b.mul(
                    {E, b.add({b.mul({b.c(1), b.q(v[i])}),
                               b.mul({b.c(2), b.add({b.mul({b.t(), b.q(v[i])}), b.q(w[i])})})})}));
        }
    } else if (D.is_positive()) {
        const Expr s = rational_sqrt(ctx, D);
        const Expr l1 = canonical_simplify(ctx, b.mul({b.q(half), b.add({b.q(tr), s})}));
        const Expr l2 = canonical_simplify(ctx, b.mul({b.q(half), b.add({b.q(tr), b.mul({b.q(Rational(-1)), s})})}));
        auto eigenvector = [&](const Expr& lambda) -> std::vector<Expr> {
            if (!bb.is_zero()) return {b.q(bb), b.sub_number(lambda, a)};
            if (!c.is_zero()) return {b.sub_number(lambda, d), b.q(c)};
            // Diagonal with a != d: the rational eigenvalues are a and d.
            const bool is_a = lambda.is_number() && expr_numeric_value(lambda) == a;
            return is_a ? std::vector<Expr>{b.q(Rational(1)), b.q(Rational(0))}
                        : std::vector<Expr>{b.q(Rational(0)), b.q(Rational(1))};
        };
        const std::vector<Expr> v1 = eigenvector(l1), v2 = eigenvector(l2);
        const Expr E1 = b.growth(l1), E2 = b.growth(l2);
        for (std::size_t i = 0; i < 2; ++i)
            r.components.push_back(b.add({b.mul({b.c(1), E1, v1[i]}), b.mul({b.c(2), E2, v2[i]})}));
    } else {
        // lambda = alpha + i beta with eigenvector (b, alpha - a + i beta), b != 0.
        const Rational alpha = tr * half;
        const Expr beta = rational_sqrt(ctx, -D / Rational(4));
        const Expr E = b.growth(b.q(alpha));
        const Expr co = b.call("cos", beta), si = b.call("sin", beta);
        const std::pair<Expr, Expr> parts[2] = {{b.q(bb), b.q(Rational(0))}, {b.q(alpha - a), beta}};
        for (const auto& [p, q] : parts)
            r.components.push_back(b.mul(
                {E, b.add({b.mul({b.c(1), b.add({b.mul({p, co}), b.mul({b.q(Rational(-1)), q, si})})}),
                           b.mul({b.c(2), b.add({b.mul({p, si}), b.mul({q, co})})})})}));
    }
    r.solved = true;
    return r;
}

ODESystemResult solve_n_by_n(Context& ctx, const RationalMatrix& A, const std::string& name) {
    SystemBuilder b(ctx, name);
    const std::size_t n = A.rows();
    ODESystemResult r;
    const std::vector<EigenPair> pairs = eigenvectors(ctx, A, "lambda");
    std::vector<std::vector<Rational>> columns;
    std::vector<std::vector<Expr>> terms(n);
    for (const EigenPair& pair : pairs) {
        if (!pair.eigenvalue.is_number() || pair.vector.size() != n) {
            r.method = "linear system: non-rational eigenvalue in n×n case";
            return r;
        }
        const Rational lambda = expr_numeric_value(pair.eigenvalue);
        const Expr E = b.growth(pair.eigenvalue);
        const Expr ck = b.c(columns.size() + 1);
        // A generalised vector w gives exp(lambda t)*(w + t*v), v = (A - lambda I) w.
        std::vector<Rational> v(n);
        if (pair.generalized)
            for (std::size_t i = 0; i < n; ++i) {
                for (std::size_t j = 0; j < n; ++j) v[i] += A.at(i, j) * pair.vector[j];
                v[i] -= lambda * pair.vector[i];
            }
        for (std::size_t i = 0; i < n; ++i) {
            Expr entry = b.q(pair.vector[i]);
            if (pair.generalized) entry = b.add({entry, b.mul({b.t(), b.q(v[i])})});
            terms[i].push_back(b.mul({ck, E, entry}));
        }
        columns.push_back(pair.vector);
    }
    RationalMatrix basis(n, columns.size());
    for (std::size_t k = 0; k < columns.size(); ++k)
        for (std::size_t i = 0; i < n; ++i) basis.at(i, k) = columns[k][i];
    if (columns.size() != n || rank(basis) != n) {
        r.method = "linear system: incomplete eigenvector basis";
        return r;
    }
    for (std::size_t i = 0; i < n; ++i) r.components.push_back(b.add(std::move(terms[i])));
    r.method = "linear system dx/dt = A·x (n×n)";
    r.solved = true;
    return r;
}

// x_i' = sum_j A_ij x_j for every component, at random points with random constants.
bool solves_system(Context& ctx, const RationalMatrix& A, const std::vector<Expr>& x, const std::string& t) {
    for (std::size_t i = 0; i < x.size(); ++i) {
        std::vector<Expr> right;
        for (std::size_t j = 0; j < x.size(); ++j)
            if (!A.at(i, j).is_zero()) right.push_back(make_mul(ctx, {make_number_node(ctx, A.at(i, j)), x[j]}));
        const Expr rhs = right.empty() ? make_small_integer(ctx, 0) : make_add(ctx, std::move(right));
        if (verify_ode_identity(ctx, differentiate(ctx, x[i], t), rhs, t) != OdeVerdict::verified) return false;
    }
    return true;
}

}  // namespace

ODESystemResult solve_linear_ode_system(Context& ctx, const RationalMatrix& A, const std::string& t) {
    const std::size_t n = A.rows();
    if (n == 0 || n != A.cols()) {
        ODESystemResult r;
        r.method = "system solver requires a square matrix";
        return r;
    }
    ODESystemResult r = n == 2 ? solve_two_by_two(ctx, A, t) : solve_n_by_n(ctx, A, t);
    if (!r.solved) return r;
    for (Expr& x : r.components) x = ode_answer_form(ctx, x);
    if (!solves_system(ctx, A, r.components, t)) {
        r.solved = false;
        r.method = "linear system: the solution failed its check";
    }
    return r;
}

}  // namespace tovalix
