// Engine: a Context with a workspace, result caches, assumptions and the session log, against which text commands run.
#pragma once

#include <string>
#include <vector>

#include "base/rw_lock.h"
#include "calculus/limit.h"
#include "calculus/summation_recurrence.h"
#include "engine/lru_cache.h"
#include "engine/workspace.h"
#include "expr/context.h"
#include "expr/expr.h"
#include "integrate/definite_integral.h"
#include "matrix/sparse_elimination.h"
#include "matrix/sparse_ordering.h"
#include "ode/lie_symmetry.h"
#include "simplify/assumptions.h"
#include "solve/polynomial_solve.h"
#include "transforms/difference_equation.h"

namespace tovalix {

// Name of the session log, relative to the working directory.
inline constexpr const char* kSessionLogName = ".tovalix_session.wal";

class Engine {
public:
    // Builds the Context from the built-in default limits (canonicalising),
    // then replays the session log of the working directory.
    Engine();
    // Empties the session log of the working directory.
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Context& context() noexcept { return context_; }
    const Context& context() const noexcept { return context_; }
    Workspace& workspace() noexcept { return workspace_; }
    Assumptions& assumptions() noexcept { return assumptions_; }

    void assume(const std::string& name, AssumptionKind kind);
    void clear_assumptions();
    bool has_assumptions() const;

    // The calculus the text commands run (diff, int, limit, taylor, simplify):
    // each parses its text once, in this engine's Context.
    // parse_expression in this engine's Context (Error 101 on bad text).
    Expr parse(const std::string& text);
    // Pipeline, special-function passes, assumptions and common denominator;
    // cached by exact text while nothing is assumed.
    Expr simplify(const std::string& text);
    // First derivative, simplified; cached by "text@var".
    Expr differentiate(const std::string& text, const std::string& var);
    // The derivative by each variable of the list in turn (x, x, y: twice by
    // x, then by y), each step simplified as the first derivative is; cached by
    // the text, "@" and the names joined by "," (so a list of one shares the
    // entry of the first derivative). An empty list gives the parsed text.
    // Error 300 for a list longer than max_derivative_order().
    Expr differentiate(const std::string& text, const std::vector<std::string>& vars);
    // Antiderivative; an integral that no method does comes back as the
    // unevaluated Int(f, x) and is not cached.
    Expr integrate(const std::string& text, const std::string& var);
    // The same for an integrand already parsed in this engine's Context,
    // without the cache: repeated integration goes on from the Expr of the
    // integral before.
    Expr integrate(const Expr& integrand, const std::string& var);
    // The definite integral of the text in var between two bounds of this
    // engine's Context (definite_integral); the integrand is rewritten under
    // the assumptions as integrate does; no cache. Errors pass.
    DefiniteIntegralResult integrate_definite(const std::string& text, const std::string& var, const Expr& lower,
                                              const Expr& upper);
    // Taylor polynomial about the point, to (var - point)^order; no cache.
    Expr taylor(const std::string& text, const std::string& var, unsigned order,
                const Rational& point = Rational(0));
    // Limit as var tends to the point. The point text "inf", "infinity", "Inf" (also after '-') is the infinite
    // point, "NaN" is Error 100; any other text is parsed.
    Expr limit(const std::string& text, const std::string& var, const std::string& point);
    // The same from one side of the point (compute_one_sided_limit).
    Expr limit(const std::string& text, const std::string& var, const std::string& point, LimitSide side);

