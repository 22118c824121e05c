// Conditions on a general solution: the free constants solved for, and the answer checked against every condition.
#include "ode/ode_conditions.h"

#include <exception>
#include <optional>

#include "base/error.h"
#include "calculus/differentiate.h"
#include "expr/builders.h"
#include "expr/expr_predicates.h"
#include "expr/function_names.h"
#include "expr/named_constants.h"
#include "expr/rewrite_walk.h"
#include "expr/text/infix_printer.h"
#include "numeric/numeric_eval.h"
#include "ode/answer_form.h"
#include "ode/ode_verify.h"
#include "simplify/canonical_simplify.h"
#include "simplify/elementary_passes.h"
#include "simplify/pipeline.h"
#include "simplify/sign_evaluation.h"
#include "simplify/substitute.h"
#include "solve/equation_solve.h"

namespace tovalix {

namespace {

constexpr std::size_t kPivotPrecision = 256;
constexpr char kSingular[] = "conditions do not uniquely determine the constants (singular system)";
constexpr char kContradictory[] = "the conditions contradict each other: no solution satisfies them (singular system)";
constexpr char kUndecided[] =
    "conditions do not uniquely determine the constants, or contradict each other (singular system)";

Expr full_simplify(Context& ctx, const Expr& e) {
    SimplifyOptions options;
    options.fixpoint = true;
    return simplify_pipeline(ctx, e, options);
}

bool has_free_symbols(const Expr& e) {
    for (const std::string& n : free_symbol_names(e))
        if (!constant_symbol(n)) return true;
    return false;
}

enum class PivotKind { zero, nonzero, unknown };

// A simplified entry: a number exactly, a symbol-free one in MPFR (a value
// confirmed as 0 is zero), one with symbols generically non-zero.
PivotKind classify_pivot(const Expr& e) {
    if (e.is_number()) return expr_numeric_value(e).is_zero() ? PivotKind::zero : PivotKind::nonzero;
    if (has_free_symbols(e)) return PivotKind::nonzero;
    try {
        const BigFloat v = evaluate_numeric_bigfloat(e, {}, kPivotPrecision);
        if (!v.is_finite()) return PivotKind::unknown;
        return v.is_zero() ? PivotKind::zero : PivotKind::nonzero;
    } catch (const Error&) {
        return PivotKind::unknown;
    }
}

// A simplified entry, with one free of symbols that MPFR confirms as 0
// written as 0, so that it neither serves as a pivot nor lingers in the values.
Expr settled(Context& ctx, const Expr& e) {
    const Expr s = full_simplify(ctx, e);
    if (!s.is_number() && classify_pivot(s) == PivotKind::zero) return make_small_integer(ctx, 0);
    return s;
}

Expr substitute_all(Context& ctx, Expr e, const std::vector<std::string>& names, const std::vector<Expr>& values) {
    for (std::size_t i = 0; i < names.size(); ++i) e = substitute_variable(ctx, e, names[i], values[i]);
    return e;
}

std::string count_message(std::size_t n, std::size_t m) {
    return std::string(m < n ? "insufficient" : "too many") + " conditions: " + std::to_string(n) +
           " free constant(s) but " + std::to_string(m) + " condition(s) given";
}

ODEResult start() {
    ODEResult r;
    r.method = "particular solution via initial/boundary conditions";
    return r;
}

// Every condition holds for the explicit candidate, and the candidate
// solves the equation; else the reason.
std::optional<std::string> explicit_failure(Context& ctx, const Expr& candidate,
                                            const std::vector<OdeGeneralCondition>& conditions,
                                            const OdeEquation* equation, const std::string& x, const std::string& y) {
    for (std::size_t i = 0; i < conditions.size(); ++i) {
        const OdeVerdict v = verify_ode_condition(ctx, conditions[i], candidate, x);
        if (v == OdeVerdict::refuted) return "the solution does not satisfy condition " + std::to_string(i + 1);
        if (v == OdeVerdict::undecided) return "condition " + std::to_string(i + 1) + " could not be checked";
    }
    if (equation != nullptr && verify_ode_solution(ctx, *equation, candidate, false, x, y) != OdeVerdict::verified)
        return std::string("the particular solution could not be checked against the equation");
    return std::nullopt;
}

// The values of one constant from a single equation lhs = 0 that is not
// affine in it: one per branch of the inverse functions (tan(C) = 1 gives
// C = pi/4 alone), since every value is checked and one is enough; through
// T = exp(C) when the solver finds none and C stands only in exp(k*C).
std::vector<Expr> principal_roots(Context& ctx, const Expr& lhs, const std::string& name) {
    const SolveResult s = solve_equation_principal_branches(ctx, {lhs, make_small_integer(ctx, 0)}, name);
    std::vector<Expr> out;
    if (s.status != 1) return out;
    for (const std::vector<Expr>& row : s.solutions)
        if (!row.empty() && row[0]) out.push_back(row[0]);
    return out;
}

// lhs = 0 in which the constant C stands only in exp(k*C), k a number,
// solved for T = exp(C) (exp(C)/4 - exp(-C) = 0 is T/4 - 1/T = 0, T = 2 or
// -2), and C = log(T) for each non-zero T. Empty otherwise.
std::vector<Expr> roots_through_exponential(Context& ctx, const Expr& lhs, const std::string& name) {
    constexpr char kT[] = "_exp_of_constant";
    const Expr C = make_symbol(ctx, name), T = make_symbol(ctx, kT);
    bool other = false;
    const Expr in_t = rewrite_bottom_up(ctx, lhs, [&](const Expr& node) -> std::optional<Expr> {
        if (!is_call(node, fn::exp) || is_free_of_variable(node, name)) return std::nullopt;
        const Expr k = full_simplify(ctx, differentiate(ctx, node.operand(0), name));
        if (!k.is_number() || !is_zero_number(full_simplify(ctx, make_sub(ctx, node.operand(0), make_mul(ctx, {k, C}))))) {
            other = true;
            return std::nullopt;
        }
        return make_pow(ctx, T, k);
    });
    if (other || !is_free_of_variable(in_t, name) || is_free_of_variable(in_t, kT)) return {};
    std::vector<Expr> out;
    for (const Expr& t : principal_roots(ctx, full_simplify(ctx, in_t), kT))
        if (!is_zero_number(t)) out.push_back(make_function_call(ctx, fn::log, {t}));
    return out;
}

// Whether e is a call of one argument that holds C linearly (a*C + b, a
// free of C): C stands in it as one function of one linear form.
bool is_call_of_linear_form(Context& ctx, const Expr& e, const std::string& name) {
    return e.is_function() && e.operand_count() == 1 && !is_free_of_variable(e, name) &&
           is_free_of_variable(full_simplify(ctx, differentiate(ctx, e.operand(0), name)), name);
}

// The arguments holding C of the calls in e that hold it linearly, and C
// itself where it stands bare outside them.
void linear_arguments(Context& ctx, const Expr& e, const std::string& name, std::vector<Expr>& out) {
    if (is_free_of_variable(e, name)) return;
    if (e.is_symbol()) {
        out.push_back(e);
        return;
    }
    if (is_call_of_linear_form(ctx, e, name)) {
        out.push_back(e.operand(0));
        return;
    }
    for (const Expr& op : e.operands()) linear_arguments(ctx, op, name, out);
}

// lhs = 0 in which C stands only in multiples k*(a*C + b) of one linear
// form, k a number, solved for Z = a*C + b, and C = (Z - b)/a: at x = 1
// (exp(1 + C)^2 - 1)/(2*exp(1 + C)) = 2 is read as at x = 0 in exp(Z), and
// 2*tan(2*C) = 2 as tan(Z) = 1, which the simplification would otherwise
// turn into sin(C)*cos(C)/(cos(C)^2 - sin(C)^2). The arguments are written
// k*Z in place, not simplified, so that exp(Z + 1) is not split again.
// Empty otherwise.
std::vector<Expr> roots_through_linear_form(Context& ctx, const Expr& lhs, const std::string& name) {
    std::vector<Expr> arguments;
    linear_arguments(ctx, lhs, name, arguments);
    if (arguments.empty()) return {};
    const Expr zero = make_small_integer(ctx, 0);
    const Expr L = arguments.front();
    const Expr a = full_simplify(ctx, differentiate(ctx, L, name));
    const Expr b = full_simplify(ctx, substitute_variable(ctx, L, name, zero));
    if (is_zero_number(a) || !is_free_of_variable(a, name) || (is_number_equal(a, Rational(1)) && is_zero_number(b)))
        return {};
    auto multiple = [&](const Expr& argument) -> std::optional<Expr> {
        const Expr k = full_simplify(ctx, make_div(ctx, differentiate(ctx, argument, name), a));
        if (!k.is_number() || !is_zero_number(full_simplify(ctx, make_sub(ctx, argument, make_mul(ctx, {k, L})))))
            return std::nullopt;
        return k;
    };
    for (const Expr& argument : arguments)
        if (!multiple(argument)) return {};
    constexpr char kZ[] = "_linear_form_of_constant";
    const Expr Z = make_symbol(ctx, kZ);
    const Expr in_z = rewrite_bottom_up(ctx, lhs, [&](const Expr& node) -> std::optional<Expr> {
        if (is_free_of_variable(node, name)) return node;
        if (node.is_symbol()) return make_div(ctx, make_sub(ctx, Z, b), a);
        if (!is_call_of_linear_form(ctx, node, name)) return std::nullopt;
        const Expr k = *multiple(node.operand(0));
        return make_function_call(ctx, node.name(), {is_number_equal(k, Rational(1)) ? Z : make_mul(ctx, {k, Z})});
    });
    if (!is_free_of_variable(in_z, name)) return {};
    std::vector<Expr> values = principal_roots(ctx, in_z, kZ);
    if (values.empty()) values = roots_through_exponential(ctx, in_z, kZ);
    std::vector<Expr> out;
    for (const Expr& z : values) out.push_back(full_simplify(ctx, make_div(ctx, make_sub(ctx, z, b), a)));
    return out;
}

std::vector<Expr> roots_for_constant(Context& ctx, const Expr& lhs, const std::string& name) {
    std::vector<Expr> out = principal_roots(ctx, lhs, name);
    if (out.empty()) out = roots_through_exponential(ctx, lhs, name);
    if (out.empty()) out = roots_through_linear_form(ctx, lhs, name);
    return out;
}

// The roots of the condition read from its simplified form, else from the
// form as written with the exp factors of each product merged: the
// simplification multiplies tan(2*C) out into sin(C) and cos(C), which no
// inverse function undoes, and exp(C)*exp(1) is exp(C + 1), one function of
// one linear form.
std::vector<Expr> roots_for_constant(Context& ctx, const Expr& simplified, const Expr& written,
                                     const std::string& name) {
    std::vector<Expr> out = roots_for_constant(ctx, simplified, name);
    if (out.empty()) out = roots_for_constant(ctx, merge_exponentials(ctx, written), name);
    return out;
}

// A multiple root of the condition (C^3 = 0), or two roots giving the same
// particular solution, lists that solution once.
void add_distinct(std::vector<Expr>& solutions, const Expr& particular) {
    for (const Expr& s : solutions)
        if (s == particular) return;
    solutions.push_back(particular);
}

// Phi with log(u) written log(-u) wherever u is negative at (x0, y0): an
// integral of u'/u is log|u|, so either form is a first integral, and only
// the one real at the point can pass through it with a real constant
// (log(-1 + y) at y = 1/2 would ask for C = -i*pi).
Expr real_logarithms_at(Context& ctx, const Expr& phi, const std::string& x, const Expr& x0, const std::string& y,
                        const Expr& y0) {
    if (phi.is_function() && phi.name() == fn::log && phi.operand_count() == 1) {
        const Expr u = phi.operand(0);
        const Expr at = canonical_simplify(ctx, substitute_variable(ctx, substitute_variable(ctx, u, x, x0), y, y0));
        if (free_symbol_names(at).empty() && constant_sign(at, ctx.limits().max_depth).sign == std::optional<int>(-1))
            return make_function_call(ctx, fn::log, {make_neg(ctx, u)});
        return phi;
    }
    if (phi.operand_count() == 0) return phi;
    std::vector<Expr> ops;
    bool changed = false;
    for (const Expr& op : phi.operands()) {
        ops.push_back(real_logarithms_at(ctx, op, x, x0, y, y0));
        changed = changed || !(ops.back() == op);
    }
    if (!changed) return phi;
    if (phi.is_add()) return make_add(ctx, ops);
    if (phi.is_mul()) return make_mul(ctx, ops);
    if (phi.is_pow()) return make_pow(ctx, ops[0], ops[1]);
    return make_function_call(ctx, phi.name(), ops);
}

ODEResult apply_to_implicit(Context& ctx, const Expr& general_phi, const std::vector<OdeGeneralCondition>& conditions,
                            const std::vector<std::string>& constants, const OdeEquation* equation,
                            const std::string& x, const std::string& y) {
    ODEResult result = start();
    if (constants.size() != conditions.size()) {
        result.description = count_message(constants.size(), conditions.size());
        return result;
    }
    if (constants.size() != 1 || conditions[0].terms.size() != 1 || conditions[0].terms[0].order != 0 ||
        !is_number_equal(conditions[0].terms[0].factor, Rational(1))) {
        result.description = "an implicit solution takes one condition y(x0) = y0";
        return result;
    }
    const OdeConditionTerm& term = conditions[0].terms[0];
    // The rewritten family is kept only when it still solves the equation.
    Expr phi = real_logarithms_at(ctx, general_phi, x, term.point, y, conditions[0].value);
    if (!(phi == general_phi) &&
        (equation == nullptr || verify_ode_solution(ctx, *equation, phi, true, x, y) != OdeVerdict::verified))
        phi = general_phi;
    const Expr written = substitute_variable(ctx, substitute_variable(ctx, phi, x, term.point), y, conditions[0].value);
    std::vector<Expr> candidates = roots_for_constant(ctx, full_simplify(ctx, written), written, constants[0]);
    for (const Expr& c : candidates) {
        const Expr particular = full_simplify(ctx, substitute_variable(ctx, phi, constants[0], c));
        const Expr through = substitute_variable(ctx, substitute_variable(ctx, particular, x, term.point), y,
                                                 conditions[0].value);
        if (verify_ode_identity(ctx, through, make_small_integer(ctx, 0), x) != OdeVerdict::verified) continue;
        add_distinct(result.solutions, particular);
    }
    if (result.solutions.empty()) {
        result.description = candidates.empty() ? "the condition could not be solved for " + constants[0]
                                                : "no value of " + constants[0] + " found satisfies the condition";
        return result;
    }
    result.solved = true;
    result.implicit = true;
    result.description = "condition solved for the free constant of the implicit solution";
    return result;
}

}  // namespace

bool solve_condition_constants(Context& ctx, const std::vector<std::vector<Expr>>& A, const std::vector<Expr>& b,
                               std::vector<Expr>& values, std::string& message) {
    const std::size_t n = A.size();
    std::vector<std::vector<Expr>> M(n);
    std::vector<Expr> v(n);
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < n; ++j) M[i].push_back(settled(ctx, A[i][j]));
        v[i] = settled(ctx, b[i]);
    }
    const Expr minus_one = make_small_integer(ctx, -1);
    // Gauss-Jordan to reduced row echelon form: a column without a pivot
    // leaves its row for the next column.
    std::size_t row = 0;
    for (std::size_t k = 0; k < n; ++k) {
        std::size_t r = row;
        while (r < n && classify_pivot(M[r][k]) != PivotKind::nonzero) ++r;
        if (r == n) continue;
        std::swap(M[row], M[r]);
        std::swap(v[row], v[r]);
        const Expr inv = make_pow(ctx, M[row][k], minus_one);
        for (std::size_t j = k; j < n; ++j) M[row][j] = settled(ctx, make_mul(ctx, {M[row][j], inv}));
        v[row] = settled(ctx, make_mul(ctx, {v[row], inv}));
        for (std::size_t i = 0; i < n; ++i) {
            if (i == row) continue;
            const Expr f = M[i][k];
            if (is_zero_number(f)) continue;
            for (std::size_t j = k; j < n; ++j)
                M[i][j] = settled(ctx, make_add(ctx, {M[i][j], make_mul(ctx, {minus_one, f, M[row][j]})}));
            v[i] = settled(ctx, make_add(ctx, {v[i], make_mul(ctx, {minus_one, f, v[row]})}));
        }
        ++row;
    }
    if (row < n) {
        // The rows left read 0 = v[i]: a non-zero v[i] leaves no solution,
        // all zero leave a free constant.
        bool contradiction = false, undecided = false;
        for (std::size_t i = row; i < n; ++i) {
            if (has_free_symbols(v[i])) {
                undecided = undecided || !is_zero_number(v[i]);
                continue;
            }
            const PivotKind kind = classify_pivot(v[i]);
            if (kind == PivotKind::nonzero) contradiction = true;
            if (kind == PivotKind::unknown) undecided = true;
        }
        message = contradiction ? kContradictory : (undecided ? kUndecided : kSingular);
        return false;
    }
    values = std::move(v);
    return true;
}

