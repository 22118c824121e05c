// The equation commands as text: solve (one equation in one variable) and
// Solve (a list of equations in a list of variables).
#include <sstream>
#include <string>
#include <vector>

#include "base/error.h"
#include "commands/core_engine.h"
#include "commands/core_texts.h"
#include "commands/variable_list.h"
#include "expr/text/infix_printer.h"
#include "poly/polynomial_roots.h"
#include "solve/equation_solve.h"
#include "solve/system_solve.h"

namespace tovalix::core {

namespace {

// Numeric values print with twelve significant digits.
constexpr int kNumericDigits = 12;

std::string number_text(double v) {
    std::ostringstream out;
    out.precision(kNumericDigits);
    out << (v == 0 ? 0.0 : v);
    return out.str();
}

// "a + b*i", every printed digit confirmed by the root's certificate.
std::string complex_root_text(const CertifiedRoot& z) { return certified_root_text(z, kNumericDigits, "*i"); }

}  // namespace

std::string solve(const std::string& eq, const std::string& var) {
    const std::string x = read_variable(var);
    const SolveResult r = solve_single_equation(core_context(), eq, x);
    // No answer is an error with its reason; "[]" says that there is no solution.
    if (r.status == 0) throw Error(ErrorCode::kUnsupported, r.method);
    if (r.status == 3) return "[]";
    std::vector<std::string> items;
    for (const std::vector<Expr>& s : r.solutions) {
        if (!s.empty()) items.push_back(expr_to_string(s.front()));
    }
    for (const std::vector<double>& s : r.numeric_solutions) {
        if (!s.empty()) items.push_back(number_text(s.front()));
    }
    for (const CertifiedRoot& z : r.complex_solutions) items.push_back(complex_root_text(z));
    if (items.empty()) throw Error(ErrorCode::kUnsupported, "no root: " + r.method);
    std::string out = "[";
    for (std::size_t i = 0; i < items.size(); ++i) out += (i ? "; " : "") + items[i];
    return out + "]";
}

}  // namespace tovalix::core

namespace tovalix::core {

std::string solve_failure_text() {
    try {
        throw;
    } catch (const std::exception& e) {
        return std::string("[] (%") + e.what() + ")";
    } catch (...) {
        return "[] (%unknown failure)";
    }
}

std::string solve_system(const std::string& equations, const std::string& variables) {
    const std::vector<std::string> names = read_variable_list(variables);
    const std::vector<std::string> eqs = split_component_list(equations);
    if (eqs.empty() || names.empty()) throw Error(ErrorCode::kInvalidArgument, "empty equation or variable list");
    const SolveResult r = solve_equation_system(core_context(), eqs, names);
    if (r.status == 0) throw Error(ErrorCode::kUnsupported, r.method);
    if (r.status == 3) return "[no solution]";
    if (r.status == 2 && r.solutions.empty()) return "[" + r.method + "]";
    // Exact tuples first, then numeric ones (a single equation may have both).
    std::vector<std::string> tuples;
    for (const std::vector<Expr>& s : r.solutions) {
        std::string t = "(";
        for (std::size_t i = 0; i < names.size() && i < s.size(); ++i)
            t += (i ? ", " : "") + names[i] + " = " + expr_to_string(s[i]);
        tuples.push_back(t + ")");
    }
    if (r.status == 1 && r.numeric) {
        for (const std::vector<double>& s : r.numeric_solutions) {
            std::string t = "(";
            for (std::size_t i = 0; i < names.size() && i < s.size(); ++i)
                t += (i ? ", " : "") + names[i] + " = " + number_text(s[i]);
            tuples.push_back(t + ")");
        }
        // Non-real roots come only from one equation in one variable.
        for (const CertifiedRoot& z : r.complex_solutions) tuples.push_back("(" + names[0] + " = " + complex_root_text(z) + ")");
    }
    if (tuples.empty()) throw Error(ErrorCode::kUnsupported, "no real solution: " + r.method);
    std::string out = "[";
    for (std::size_t k = 0; k < tuples.size(); ++k) out += (k ? "; " : "") + tuples[k];
    return out + "]";
}

}  // namespace tovalix::core
