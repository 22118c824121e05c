// The core commands as text functions that throw: the one computation behind
// both the host entry point (which reports "<command>: " + the Error's message)
// and the exported text entry point (which catches and answers its fallback).
// One declaration per TOVALIX_TEXT descriptor of commands/command_list.inc.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/rational.h"

namespace tovalix::core {

// Each function throws Error on failure.
#define TOVALIX_TEXT(text_function, computation, fallback, parameters, arguments) \
    std::string computation parameters;
#include "commands/command_list.inc"

// An answer with a warning for the user beside it (empty for none): a value
// that rests on a condition it cannot prove, such as a hypothesis.
struct AnswerWithWarning {
    std::string text;
    std::string warning;
};

// NumberFieldRegulator and DedekindZetaResidue: the 16-digit value of the
// text function of the same name and, where it rests on a condition (GRH, an
// unproved check), that condition as the warning.
AnswerWithWarning number_field_regulator_answer(const std::string& f);
AnswerWithWarning dedekind_zeta_residue_answer(const std::string& f);

// gcd and lcm of p, q and every polynomial of the list `more` (possibly
// empty), over all their symbols: the host commands read all their arguments.
std::string gcd_all(const std::string& p, const std::string& q, const std::string& more);
std::string lcm_all(const std::string& p, const std::string& q, const std::string& more);

// The host command dsolve: the equation text and its conditions as a list;
// the equation text and each condition text may hold further conditions
// after top-level commas. dsolve(text, var) is the text form.
std::string dsolve_with_conditions(const std::string& equation, const std::vector<std::string>& conditions,
                                   const std::string& var);

// The group texts of SymmetricGroup, AlternatingGroup, CyclicGroup and
// DihedralGroup: named_group with the family letter of each.
std::string symmetric_group_answer(const std::string& n);
std::string alternating_group_answer(const std::string& n);
std::string cyclic_group_answer(const std::string& n);
std::string dihedral_group_answer(const std::string& n);

// limit from one side of the point: side "left" or "right" (in any case),
// or empty for limit's own answer (from the right where the sides differ).
std::string limit_from_side(const std::string& e, const std::string& var, const std::string& point,
                            const std::string& side);

// The host commands laplace, ilaplace, fourier and ifourier: as the text
// computations, with the result variable named by the third argument (s, t,
// w and t when the host passes none); Error 100 for a text that is no
// variable name.
std::string laplace_command(const std::string& f, const std::string& t, const std::string& s);
std::string ilaplace_command(const std::string& F, const std::string& s, const std::string& t);
std::string fourier_command(const std::string& f, const std::string& t, const std::string& w);
std::string ifourier_command(const std::string& F, const std::string& w, const std::string& t);

// The textual substitution step of subs alone: the whole-word occurrences of
// var replaced by "(" + value + ")"; an empty var changes nothing.
std::string substitute_text(const std::string& e, const std::string& var, const std::string& value);

// The order of a derivative when the text is a number: a whole number from 0
// to max_derivative_order(), else Error 100 ("the order must be a whole
// number, not 3/2", "... at least 0") or Error 300 ("... at most 4096");
// nothing when the text is not a number (then it names variables).
std::optional<std::int64_t> derivative_order(const std::string& text);

// The highest derivative order diff accepts and the highest order taylor
// keeps: the bounds a caller checks before it builds a list of that length.
std::int64_t max_diff_order();
std::int64_t max_taylor_order();

// An argument of int after the variable, read as variables: the names it
// lists (read_variable_list); nothing when it is a bound instead: an
// expression that is no list of plain names (2*a, t + 1, sym(1)/3) or the
// name of a constant (pi, Pi, the words of infinity, NaN).
std::optional<std::vector<std::string>> integration_variables(const std::string& text);

// The indefinite integral of f by each variable in turn (names already read
// by read_variable_list): the antiderivative, or the unevaluated Int.
std::string integrate_in(const std::string& f, const std::vector<std::string>& vars);

// The definite integral of f in var (a name already read) from a to b, texts
// of bounds: the words of infinity are the infinite bounds, NaN is Error 100.
std::string integrate_definite_in(const std::string& f, const std::string& var, const std::string& a,
                                  const std::string& b);

// The expansion point of taylor: the text's exact rational value. Error 100
// "the point must be a number" for a text with free symbols, "the point must
// be a rational number, not <text>" for pi, sqrt(2) and the like.
Rational taylor_point(const std::string& text);

// taylor about the point given as text (read by taylor_point).
std::string taylor_at(const std::string& e, const std::string& var, const std::string& point, unsigned order);

// Renders the formula to a PNG file at path: true when the file was written,
// false when the renderer could not (no latex, a bad path or resolution);
// throws when the text does not parse.
bool latex_png(const std::string& f, const std::string& path, int dpi);

// The text of the exception being handled, "error: " + its message: the
// fallback of the numeric text functions (vpa, fzero, fsolve). Called only
// inside a handler.
std::string failure_text();

// The fallback of Solve's text function: "[] (%" + the message + ")".
std::string solve_failure_text();

// The most digits vpa prints (about 3.3 million bits, far inside MPFR's
// precision range and still seconds of work).
inline constexpr unsigned long kMaxVpaDigits = 1000000;

}  // namespace tovalix::core
