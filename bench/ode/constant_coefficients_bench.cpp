// Constant-coefficient equations and systems dx/dt = A*x: a sixth-order equation with ten forcing
// terms, a 6 x 6 system, and the ten classic entries (eight equations, two systems). Every answer is
// checked once, outside the timed loop: put back into its equation or system at random points with
// random constants, in MPFR, the constants counted against the order.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "base/error.h"
#include "bench/bench_check.h"
#include "bench/ode/sides_agree.h"
#include "calculus/differentiate.h"
#include "expr/builders.h"
#include "expr/context.h"
#include "expr/expr_predicates.h"
#include "expr/text/parser.h"
#include "matrix/inverse.h"
#include "matrix/matrix_multiply.h"
#include "numeric/numeric_eval.h"
#include "ode/linear_systems.h"
#include "ode/ode_driver.h"

namespace {

using namespace tovalix;

// lhs = rhs at random points, every free symbol but the variable random in
// [1/2, 3/2], the variable in [-5/2, 5/2].
bool agree_at_random_points(const Expr& lhs, const Expr& rhs, const std::string& var) {
    // The symbols of both sides are merged, so a constant that appears on only one side still gets
    // a random value.
    std::set<std::string> symbols = free_symbol_names(lhs);
    for (const std::string& s : free_symbol_names(rhs)) symbols.insert(s);
    return bench_support::sides_agree_at_random_points(lhs, rhs, 51, 40, [&](const auto& next) {
        BigFloatValues at;
        for (const std::string& s : symbols)
            at.emplace(s, BigFloat(s == var ? Rational(next() - 500, 200) : Rational(500 + next(), 1000),
                                   bench_support::kCheckBits));
        return at;
    });
}

struct Equation {
    const char* text;
    // Coefficients of y, y', ..., y^(n), in order; zeros stand for derivatives missing from the
    // equation.
    std::vector<long> a;  // a_0 ... a_n
    const char* rhs;
};

bool equation_solved(Context& ctx, const Equation& e) {
    const ODEResult r = solve_ode(ctx, e.text, {}, "x", "y");
    if (!r.usable()) return false;
    const Expr& Y = r.solutions[0];
    std::set<std::string> constants = free_symbol_names(Y);
    constants.erase("x");
    // A general solution of order n needs exactly n constants; kOrderSix has seven coefficients,
    // so six constants. An extra or a lost constant fails here.
    if (constants.size() != e.a.size() - 1) return false;
    std::vector<Expr> terms;
    Expr d = Y;
    for (std::size_t k = 0; k < e.a.size(); ++k) {
        // Each pass differentiates the previous derivative once more, so term k multiplies a_k by
        // the k-th derivative; the k = 0 term uses Y itself.
        if (k > 0) d = differentiate(ctx, d, "x");
        terms.push_back(make_mul(ctx, {make_small_integer(ctx, e.a[k]), d}));
    }
    return agree_at_random_points(make_add(ctx, std::move(terms)), parse_expression(ctx, e.rhs), "x");
}

bool system_solved(Context& ctx, const RationalMatrix& A) {
    const ODESystemResult r = solve_linear_ode_system(ctx, A, "t");
    if (!r.solved || r.components.size() != A.rows()) return false;
    std::set<std::string> constants;
    for (const Expr& x : r.components)
        for (const std::string& s : free_symbol_names(x)) constants.insert(s);
    constants.erase("t");
    // An n x n system needs n constants across all its components together.
    if (constants.size() != A.rows()) return false;
    for (std::size_t i = 0; i < A.rows(); ++i) {
        std::vector<Expr> right{make_small_integer(ctx, 0)};
        for (std::size_t j = 0; j < A.cols(); ++j)
            right.push_back(make_mul(ctx, {make_number_node(ctx, A.at(i, j)), r.components[j]}));
        // Row i is checked as x_i' = sum over j of A(i, j) * x_j.
        if (!agree_at_random_points(differentiate(ctx, r.components[i], "t"), make_add(ctx, std::move(right)), "t"))
            return false;
    }
    return true;
}

RationalMatrix integer_matrix(const std::vector<std::vector<long>>& rows) {
    // The column count comes from the first row, so rows must not be empty.
    RationalMatrix A(rows.size(), rows[0].size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (std::size_t j = 0; j < rows[i].size(); ++j) A.at(i, j) = Rational(rows[i][j]);
    return A;
}

const Equation kOrderSix{
    "y'''''' - 14*y'''' + 49*y'' - 36*y = exp(x) + x^2 + sin(2*x) + x*exp(3*x) + cos(x) + x*exp(-2*x) + 3 + "
    "x*sin(x) + exp(4*x) + x^3",
    {-36, 0, 49, 0, -14, 0, 1},
    "exp(x) + x^2 + sin(2*x) + x*exp(3*x) + cos(x) + x*exp(-2*x) + 3 + x*sin(x) + exp(4*x) + x^3"};

// A = P D P^-1, eigenvalues 1, 2, 3, -1, -2, 4.
RationalMatrix six_by_six() {
    const RationalMatrix P = integer_matrix({{1, 2, 0, 1, 0, 0}, {0, 1, 1, 0, 0, 1}, {1, 0, 1, 1, 0, 0},
                                             {0, 0, 0, 1, 1, 0}, {0, 1, 0, 0, 1, 1}, {1, 0, 0, 0, 0, 1}});
    RationalMatrix D(6, 6);
    const long values[] = {1, 2, 3, -1, -2, 4};
    for (std::size_t i = 0; i < 6; ++i) D.at(i, i) = Rational(values[i]);
    // The similarity P D P^-1 keeps D's diagonal as the eigenvalues and needs P to be invertible.
    return matrix_multiply(matrix_multiply(P, D), inverse(P));
}

void BM_OrderSixTenForcingTerms(benchmark::State& state) {
    {
        Context ctx;
        bench_check(equation_solved(ctx, kOrderSix), kOrderSix.text);
    }
    for (auto _ : state) {
        // Each round starts from an empty Context, so every solve is timed from scratch.
        Context ctx;
        benchmark::DoNotOptimize(solve_ode(ctx, kOrderSix.text, {}, "x", "y"));
    }
}
BENCHMARK(BM_OrderSixTenForcingTerms)->Unit(benchmark::kMillisecond);

// The system checked once, then timed in a fresh Context each round.
void time_system(benchmark::State& state, const RationalMatrix& A, const char* what) {
    {
        Context ctx;
        bench_check(system_solved(ctx, A), what);
    }
    for (auto _ : state) {
        Context ctx;
        benchmark::DoNotOptimize(solve_linear_ode_system(ctx, A, "t"));
    }
}

void BM_SixBySixSystem(benchmark::State& state) { time_system(state, six_by_six(), "6 x 6 system"); }
BENCHMARK(BM_SixBySixSystem)->Unit(benchmark::kMillisecond);

// Block diagonal, then mixed by a unimodular P: a Jordan block of length
// three for 2, the pair 1 +- i sqrt(2), the pair 1/2 +- sqrt(5)/2 and a
// real cube root of 2 with its complex pair.
RationalMatrix exact_irrational_system() {
    // Rows 0 to 2 form the Jordan block for 2. Rows 3 to 4, [[1, 1], [-2, 1]], give l^2 - 2l + 3
    // with roots 1 +- i sqrt(2). Rows 5 to 6, [[1, 1], [1, 0]], give l^2 - l - 1. Rows 7 to 9 are
    // the companion matrix of l^3 = 2.
    const RationalMatrix B = integer_matrix({{2, 1, 0, 0, 0, 0, 0, 0, 0, 0},
                                             {0, 2, 1, 0, 0, 0, 0, 0, 0, 0},
                                             {0, 0, 2, 0, 0, 0, 0, 0, 0, 0},
                                             {0, 0, 0, 1, 1, 0, 0, 0, 0, 0},
                                             {0, 0, 0, -2, 1, 0, 0, 0, 0, 0},
                                             {0, 0, 0, 0, 0, 1, 1, 0, 0, 0},
                                             {0, 0, 0, 0, 0, 1, 0, 0, 0, 0},
                                             {0, 0, 0, 0, 0, 0, 0, 0, 1, 0},
                                             {0, 0, 0, 0, 0, 0, 0, 0, 0, 1},
                                             {0, 0, 0, 0, 0, 0, 0, 2, 0, 0}});
    RationalMatrix P = identity_matrix(10);
    // The identity with a superdiagonal of alternating 1 and -1 is upper unitriangular, so its
    // determinant is 1 and its inverse stays integral.
    for (std::size_t i = 0; i + 1 < 10; ++i) P.at(i, i + 1) = Rational(i % 2 ? -1 : 1);
    return matrix_multiply(matrix_multiply(P, B), inverse(P));
}

void BM_IrrationalJordanSystem(benchmark::State& state) {
    time_system(state, exact_irrational_system(), "10 x 10 system with irrational and complex eigenvalues");
}
BENCHMARK(BM_IrrationalJordanSystem)->Unit(benchmark::kMillisecond);

const Equation kClassics[] = {
    {"y'' - 3*y' + 2*y = 0", {2, -3, 1}, "0"},
    {"y'' + y = cos(x)", {1, 0, 1}, "cos(x)"},
    {"y'' - 2*y' + y = exp(x)", {1, -2, 1}, "exp(x)"},
    {"y'' + y' - 2*y = x*exp(x)", {-2, 1, 1}, "x*exp(x)"},
    {"y''' - y = 0", {-1, 0, 0, 1}, "0"},
    {"y''' - 3*y'' + 3*y' - y = exp(x)", {-1, 3, -3, 1}, "exp(x)"},
    {"y'' + y = tan(x)", {1, 0, 1}, "tan(x)"},
    {"y'' - 2*y' + y = exp(x)/x", {1, -2, 1}, "exp(x)/x"},
};

void BM_TenClassics(benchmark::State& state) {
    // The rotation [[0, 1], [-1, 0]] has eigenvalues +-i, and [[1, 1], [4, 1]] has 3 and -1, since
    // (l - 1)^2 = 4.
    const RationalMatrix systems[] = {integer_matrix({{0, 1}, {-1, 0}}), integer_matrix({{1, 1}, {4, 1}})};
    int solved = 0;
    {
        Context ctx;
        // The comma operator increments solved after each entry's check, one count for each of the
        // eight equations and two systems.
        for (const Equation& e : kClassics) bench_check(equation_solved(ctx, e), e.text), ++solved;
        for (const RationalMatrix& A : systems) bench_check(system_solved(ctx, A), "2 x 2 system"), ++solved;
    }
    for (auto _ : state) {
        Context ctx;
        for (const Equation& e : kClassics) benchmark::DoNotOptimize(solve_ode(ctx, e.text, {}, "x", "y"));
        for (const RationalMatrix& A : systems) benchmark::DoNotOptimize(solve_linear_ode_system(ctx, A, "t"));
    }
    // The counter holds the number checked before timing, not anything counted inside the timed
    // loop.
    state.counters["solved"] = solved;
}
BENCHMARK(BM_TenClassics)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
