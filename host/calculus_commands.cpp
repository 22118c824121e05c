// Host entry points of the calculus and algebra commands whose arguments are
// read in a way of their own (orders, bounds, lists of expressions); the
// others run in the common frame of host/command_frame.h.
#include <cctype>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "commands/core_engine.h"
#include "host/argument_readers.h"
#include "commands/core_texts.h"
#include "commands/variable_list.h"
#include "host/command_frame.h"
#include "host/entry_frame.h"
#include "host/entry_points.h"
#include "host/host_values.h"
#include "host/number_text.h"

namespace tovalix::host {
namespace {

// Whether the argument is the word 'Order' (in any case) of taylor's option pair.
bool is_order_keyword(const qvArray* a) {
    if (a == nullptr || !qvIsChar(a)) return false;
    const std::string text = qvarr_to_string(a);
    static const std::string word = "order";
    if (text.size() != word.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != word[i]) return false;
    return true;
}

// The order of taylor: a number (a double truncated toward zero, or a sym
// whole number) from 0 up to the library's largest series order.
long long read_taylor_order(const qvArray* a) {
    const long long most = static_cast<long long>(core::max_taylor_order());
    if (has_doubles(a)) return read_count(a, "taylor", "the order", 0, most);
    const std::string text = qvarr_to_string(a);
    std::optional<std::int64_t> n;
    try {
        n = core::derivative_order(text);
    } catch (const Error& e) {
        throw HostMessage{std::string("taylor: ") + e.what()};
    }
    if (!n) throw HostMessage{"taylor: the order must be a number"};
    if (*n > most) throw HostMessage{"taylor: the order must be at most " + std::to_string(most)};
    return *n;
}

}  // namespace
}  // namespace tovalix::host

using namespace tovalix;
using namespace tovalix::host;

