// Homogeneous linear systems dx/dt = A*x with a constant rational matrix A, in closed form.
#include "ode/linear_systems.h"

#include <algorithm>
#include <utility>

#include "calculus/differentiate.h"
#include "expr/builders.h"
#include "expr/function_names.h"
#include "matrix/charpoly.h"
#include "numberfield/number_field.h"
#include "ode/answer_form.h"
#include "ode/coefficient_shapes.h"
#include "ode/constant_coefficients.h"
#include "ode/ode_verify.h"
#include "simplify/canonical_simplify.h"
#include "simplify/closed_form_roots.h"
#include "simplify/collect.h"

namespace tovalix {

namespace {

// sqrt(r) for r >= 0, exact when numerator and denominator are squares, else
// simplified (sqrt(8) = 2*sqrt(2)).
Expr simplified_rational_sqrt(Context& ctx, const Rational& r) {
    return canonical_simplify(ctx, rational_sqrt_expr(ctx, r));
}

// Holds the context and the symbol t so that solution terms are built with short calls; constants
// are named by index, so c(1) gives c1 and the same index always gives the same symbol.
class SystemBuilder {
public:
    SystemBuilder(Context& ctx, const std::string& t) : ctx_(ctx), t_(make_symbol(ctx, t)) {}
    Expr q(const Rational& r) { return make_number_node(ctx_, r); }
    Expr c(std::size_t k) { return make_symbol(ctx_, "c" + std::to_string(k)); }
    Expr t() { return t_; }
    // exp(lambda*t), 1 for lambda = 0.
    Expr growth(const Expr& lambda) {
        // A zero eigenvalue gives the factor 1 instead of exp(0*t).
        if (is_zero_number(lambda)) return make_small_integer(ctx_, 1);
        return make_function_call(ctx_, fn::exp, {canonical_simplify(ctx_, make_mul(ctx_, {lambda, t_}))});
    }
    // Builds name(w*t) with the product simplified first; used for cos(beta*t) and sin(beta*t).
    Expr call(const char* name, const Expr& w) {
        return make_function_call(ctx_, name, {canonical_simplify(ctx_, make_mul(ctx_, {w, t_}))});
    }
    Expr add(std::vector<Expr> e) { return make_add(ctx_, std::move(e)); }
    Expr mul(std::vector<Expr> e) { return make_mul(ctx_, std::move(e)); }
    // Gives e - r simplified, as in lambda - a for an eigenvector coordinate.
    Expr sub_number(const Expr& e, const Rational& r) { return canonical_simplify(ctx_, add({e, q(-r)})); }

private:
    Context& ctx_;
    Expr t_;
};

// Chooses the solution shape from the discriminant D = tr^2 - 4 det of the characteristic
// polynomial lambda^2 - tr*lambda + det. For example, A = [[1,2],[3,4]] has tr = 5, det = -2 and D
// = 33 > 0, so it has two real eigenvalues (5 ± sqrt(33))/2.
ODESystemResult solve_two_by_two(Context& ctx, const RationalMatrix& A, const std::string& name) {
    SystemBuilder b(ctx, name);
    // The entry A(0,1) is named bb because b is already the builder.
    const Rational &a = A.at(0, 0), &bb = A.at(0, 1), &c = A.at(1, 0), &d = A.at(1, 1);
    const Rational tr = a + d, det = a * d - bb * c, D = tr * tr - Rational(4) * det;
    const Rational half(1, 2);
    ODESystemResult r;
    r.method = "linear system dx/dt = A·x (2×2)";
    // D = 0 means a double eigenvalue lambda = tr/2.
    if (D.is_zero()) {
        const Rational lambda = tr * half;
        const Expr E = b.growth(b.q(lambda));
        // Here D = (a-d)^2 = 0, so a = d and A = lambda*I. Every vector is then an eigenvector,
        // and each component gets its own constant.
        if (bb.is_zero() && c.is_zero()) {
            r.components = {b.mul({b.c(1), E}), b.mul({b.c(2), E})};
        } else {
            // v an eigenvector, w with (A - lambda I) w = v.
            const std::vector<Rational> v = !bb.is_zero() ? std::vector<Rational>{bb, lambda - a}
                                                          : std::vector<Rational>{lambda - d, c};
            // w = (0,1) works because (A - lambda I)w = (bb, d - lambda) and d - lambda = lambda -
            // a when lambda = (a+d)/2. When bb = 0, a = d = lambda, and w = (1,0) maps to (0, c) =
            // v. For example, [[1,1],[0,1]] gives v = (1,0) and w = (0,1).
            const std::vector<Rational> w = !bb.is_zero() ? std::vector<Rational>{Rational(0), Rational(1)}
                                                          : std::vector<Rational>{Rational(1), Rational(0)};
            // x = e^(lambda t) (c1 v + c2 (t v + w)). The second term solves the system because (A
            // - lambda I)w = v.
            for (std::size_t i = 0; i < 2; ++i)
                r.components.push_back(b.mul(
                    {E, b.add({b.mul({b.c(1), b.q(v[i])}),
                               b.mul({b.c(2), b.add({b.mul({b.t(), b.q(v[i])}), b.q(w[i])})})})}));
        }
    } else if (D.is_positive()) {
        // The eigenvalues are l1, l2 = (tr ± sqrt(D))/2, kept symbolic when D is not a square.
        const Expr s = simplified_rational_sqrt(ctx, D);
        const Expr l1 = canonical_simplify(ctx, b.mul({b.q(half), b.add({b.q(tr), s})}));
        const Expr l2 = canonical_simplify(ctx, b.mul({b.q(half), b.add({b.q(tr), b.mul({b.q(Rational(-1)), s})})}));
        auto eigenvector = [&](const Expr& lambda) -> std::vector<Expr> {
            // (bb, lambda - a) makes the first row of (A - lambda I)v vanish. The second row
            // vanishes because lambda is a root of the characteristic polynomial.
            if (!bb.is_zero()) return {b.q(bb), b.sub_number(lambda, a)};
            if (!c.is_zero()) return {b.sub_number(lambda, d), b.q(c)};
            // Diagonal with a != d: the rational eigenvalues are a and d.
            const bool is_a = lambda.is_number() && expr_numeric_value(lambda) == a;
            return is_a ? std::vector<Expr>{b.q(Rational(1)), b.q(Rational(0))}
                        : std::vector<Expr>{b.q(Rational(0)), b.q(Rational(1))};
        };
        const std::vector<Expr> v1 = eigenvector(l1), v2 = eigenvector(l2);
        const Expr E1 = b.growth(l1), E2 = b.growth(l2);
        // x = c1 e^(l1 t) v1 + c2 e^(l2 t) v2.
        for (std::size_t i = 0; i < 2; ++i)
            r.components.push_back(b.add({b.mul({b.c(1), E1, v1[i]}), b.mul({b.c(2), E2, v2[i]})}));
    } else {
        // lambda = alpha + i beta with eigenvector (b, alpha - a + i beta), b != 0.
        const Rational alpha = tr * half;
        // beta = sqrt(4 det - tr^2)/2. D < 0 forces bb*c < 0, so bb is nonzero as the eigenvector
        // needs.
        const Expr beta = simplified_rational_sqrt(ctx, -D / Rational(4));
        const Expr E = b.growth(b.q(alpha));
        const Expr co = b.call(fn::cos, beta), si = b.call(fn::sin, beta);
        // The real and imaginary parts (p, q) of the two eigenvector coordinates.
        const std::pair<Expr, Expr> parts[2] = {{b.q(bb), b.q(Rational(0))}, {b.q(alpha - a), beta}};
        // Takes Re and Im of e^(alpha t)(cos + i sin)(p + i q): (p cos - q sin) and (p sin + q
        // cos). For [[0,-1],[1,0]] this gives x1 = -c1 cos t - c2 sin t and x2 = -c1 sin t + c2
        // cos t.
        for (const auto& [p, q] : parts)
            r.components.push_back(b.mul(
                {E, b.add({b.mul({b.c(1), b.add({b.mul({p, co}), b.mul({b.q(Rational(-1)), q, si})})}),
                           b.mul({b.c(2), b.add({b.mul({p, si}), b.mul({q, co})})})})}));
    }
    // The result is only marked as built here; solve_linear_ode_system still checks it against the
    // system.
    r.solved = true;
    return r;
}

// Vectors and matrices over K = Q(theta), theta a root of one irreducible
// factor of the characteristic polynomial. Working with theta symbolically
// gives every root of the factor at once: substituting a root for theta is a
// field embedding, so kernels and chains over K map to those of each root.
using FieldVector = std::vector<FieldCoordinates>;
using FieldRows = std::vector<FieldVector>;

// True when every rational coordinate is zero; an empty coordinate list also counts as zero.
bool is_zero_coordinates(const FieldCoordinates& a) {
    for (const Rational& r : a)
        if (!r.is_zero()) return false;
    return true;
}

// Both matrices are taken as n×n, with n from the rows of X. Zero entries of X are skipped because
// they add nothing.
FieldRows field_matrix_product(const NumberField& K, const FieldRows& X, const FieldRows& Y) {
    const std::size_t n = X.size();
    FieldRows Z(n, FieldVector(n, K.zero()));
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t k = 0; k < n; ++k) {
            if (is_zero_coordinates(X[i][k])) continue;
            for (std::size_t j = 0; j < n; ++j) Z[i][j] = K.add(Z[i][j], K.mul(X[i][k], Y[k][j]));
        }
    return Z;
}

FieldVector field_apply(const NumberField& K, const FieldRows& X, const FieldVector& v) {
    FieldVector w(v.size(), K.zero());
    for (std::size_t i = 0; i < X.size(); ++i)
        for (std::size_t j = 0; j < v.size(); ++j) w[i] = K.add(w[i], K.mul(X[i][j], v[j]));
    return w;
}

// A basis of {v : M v = 0} over K from the reduced row echelon form, one
// vector per free column (1 there), scaled by a rational to coprime integer
// coordinates so that the shown vectors stay small.
std::vector<FieldVector> field_kernel(const NumberField& K, FieldRows M) {
    // An empty matrix has no columns, so the basis is empty.
    const std::size_t rows = M.size(), cols = rows ? M[0].size() : 0;
    std::vector<std::size_t> pivots;
    std::size_t r = 0;
    // Gauss-Jordan elimination. For each column it takes the first nonzero row at or below r,
    // scales it to a leading 1 and clears that column in every other row, leaving the reduced row
    // echelon form.
    for (std::size_t c = 0; c < cols && r < rows; ++c) {
        std::size_t p = r;
        while (p < rows && is_zero_coordinates(M[p][c])) ++p;
        if (p == rows) continue;
        std::swap(M[r], M[p]);
        const FieldCoordinates inv = K.inv(M[r][c]);
        for (FieldCoordinates& e : M[r]) e = K.mul(e, inv);
        for (std::size_t i = 0; i < rows; ++i) {
            if (i == r || is_zero_coordinates(M[i][c])) continue;
            const FieldCoordinates f = M[i][c];
            for (std::size_t j = 0; j < cols; ++j) M[i][j] = K.sub(M[i][j], K.mul(f, M[r][j]));
        }
        pivots.push_back(c);
        ++r;
    }
    std::vector<FieldVector> basis;
    for (std::size_t f = 0; f < cols; ++f) {
        if (std::find(pivots.begin(), pivots.end(), f) != pivots.end()) continue;
        FieldVector v(cols, K.zero());
        v[f] = K.one();
        // Row k reads x_pivot + sum over free f of M[k][f] x_f = 0. With this free variable at 1,
        // each pivot coordinate is therefore -M[k][f].
        for (std::size_t k = 0; k < pivots.size(); ++k) v[pivots[k]] = K.scale(M[k][f], Rational(-1));
        // Multiplies by the lcm of all denominators and then divides by the gcd of all numerators.
        // For example, (1/2, 1/3) becomes (3, 2).
        mpz_class den = 1;
        for (const FieldCoordinates& e : v)
            for (const Rational& q : e) mpz_lcm(den.get_mpz_t(), den.get_mpz_t(), q.denominator().get_mpz_t());
        for (FieldCoordinates& e : v) e = K.scale(e, Rational(den));
        mpz_class g = 0;
        for (const FieldCoordinates& e : v)
            for (const Rational& q : e) mpz_gcd(g.get_mpz_t(), g.get_mpz_t(), q.numerator().get_mpz_t());
        // g cannot stay 0, because v[f] = 1 contributes a nonzero numerator.
        if (g > 1)
            for (FieldCoordinates& e : v) e = K.scale(e, Rational(mpz_class(1), g));
        basis.push_back(std::move(v));
    }
    return basis;
}

// A complex value re + i*im with im empty for a real one.
struct SplitValue {
    Expr re;
    Expr im;
};

// Evaluates an element of K, given by coordinates in 1, theta, ..., theta^(d-1), at one root of
// the factor. It returns the real and imaginary parts separately.
class RootEvaluator {
public:
    // The powers 1, lambda, ..., lambda^(d-1) of one root, split into parts.
    RootEvaluator(Context& ctx, const RealSplitRoot& root, std::size_t d) : ctx_(ctx) {
        Expr re = make_small_integer(ctx, 1), im = make_small_integer(ctx, 0);
        // Each power is stored before the next multiplication, so powers_ holds exactly d entries,
        // with lambda^k at index k.
        for (std::size_t k = 0; k < d; ++k) {
            powers_.push_back({re, im});
            // A root with no imaginary part only multiplies the real part; im stays 0.
            if (!root.im) {
                re = tidy(make_mul(ctx, {re, root.re}));
            } else {
                // (re + i im)(rr + i ri) = (re rr - im ri) + i(re ri + im rr). The new real part
                // is held in nre so that im is computed from the old re.
                const Expr nre = tidy(make_add(ctx, {make_mul(ctx, {re, root.re}),
                                                     make_neg(ctx, make_mul(ctx, {im, root.im}))}));
                im = tidy(make_add(ctx, {make_mul(ctx, {re, root.im}), make_mul(ctx, {im, root.re})}));
                re = nre;
            }
        }
    }
    // Sums c_k * lambda^k over the nonzero coordinates. c must have at most d coordinates.
    SplitValue operator()(const FieldCoordinates& c) {
        std::vector<Expr> re, im;
        for (std::size_t k = 0; k < c.size(); ++k) {
            if (c[k].is_zero()) continue;
            const Expr q = make_number_node(ctx_, c[k]);
            re.push_back(make_mul(ctx_, {q, powers_[k].re}));
            im.push_back(make_mul(ctx_, {q, powers_[k].im}));
        }
        return {sum(std::move(re)), sum(std::move(im))};
    }

private:
    Expr tidy(const Expr& e) { return canonical_simplify(ctx_, expand_and_collect(ctx_, e, 10000)); }
    Expr sum(std::vector<Expr> terms) {
        // With no terms the part is 0, so a real value gets im = 0.
        return terms.empty() ? make_small_integer(ctx_, 0) : tidy(make_add(ctx_, std::move(terms)));
    }
    Context& ctx_;
    std::vector<SplitValue> powers_;
};

// Every irreducible factor q^m of the characteristic polynomial over
// K = Q[theta]/(q): a basis v of ker (A - theta I)^m, m vectors, and for each
// the solution exp(theta t) * sum_j t^j/j! (A - theta I)^j v (the Jordan
// chains of any length at once). Each root of q then gives m solutions when
// real, and the real and imaginary parts (2m solutions) for a conjugate pair.
ODESystemResult solve_n_by_n(Context& ctx, const RationalMatrix& A, const std::string& name) {
    SystemBuilder b(ctx, name);
    const std::size_t n = A.rows();
    ODESystemResult r;
    // The characteristic polynomial is built in a placeholder variable. It is split into
    // irreducible factors q with multiplicities m, where q lists its coefficients by power.
    const Poly<Rational> p = charpoly(A, "__lambda");
    const std::vector<Rational> dense = dense_coefficients(p);
    std::vector<std::vector<Expr>> terms(n);
    std::size_t constants = 0;
    for (const auto& [q, m] : characteristic_factors(dense)) {
        std::vector<RealSplitRoot> roots;
        std::string why;
        // If any factor's roots cannot be written exactly, the system is left unsolved and the
        // reason is reported.
        if (!irreducible_factor_roots(ctx, q, m, roots, why)) {
            r.method = "linear system: eigenvalues not all exact (" + why + ")";
            return r;
        }
        const std::size_t d = q.size() - 1;
        const std::vector<std::string> field_variable{"x"};
        // Divides by the leading coefficient q[d] so that K is defined by a monic polynomial. For
        // example, 2x^2 - 4 becomes x^2 - 2.
        Poly<Rational> monic(Rational(0), field_variable);
        for (std::size_t k = 0; k <= d; ++k)
            if (!q[k].is_zero()) monic.add_term(Monomial({static_cast<uint32_t>(k)}), q[k] / q[d]);
        const NumberField K(monic);
        FieldRows N(n, FieldVector(n, K.zero()));
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = 0; j < n; ++j) {
                N[i][j] = K.scale(K.one(), A.at(i, j));
                if (i == j) N[i][j] = K.sub(N[i][j], K.generator());
            }
        FieldRows Nm = N;
        // Nm = N^m after m - 1 products; m = 1 leaves N itself.
        for (int k = 1; k < m; ++k) Nm = field_matrix_product(K, Nm, N);
        const std::vector<FieldVector> kernel = field_kernel(K, Nm);
        // The kernel of N^m must have dimension m, the multiplicity of the factor; any other size
        // stops the solve.
        if (kernel.size() != static_cast<std::size_t>(m)) {
            r.method = "linear system: incomplete eigenvector basis";
            return r;
        }
        // chain[j] = N^j v / j!, ending before the first zero.
        std::vector<std::vector<FieldVector>> chains;
        for (const FieldVector& v : kernel) {
            std::vector<FieldVector> chain{v};
            // Dividing by j at each step builds the factorials step by step, so chain[j] = N^j v /
            // j!. The loop stops at the first zero vector because every later term would also be
            // zero, and N^m v = 0 bounds the length by m.
            for (int j = 1; j < m; ++j) {
                FieldVector w = field_apply(K, N, chain.back());
                bool zero = true;
                for (FieldCoordinates& e : w) {
                    e = K.scale(e, Rational(1, j));
                    zero = zero && is_zero_coordinates(e);
                }
                if (zero) break;
                chain.push_back(std::move(w));
            }
            chains.push_back(std::move(chain));
        }
        // A real root gives one solution per chain. A root with an imaginary part gives two, the
        // real and imaginary parts, which also account for its conjugate.
        for (const RealSplitRoot& root : roots) {
            RootEvaluator value(ctx, root, d);
            const Expr lambda_re = root.re;
            const Expr E = b.growth(lambda_re);
            Expr co, si;
            if (root.im) {
                // cos and sin of (Im lambda)*t, used only for complex roots.
                co = b.call(fn::cos, root.im);
                si = b.call(fn::sin, root.im);
            }
            for (const std::vector<FieldVector>& chain : chains) {
                // The vector polynomial sum_j t^j chain[j], split into parts.
                std::vector<Expr> re(n), im(n);
                for (std::size_t i = 0; i < n; ++i) {
                    std::vector<Expr> rs, is;
                    for (std::size_t j = 0; j < chain.size(); ++j) {
                        // The coordinate evaluated at this root, paired with t^j (t^0 written as
                        // 1).
                        const SplitValue s = value(chain[j][i]);
                        const Expr tj = j == 0 ? make_small_integer(ctx, 1)
                                               : make_pow(ctx, b.t(), make_small_integer(ctx, static_cast<long>(j)));
                        if (!is_zero_number(s.re)) rs.push_back(b.mul({tj, s.re}));
                        if (!is_zero_number(s.im)) is.push_back(b.mul({tj, s.im}));
                    }
                    re[i] = rs.empty() ? make_small_integer(ctx, 0) : b.add(std::move(rs));
                    im[i] = is.empty() ? make_small_integer(ctx, 0) : b.add(std::move(is));
                }
                if (!root.im) {
                    // One new constant per chain; constants counts the solutions found so far.
                    const Expr ck = b.c(++constants);
                    for (std::size_t i = 0; i < n; ++i) terms[i].push_back(b.mul({ck, E, re[i]}));
                } else {
                    // Re and Im of exp((alpha + i beta) t) (P + i Q).
                    const Expr ca = b.c(++constants), cb = b.c(++constants);
                    const Expr minus = make_small_integer(ctx, -1);
                    for (std::size_t i = 0; i < n; ++i) {
                        terms[i].push_back(b.mul({ca, E, b.add({b.mul({re[i], co}), b.mul({minus, im[i], si})})}));
                        terms[i].push_back(b.mul({cb, E, b.add({b.mul({re[i], si}), b.mul({im[i], co})})}));
                    }
                }
            }
        }
    }
    // A complete basis has exactly n independent solutions, one constant each.
    if (constants != n) {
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

// Refuses empty or non-square matrices. A 2×2 matrix takes the direct formulas; every other size,
// 1×1 included, goes through the number-field method.
ODESystemResult solve_linear_ode_system(Context& ctx, const RationalMatrix& A, const std::string& t) {
    const std::size_t n = A.rows();
    if (n == 0 || n != A.cols()) {
        ODESystemResult r;
        r.method = "system solver requires a square matrix";
        return r;
    }
    ODESystemResult r = n == 2 ? solve_two_by_two(ctx, A, t) : solve_n_by_n(ctx, A, t);
    if (!r.solved) return r;
    // Each component is rewritten before the check, so the form that is checked is the one
    // returned.
    for (Expr& x : r.components) x = ode_answer_form(ctx, x);
    if (!solves_system(ctx, A, r.components, t)) {
        r.solved = false;
        // The components stay in the result even when the check fails; only solved and method
        // change.
        r.method = "linear system: the solution failed its check";
    }
    return r;
}

}  // namespace tovalix