namespace {

ODEResult impose_conditions(Context& ctx, const ODEResult& general, const std::vector<OdeGeneralCondition>& conditions,
                            const OdeEquation* equation, const std::string& x, const std::string& y) {
    ODEResult result = start();
    if (!general.usable()) {
        result.description = "condition solver requires a solved general solution";
        return result;
    }
    const Expr& solution = general.solutions[0];
    const std::vector<std::string> constants = free_constants_of(solution);
    if (general.implicit) return apply_to_implicit(ctx, solution, conditions, constants, equation, x, y);

    if (constants.empty()) {
        if (const std::optional<std::string> failure = explicit_failure(ctx, solution, conditions, equation, x, y)) {
            result.description = *failure;
            return result;
        }
        result.solved = true;
        result.solutions = {solution};
        result.description = "the solution has no free constants and satisfies every condition";
        return result;
    }
    const std::size_t n = constants.size(), m = conditions.size();
    std::vector<Expr> written, residuals;  // left side - value, one per condition
    for (const OdeGeneralCondition& c : conditions) {
        written.push_back(make_sub(ctx, condition_left_side(ctx, c, solution, x), c.value));
        residuals.push_back(full_simplify(ctx, written.back()));
    }
    if (m != n) {
        result.description = count_message(n, m);
        return result;
    }
    // Affine in the constants: every partial derivative free of them.
    std::vector<std::vector<Expr>> A(n, std::vector<Expr>(n));
    bool affine = true;
    for (std::size_t i = 0; i < n && affine; ++i)
        for (std::size_t j = 0; j < n && affine; ++j) {
            A[i][j] = full_simplify(ctx, differentiate(ctx, residuals[i], constants[j]));
            if (!free_constants_of(A[i][j]).empty()) affine = false;
        }
    std::vector<std::vector<Expr>> candidates;  // values of the constants, in order
    if (affine) {
        const std::vector<Expr> zeros(n, make_small_integer(ctx, 0));
        std::vector<Expr> b;
        for (const Expr& r : residuals) b.push_back(make_neg(ctx, substitute_all(ctx, r, constants, zeros)));
        std::vector<Expr> values;
        std::string message;
        if (!solve_condition_constants(ctx, A, b, values, message)) {
            result.description = message;
            return result;
        }
        candidates.push_back(std::move(values));
    } else if (n == 1) {
        for (const Expr& root : roots_for_constant(ctx, residuals[0], written[0], constants[0]))
            candidates.push_back({root});
        if (candidates.empty()) {
            result.description = "the condition could not be solved for " + constants[0];
            return result;
        }
    } else {
        result.description = "the conditions enter the free constants non-linearly; they are not solved";
        return result;
    }
    std::string failure;
    for (const std::vector<Expr>& values : candidates) {
        const Expr substituted = substitute_all(ctx, solution, constants, values);
        Expr particular = ode_answer_form(ctx, substituted);
        // A value found inside a function keeps that function whole where it
        // reads shorter: 2*tan(2*(x + pi/8)), not its double angles
        // multiplied out.
        if (!affine && expr_to_string(substituted).size() < expr_to_string(particular).size())
            particular = substituted;
        if (const std::optional<std::string> why = explicit_failure(ctx, particular, conditions, equation, x, y)) {
            failure = *why;
            continue;
        }
        add_distinct(result.solutions, particular);
    }
    if (result.solutions.empty()) {
        result.description = failure;
        return result;
    }
    result.solved = true;
    result.description = affine ? "conditions solved via free-constant linear system"
                                : "condition solved for the free constant by the equation solver";
    return result;
}

}  // namespace