    // The JSON text interface, for programs that drive an engine with text
    // rather than through the host; no command calls it. JSON is written
    // without blanks, texts through json_escape, expressions as
    // serialize_expr_json. Members that do not say otherwise let the Errors
    // of parsing and of the computation pass; the statement and script
    // replies never throw for a bad statement.
    // {"series":<expression JSON of taylor(text, var, order) about 0>,"order":<order>}.
    std::string taylor_json(const std::string& text, const std::string& var, unsigned order);
    // {"result":<expression JSON of limit()>}; fails as limit() does.
    std::string limit_json(const std::string& text, const std::string& var, const std::string& point);
    // {"ok":true,"factors":["f1",...]}: the irreducible factors over the
    // rationals of the simplified text, a polynomial in x, as polynomial
    // texts; {"ok":false,"error":"not a univariate polynomial in x"} otherwise.
    std::string factor_json(const std::string& text);
    // {"elementary":ok,"expression":<value>,"diagnostic":"<method>"}: the
    // front door integrate_basic on the parsed text, neither cached nor under
    // the assumptions; an answer the antiderivative check does not confirm is
    // reported as elementary false with the integrand. Errors pass.
    std::string integrate_json(const std::string& text, const std::string& var);
    // {"ok":true,"basis":["g1",...],"size":n}: the reduced Groebner basis over
    // the rationals (lex over the generators' symbols) of the comma-separated
    // polynomials; {"ok":false,"error":"<message>"} when a piece is no
    // polynomial or no basis is found within the limits.  Parse errors pass.
    std::string groebner_json(const std::string& text);
    // solve_polynomial_equation of the equation (split by parse_equation_sides)
    // in var; with assumptions recorded, both sides are rewritten under them
    // first and the roots that contradict them are dropped (numeric roots:
    // real within 1e-12 where real, positive, negative, nonnegative are
    // known; nonzero), and the cache is not used. Errors pass.
    PolySolveResult solve_with_assumptions(const std::string& equation, const std::string& var);
    // {"supported":b,"all_values":b,"roots":[<expression JSON>...],"diagnostic":"<method>"}
    // of solve_with_assumptions (numeric roots are not written). Errors pass.
    std::string solve_json(const std::string& equation, const std::string& var);
    // The polynomial-matrix command "<name> [[...], ...]" as JSON: det
    // {"ok":true,"result":"p"}, lu {"ok":true,"rank":r,"L":...,"U":...,
    // "row_perm":[...]} (matrix/poly_echelon.h), rref {"ok":true,"result":...};
    // every failure (a bad literal, an entry that is no polynomial, an unknown
    // name) {"ok":false,"error":"message"}. Never throws.
    std::string poly_matrix_json(const std::string& command);
    // {"solution":["x1",...],"mpi_available":b,"mpi_size":n,"consistent":b,"unique":b}:
    // solve_distributed of the matrix literal and the vector; the solution is
    // the unique one, or the particular one (free variables 0) with unique
    // false, or empty for a system without solution. Parse errors (101) pass.
    std::string solve_distributed_json(const std::string& matrix, const std::string& vector);
    // serialize_sparse_solve_json of sparse_solve_ordered on the matrix literal
    // (as a sparse matrix), the vector, the ordering and the pivot rule, with
    // fill counting on. Parse errors (101) pass.
    std::string sparse_solve_json(const std::string& matrix, const std::string& vector, ColumnOrdering ordering,
                                  PivotRule pivot);
    // The statement's text, or for a matrix value its rows
    // (format_matrix_pretty); "error: <message>" for a failing statement.
    std::string execute_statement_text(const std::string& statement);
    // {"ok":true,"text":"<text>"} with ,"value":"<rational>" or
    // ,"value":<serialize_matrix_json> when the statement has a value;
    // {"ok":false,"error":"<message>"} for a failing statement.
    std::string execute_statement_json(const std::string& statement);
    // {"ok":b,"text":"<script text>","statements":[{"ok":b,"text":"<text>"},...]}
    // of Workspace::run_script; statement values are not written.
    std::string run_script_json(const std::string& script, bool transactional);
    // The expression JSON of parse(text).
    std::string parse_json(const std::string& text);
    // The expression JSON of differentiate(text, var), with its cache.
    std::string differentiate_json(const std::string& text, const std::string& var);
    // The expression JSON of simplify(text), with its cache.
    std::string simplify_json(const std::string& text);

    // The expression JSON of z_transform of the parsed sequence in the index
    // variable named (always into z). Errors pass.
    std::string z_transform_json(const std::string& text, const std::string& index);
    // solve_linear_difference_equation of the coefficients listed between the
    // first "[" and the first "]" of the list text (split at commas, blanks
    // trimmed, each parsed; no brackets: no coefficients), the parsed
    // right-hand side and the variable name; the record as it comes. A piece
    // that is empty after trimming is the parser's Error.
    DifferenceEquationResult solve_difference_equation(const std::string& coefficients, const std::string& rhs,
                                                       const std::string& name);

