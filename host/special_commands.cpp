// Host entry points of sym and char, and of the ODE, p-adic and LaTeX commands
// whose arguments are read in a way of their own; the others run in the
// common frame of host/command_frame.h.
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "host/argument_readers.h"
#include "commands/core_texts.h"
#include "host/command_frame.h"
#include "host/entry_frame.h"
#include "host/entry_points.h"
#include "host/host_values.h"

namespace tovalix::host {
namespace {

// The first argument of latex and latex_png: a sym value or a numeric array.
std::optional<std::string> latex_argument(const qvArray* a) {
    // The sym payload is tried first, then numeric arrays through double_to_sym_str; anything else
    // gives nullopt, which latex declines and latex_png turns into an error message.
    if (const SymExpr* sym = qvarr_to_sym(a)) return std::string(*sym);
    if (has_doubles(a)) return double_to_sym_str(a);
    return std::nullopt;
}

}  // namespace
}  // namespace tovalix::host

using namespace tovalix;
using namespace tovalix::host;

extern "C" {

// A char argument becomes a variable and a numeric array becomes an expression built from its
// text; any other argument type is refused.
void fcn_sym(int nlhs, qvArray** plhs, int nrhs, const qvArray** prhs) {
    run_entry("sym", nrhs, prhs, [&] {
        if (nrhs < 1) throw HostMessage{info::fcn_sym.usage};
        // This check comes before require_at_most, so a call with no outputs and several arguments
        // reports the missing output rather than the extra arguments.
        if (nlhs == 0 && nrhs != 1) throw HostMessage{"sym: need output argument(s)"};
        require_at_most("sym", nrhs, 1, prhs, "usage: sym('name')");
        const qvArray* a = prhs[0];
        if (qvIsChar(a)) {
            set_result(plhs, make_sym_var(qvarr_to_string(a)));
        } else if (has_doubles(a)) {
            set_result(plhs, make_sym_expr(double_to_sym_str(a)));
        } else {
            throw HostMessage{"sym: invalid argument type"};
        }
    });
}

void fcn_char(int, qvArray** plhs, int nrhs, const qvArray** prhs) {
    run_entry("char", nrhs, prhs, [&] {
        // Only a single sym argument is handled; any other call, including one with a sym among
        // several arguments, throws DeclineCall instead of an error message.
        const SymExpr* sym = nrhs == 1 ? qvarr_to_sym(prhs[0]) : nullptr;
        if (sym == nullptr) throw DeclineCall{};
        set_result(plhs, string_to_qvarr(*sym));
    });
}

void fcn_dsolve(int, qvArray** plhs, int nrhs, const qvArray** prhs) {
    run_entry("dsolve", nrhs, prhs, [&] {
        require_args(nrhs, 2, info::fcn_dsolve.usage);
        const std::string equation = expression_arg(prhs[0]);
        const std::string var = qvarr_to_string(prhs[1]);
        std::vector<std::string> conditions;
        // Arguments from index 2 on are conditions, and one argument may give several condition
        // texts, which are appended in argument order.
        for (int i = 2; i < nrhs; ++i) {
            // A condition with no text (an empty cell, a value of another
            // kind) would silently pose another problem.
            const std::vector<std::string> texts = condition_texts(prhs[i]);
            if (texts.empty()) refuse_argument("dsolve", i, prhs[i], info::fcn_dsolve.usage);
            conditions.insert(conditions.end(), texts.begin(), texts.end());
        }
        set_result(plhs, make_sym_expr(core::dsolve_with_conditions(equation, conditions, var)));
    });
}

// Three arguments give p, r and x directly; two arguments take p and r out of a first argument
// whose text has the form pAdicField(p, r).
void fcn_padic(int, qvArray** plhs, int nrhs, const qvArray** prhs) {
    const char* const usage = info::fcn_padic.usage;
    run_entry("padic", nrhs, prhs, [&] {
        std::string p, r, x;
        if (nrhs == 3) {
            p = expression_arg(prhs[0]);
            r = expression_arg(prhs[1]);
            x = expression_arg(prhs[2]);
        } else if (nrhs == 2) {
            bool ok_k = false, ok_x = false;
            const std::string k = sym_argument_to_text(prhs[0], ok_k);
            x = sym_argument_to_text(prhs[1], ok_x);
            static const std::string head = "pAdicField(";
            // Requiring more than the head and a closing ')' keeps the inner length below
            // non-negative: "pAdicField()" gives an empty inner text, finds no comma and ends in
            // the usage message.
            if (!ok_k || !ok_x || k.size() <= head.size() || k.compare(0, head.size(), head) != 0 ||
                k.back() != ')')
                throw HostMessage{usage};
            const std::string inner = k.substr(head.size(), k.size() - head.size() - 1);
            // For "pAdicField(5, 10)" the inner text is "5, 10", ", " is found at 1 and skip is 2,
            // giving p "5" and r "10"; for "pAdicField(5,10)" the fallback finds ',' at 1 with
            // skip 1.
            std::size_t comma = inner.find(", ");
            std::size_t skip = 2;
            if (comma == std::string::npos) {
                comma = inner.find(',');
                skip = 1;
            }
            if (comma == std::string::npos) throw HostMessage{usage};
            p = inner.substr(0, comma);
            r = inner.substr(comma + skip);
            // When r is only spaces, find_first_not_of gives npos and erase clears it all, so the
            // emptiness check below catches it.
            r.erase(0, r.find_first_not_of(' '));
            if (p.empty() || r.empty()) throw HostMessage{usage};
        } else if (nrhs > 3) {
            // With more than three arguments, the fourth (index 3) is the one reported.
            refuse_argument("padic", 3, prhs[3], usage);
        } else {
            throw HostMessage{usage};
        }
        set_result(plhs, make_sym_expr(core::padic_from_int(p, r, x)));
    });
}

void fcn_padic_valuation(int, qvArray** plhs, int nrhs, const qvArray** prhs) {
    run_entry("Valuation", nrhs, prhs, [&] {
        require_args(nrhs, 1, info::fcn_padic_valuation.usage);
        require_at_most("Valuation", nrhs, 1, prhs, info::fcn_padic_valuation.usage);
        const std::string text = core::padic_valuation(expression_arg(prhs[0]));
        // The valuation arrives as text; strtod gives 0 when the text does not start with a
        // number.
        set_result(plhs, qvCreateDoubleScalar(std::strtod(text.c_str(), nullptr)));
    });
}

void fcn_latex(int, qvArray** plhs, int nrhs, const qvArray** prhs) {
    run_entry("latex", nrhs, prhs, [&] {
        require_args(nrhs, 1, info::fcn_latex.usage);
        require_at_most("latex", nrhs, 1, prhs, info::fcn_latex.usage);
        const std::optional<std::string> f = latex_argument(prhs[0]);
        if (!f) throw DeclineCall{};
        set_result(plhs, string_to_qvarr(core::latex(*f)));
    });
}

void fcn_latex_png(int, qvArray** plhs, int nrhs, const qvArray** prhs) {
    run_entry("latex_png", nrhs, prhs, [&] {
        require_args(nrhs, 2, info::fcn_latex_png.usage);
        require_at_most("latex_png", nrhs, 3, prhs, info::fcn_latex_png.usage);
        // The resolution's type is checked before the first argument is read, so a bad third
        // argument is reported even when the first is also bad.
        if (nrhs == 3 && !has_doubles(prhs[2])) refuse_argument("latex_png", 2, prhs[2], info::fcn_latex_png.usage);
        const std::optional<std::string> f = latex_argument(prhs[0]);
        if (!f) throw HostMessage{"latex_png: first argument must be a sym expression"};
        const std::string path = file_name_arg("latex_png", 1, prhs[1]);
        // 200 is the resolution used when no third argument is given; read_count bounds a given
        // one to 1..100000.
        int dpi = 200;
        if (nrhs == 3)
            dpi = static_cast<int>(read_count(prhs[2], "latex_png", "the resolution", 1, 100000));
        // A parse failure is reported; a rendering that did not happen answers 0.
        const bool written = core::latex_png(*f, path, dpi);
        set_result(plhs, qvCreateDoubleScalar(written ? 1.0 : 0.0));
    });
}

}  // extern "C"