extern "C" {

void fcn_simplify(int nlhs, qvArray** plhs, int nrhs, const qvArray** prhs) {
    run_entry("simplify", nrhs, prhs, [&] {
        if (nlhs > 1) throw HostMessage{"simplify: too many output arguments"};
        require_args(nrhs, 1, info::fcn_simplify.usage);
        require_at_most("simplify", nrhs, 1, prhs, info::fcn_simplify.usage);
        set_result(plhs, make_sym_expr(core::simplify(expression_arg(prhs[0]))));
    });
}

void fcn_taylor(int, qvArray** plhs, int nrhs, const qvArray** prhs) {
    const char* const usage = info::fcn_taylor.usage;
    run_entry("taylor", nrhs, prhs, [&] {
        require_args(nrhs, 2, usage);
        const std::string f = expression_arg(prhs[0]);
        // The pair 'Order', n may stand anywhere after f; the other arguments
        // are, in this order, the variable and the point.
        long long order = 6;
        std::vector<const qvArray*> positional;
        std::vector<int> positional_index;
        for (int i = 1; i < nrhs; ++i) {
            if (is_order_keyword(prhs[i])) {
                if (i + 1 >= nrhs) throw HostMessage{"taylor: 'Order' must be followed by the order"};
                order = read_taylor_order(prhs[++i]);
            } else {
                positional.push_back(prhs[i]);
                positional_index.push_back(i);
            }
        }
        if (positional.size() > 2) refuse_argument("taylor", positional_index[2], positional[2], usage);
        const std::string x = positional.empty() ? std::string("x") : qvarr_to_string(positional[0]);
        const std::string point = positional.size() < 2 ? std::string("0")
                                  : has_doubles(positional[1]) ? double_to_point_text(positional[1])
                                                               : qvarr_to_string(positional[1]);
        if (point.empty() || (positional.size() == 2 && has_doubles(positional[1]) &&
                              qvGetNumberOfElements(positional[1]) != 1))
            throw HostMessage{"taylor: the point must be a number"};
        set_result(plhs, make_sym_expr(core::taylor_at(f, x, point, static_cast<unsigned>(order))));
    });
}

void fcn_diff(int, qvArray** plhs, int nrhs, const qvArray** prhs) {
    run_entry("diff", nrhs, prhs, [&] {
        require_args(nrhs, 2, info::fcn_diff.usage);
        const std::string f = expression_arg(prhs[0]);
        // Each unit of order is one more entry in the list of variables; the
        // list is bounded by the derivative order limit before it is built.
        const long long most = core::max_diff_order();
        std::vector<std::string> vars;
        std::int64_t leading_order = -1;  // an order read before any variable
        for (int i = 1; i < nrhs; ++i) {
            // A number, given as a double or as a sym, is an order; anything
            // else names variables.
            std::optional<std::int64_t> order;
            std::string text;
            if (has_doubles(prhs[i])) {
                const std::optional<double> first = first_double(prhs[i]);
                if (!first) throw HostMessage{"diff: the order must be a number"};
                if (!std::isfinite(*first)) throw HostMessage{"diff: the order must be finite"};
                text = number_to_text(*first);
                order = core::derivative_order(text);
            } else {
                text = list_argument_text(prhs[i], qvarr_to_string);
                if (is_sym_value(prhs[i])) order = core::derivative_order(text);
            }
            if (order && vars.empty() && leading_order < 0 && i + 1 < nrhs) {
                // diff(f, n, x): an order before any variable applies to the
                // variable that follows it.
                leading_order = *order;
                continue;
            }
            if (order) {
                const std::string v = vars.empty() ? std::string("x") : vars.back();
                if (vars.empty()) vars.push_back(v);
                if (*order == 0) {
                    // The 0-th derivative: the order takes back its variable.
                    vars.pop_back();
                    continue;
                }
                if (static_cast<long long>(vars.size()) + *order - 1 > most)
                    throw HostMessage{"diff: the order must be at most " + std::to_string(most)};
                for (std::int64_t k = 1; k < *order; ++k) vars.push_back(v);
            } else {
                std::vector<std::string> names =
                    text.empty() ? std::vector<std::string>{"x"} : core::read_variable_list(text);
                for (std::string& name : names) {
                    if (leading_order >= 0) {
                        if (leading_order > most)
                            throw HostMessage{"diff: the order must be at most " + std::to_string(most)};
                        vars.insert(vars.end(), static_cast<std::size_t>(leading_order), name);
                        leading_order = -1;
                    } else {
                        vars.push_back(std::move(name));
                    }
                }
            }
        }
        if (vars.empty()) {
            // diff(f, 0, x) and the like: the 0-th derivative.
            set_result(plhs, make_sym_expr(core::diff(f, "x", 0)));
            return;
        }
        const std::string result =
            vars.size() == 1 ? core::diff(f, vars.front(), 1) : core::diff_mixed(f, vars);
        set_result(plhs, make_sym_expr(result));
    });
}

void fcn_int(int, qvArray** plhs, int nrhs, const qvArray** prhs) {
    const char* const usage = info::fcn_int.usage;
    run_entry("int", nrhs, prhs, [&] {
        require_args(nrhs, 2, usage);
        const std::string f = expression_arg(prhs[0]);
        std::vector<std::string> bounds, vars;
        std::vector<int> bound_at;  // the argument of each bound
        for (int i = 1; i < nrhs; ++i) {
            if (has_doubles(prhs[i])) {
                // A bound is one number: Inf and -Inf are the infinite bounds, a
                // double near p*pi/q is that multiple of pi (number_to_text).
                if (qvGetNumberOfElements(prhs[i]) != 1) throw HostMessage{"int: a bound must be a single number"};
                bounds.push_back(double_to_point_text(prhs[i]));
                bound_at.push_back(i);
                continue;
            }
            // A name, or a list of names ('x, y', [x y], {x, y}) integrated in turn.
            const std::string text = list_argument_text(prhs[i], qvarr_to_string);
            // int(f, x, a, b): after one variable the last two arguments are the
            // bounds, names included (int(x, x, a, b) is b^2/2 - a^2/2, not an
            // integral in x, then a, then b).
            const bool bound_place = nrhs == 4 && i >= 2 && vars.size() == 1;
            if (!bounds.empty() || (bound_place && !text.empty())) {
                // After a bound only the other bound can follow: int(f, x, 0, a).
                if (qvIsCell(prhs[i])) throw HostMessage{"int: a bound must be a single number or expression"};
                if (text.empty()) throw HostMessage{"int: a bound must not be empty"};
                bounds.push_back(text);
                bound_at.push_back(i);
                continue;
            }
            if (text.empty()) {
                vars.push_back("x");
                continue;
            }
            // The first one names variables (or is refused); after a variable, an
            // expression that is no plain name (sym(1)/3, 2*a, t + 1) and the names
            // of constants (pi, Inf, NaN) are bounds.
            std::optional<std::vector<std::string>> names =
                vars.empty() ? core::read_variable_list(text) : core::integration_variables(text);
            if (!names) {
                if (qvIsCell(prhs[i])) throw HostMessage{"int: a bound must be a single number or expression"};
                bounds.push_back(text);
                bound_at.push_back(i);
                continue;
            }
            for (std::string& name : *names) vars.push_back(std::move(name));
        }
        std::string result;
        if (vars.size() == 1 && bounds.size() == 2) {
            result = core::integrate_definite_in(f, vars[0], bounds[0], bounds[1]);
        } else if (!vars.empty() && bounds.empty()) {
            result = core::integrate_in(f, vars);
        } else {
            // A bound without its partner, a third bound, or bounds beside
            // several variables: the bound is named.
            if (!vars.empty() && !bounds.empty()) {
                const int at = bound_at[vars.size() == 1 && bounds.size() > 2 ? 2 : 0];
                refuse_argument("int", at, prhs[at], usage);
            }
            // No variable, or several variables with bounds: no integral is
            // described, and neither f nor its indefinite integral would be
            // the answer asked for.
            throw HostMessage{usage};
        }
        set_result(plhs, make_sym_expr(result));
    });
}

void fcn_subs(int, qvArray** plhs, int nrhs, const qvArray** prhs) {
    run_entry("subs", nrhs, prhs, [&] {
        require_args(nrhs, 3, info::fcn_subs.usage);
        require_at_most("subs", nrhs, 3, prhs, info::fcn_subs.usage);
        const std::string e = expression_arg(prhs[0]);
        // Old and new parts: expressions, vectors of them, or cells.
        const auto part_text = [](const qvArray* a) {
            bool ok = false;
            return sym_argument_to_text(a, ok);
        };
        const std::string old_text = list_argument_text(prhs[1], part_text);
        const std::string new_text = list_argument_text(prhs[2], part_text);
        set_result(plhs, make_sym_expr(core::subs(e, old_text, new_text)));
    });
}

void fcn_groebner(int, qvArray** plhs, int nrhs, const qvArray** prhs) {
    run_entry("groebner", nrhs, prhs, [&] {
        require_args(nrhs, 1, info::fcn_groebner.usage);
        std::string list;
        for (int i = 0; i < nrhs; ++i) {
            if (i > 0) list += ", ";
            list += expression_arg(prhs[i]);
        }
        set_result(plhs, make_sym_expr(core::groebner(list)));
    });
}

}  // extern "C"