    // gosper_sum of the parsed summand, with the recurrence variable and the
    // summation variable named as given; the record as it comes. Errors pass.
    SummationRecurrence gosper_sum(const std::string& term, const std::string& first, const std::string& second);

    // lie_symmetries_ode1 of the parsed right-hand side of u' = f(x, u); the record as it comes.
    // Errors pass.
    LieSymmetryResult lie_symmetries_ode1(const std::string& f, const std::string& x, const std::string& u);

    // classify_pde_second_order of the parsed coefficients of u_xx, u_xy and
    // u_yy (parsed in this order) under this engine's assumptions; the word
    // as it comes. Errors pass (the region error among them).
    std::string classify_pde(const std::string& a, const std::string& b, const std::string& c,
                             const std::string& first, const std::string& second);

    // Canonical simplification of many texts (the worker pool for more than one).
    std::vector<std::string> simplify_batch(const std::vector<std::string>& texts);

    // Empties the result caches and the Context's caches; workspace and
    // assumptions stay.
    void clear_caches();

    std::string save_workspace_json() const { return workspace_.to_json(); }
    WorkspaceJsonLoad load_workspace_json(const std::string& json) { return workspace_.load_json(json); }

    static const char* version_string() noexcept;

    // Session log. The file is opened without following a symbolic link and
    // used only when it is a regular file of the current user with a single
    // link; it is created with mode 0600. Failures are silent.
    static void append_session_log(const std::string& path, const std::string& text);
    void load_workspace_logged(const std::string& json);
    static void truncate_session_log(const std::string& path);
    static void truncate_session_log();
    // Loads the last non-empty line of the log into the workspace; false when
    // there is none, the file is unusable or the workspace reader rejects it.
    // The replay, reading included, runs under a wall-clock limit of its own
    // (the process's limit, 10 s when none is set), not charged to the
    // command that builds the engine, and under the memory budget: only the
    // last record is read, found from the end of the file and weighed
    // against the budget first. A record that fails leaves the workspace as
    // it was, is reported once on stderr and is not tried again by the
    // engines built after it. A record cut short loads the variables before
    // the cut (true), and that it was cut is reported once on stderr.
    bool replay_session_log(const std::string& path);
    // Why the last replay refused its record, or loaded it only in part (""
    // when it did neither).
    const std::string& replay_failure() const noexcept { return replay_failure_; }

    // Cache sizes, for tests and diagnostics.
    std::size_t simplify_cache_size();
    std::size_t derivative_cache_size();
    std::size_t integrate_cache_size();

private:
    Context context_;
    Workspace workspace_;
    std::string replay_failure_;
    RwLock cache_lock_;
    LruCache<Expr> simplify_cache_;
    LruCache<Expr> derivative_cache_;
    LruCache<Expr> integrate_cache_;
    LruCache<PolySolveResult> solve_cache_;
    Assumptions assumptions_;
};

// The engines of the command groups; each is built on first use (thread-safe)
// and destroyed at process exit, and none shares anything with another.
enum class EngineGroup {
    core,                 // the core text commands
    number_theory,        // number-theory commands
    fields_and_ideals,    // finite fields, number fields, ideals
    commutative_algebra,  // commutative-algebra commands
    elliptic,             // elliptic curves, modular symbols, code generation, regulators
    geometry,             // algebraic-geometry commands
    numeric,              // numeric commands
    ode,                  // ODE commands
    lie,                  // Lie algebras and the remaining number-theory commands
};

// The engine of a group of commands, built on first use; the first call
// registers the library's services (register_library_services), so the text
// functions work without the plug-in's start.
Engine& engine_for(EngineGroup group);
// The engine of the core text commands: engine_for(EngineGroup::core).
Engine& default_engine();

// Fills the service registry (expr/services.h) with the parser, the canonical
// simplifier and the polynomial fraction cancellation, so that Context::warm_up
// and cancel_fraction_in_x work, and the numeric evaluator with the elliptic
// functions. No area registers itself at load: static
// initialisers in a static library are dropped by the linker when nothing
// else in their object file is used. The plug-in calls this when it is
// loaded; calling it again is harmless.
void register_library_services();

}  // namespace tovalix