ODEResult apply_conditions(Context& ctx, const ODEResult& general, const std::vector<OdeGeneralCondition>& conditions,
                           const OdeEquation* equation, const std::string& x, const std::string& y) {
    try {
        return impose_conditions(ctx, general, conditions, equation, x, y);
    } catch (const Error& e) {
        // -1/(y - 2) - exp(x) - C = 0 at y(1) = 2: the family has no member
        // through the point (y = 2 may, as an equilibrium).
        if (e.named_code() != ErrorCode::kDivisionByZero) throw;
        ODEResult result = start();
        result.description = "the general solution is not defined at the condition's point (division by zero)";
        return result;
    }
}

namespace {

ODEResult apply_tagged(Context& ctx, const ODEResult& general, const std::vector<OdeGeneralCondition>& conditions,
                       const std::string& x, const char* tag, const char* refusal) {
    ODEResult result;
    result.method = tag;
    if (!general.usable()) {
        result.description = refusal;
        return result;
    }
    result = apply_conditions(ctx, general, conditions, nullptr, x, "y");
    result.method = tag;
    return result;
}

OdeGeneralCondition numeric_condition(Context& ctx, int order, const Rational& point, const Rational& value) {
    OdeGeneralCondition c;
    c.terms.push_back(OdeConditionTerm{order, make_number_node(ctx, point), make_small_integer(ctx, 1)});
    c.value = make_number_node(ctx, value);
    return c;
}

}  // namespace

ODEResult apply_general_conditions(Context& ctx, const ODEResult& general,
                                   const std::vector<OdeGeneralCondition>& conditions, const std::string& x) {
    return apply_tagged(ctx, general, conditions, x, "conditions (symbolic)",
                        "condition solver requires a solved general solution");
}

ODEResult apply_boundary_conditions(Context& ctx, const ODEResult& general,
                                    const std::vector<OdeBoundaryCondition>& conditions, const std::string& x) {
    std::vector<OdeGeneralCondition> list;
    for (const OdeBoundaryCondition& b : conditions) list.push_back(numeric_condition(ctx, b.order, b.point, b.value));
    return apply_tagged(ctx, general, list, x, "BVP (boundary conditions)", "BVP requires a solved general solution");
}

ODEResult apply_initial_conditions(Context& ctx, const ODEResult& general, const std::vector<Rational>& values,
                                   const std::string& x, const Rational& x0) {
    std::vector<OdeGeneralCondition> list;
    for (std::size_t i = 0; i < values.size(); ++i)
        list.push_back(numeric_condition(ctx, static_cast<int>(i), x0, values[i]));
    return apply_tagged(ctx, general, list, x, "IVP (initial conditions)", "IVP requires a solved general solution");
}

}  // namespace tovalix
