// The throwing core computations; those whose algorithms (engine, simplifier,
// calculus, ...) are not built yet answer "not available yet".
#include "host/core_texts.h"

#include <cctype>

#include "host/entry_frame.h"

#if defined(TOVALIX_HOST_HAS_CODEGEN)
#include "expr/text/code_generation.h"
#endif

namespace tovalix::core {

using host::not_available;

namespace {

// Letters and digits come from std::isalnum in the current locale, plus the underscore. The byte
// goes through unsigned char first, so a negative char never reaches isalnum.
bool is_word_char(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

}  // namespace

// The text is scanned once from left to right. A copy of var counts only as a whole word, so no
// word character may stand before or after it. Each such copy is replaced by the value in
// parentheses. With var "x" and value "a+b", "2*x+ax" becomes "2*(a+b)+ax": the x at 0 is followed
// by '*' and is replaced, while the x after 'a' is copied as it is.
std::string substitute_text(const std::string& e, const std::string& var, const std::string& value) {
    // An empty name would match everywhere without advancing: nothing to replace.
    if (var.empty()) return e;
    std::string out;
    out.reserve(e.size());
    std::size_t i = 0;
    while (i < e.size()) {
        // compare clips the substring at the end of the text, so a partial name in the last
        // characters never equals var. The right side counts as a boundary when the name ends the
        // text.
        if (e.compare(i, var.size(), var) == 0 && (i == 0 || !is_word_char(e[i - 1])) &&
            (i + var.size() >= e.size() || !is_word_char(e[i + var.size()]))) {
            out += '(';
            out += value;
            out += ')';
            // The whole name is skipped. The value went into out, not e, so a value that contains
            // var itself (x replaced by x+1) is inserted once and never scanned again.
            i += var.size();
        } else {
            out += e[i];
            ++i;
        }
    }
    return out;
}

std::string simplify(const std::string&) { not_available(); }
// The textual substitution runs first and simplify second, so subs fails exactly where simplify
// fails on the substituted text.
std::string subs(const std::string& e, const std::string& var, const std::string& value) {
    return simplify(substitute_text(e, var, value));
}
std::string integrate(const std::string&, const std::string&) { not_available(); }
std::string integrate_definite(const std::string&, const std::string&, const std::string&,
                               const std::string&) {
    not_available();
}
std::string limit(const std::string&, const std::string&, const std::string&) { not_available(); }
std::string taylor(const std::string&, const std::string&, unsigned) { not_available(); }
std::string expand(const std::string&) { not_available(); }
std::string diff(const std::string&, const std::string&, int) { not_available(); }
std::string diff_mixed(const std::string&, const std::vector<std::string>&) { not_available(); }
std::string laplace(const std::string&, const std::string&) { not_available(); }
std::string ilaplace(const std::string&, const std::string&) { not_available(); }
std::string fourier(const std::string&, const std::string&) { not_available(); }
std::string ifourier(const std::string&, const std::string&) { not_available(); }
std::string factor_over(const std::string&, const std::string&, const std::string&) { not_available(); }
std::string solve(const std::string&, const std::string&) { not_available(); }
std::string dsolve(const std::string&, const std::string&) { not_available(); }

std::string gradient(const std::string&, const std::string&) { not_available(); }
std::string jacobian(const std::string&, const std::string&) { not_available(); }
std::string hessian(const std::string&, const std::string&) { not_available(); }
std::string factor(const std::string&) { not_available(); }
std::string gcd(const std::string&, const std::string&) { not_available(); }
std::string lcm(const std::string&, const std::string&) { not_available(); }
std::string resultant(const std::string&, const std::string&, const std::string&) { not_available(); }
std::string discriminant(const std::string&, const std::string&) { not_available(); }
std::string roots(const std::string&, const std::string&) { not_available(); }
std::string det(const std::string&) { not_available(); }
std::string inv(const std::string&) { not_available(); }
std::string rref(const std::string&) { not_available(); }
std::string eig(const std::string&) { not_available(); }
std::string rank(const std::string&) { not_available(); }
std::string trace(const std::string&) { not_available(); }
std::string poly_det(const std::string&) { not_available(); }
std::string groebner(const std::string&) { not_available(); }
std::string galois_group(const std::string&, const std::string&) { not_available(); }

// Only the text is built, with no check on either part: p "7" and r "20" give "pAdicField(7, 20)".
std::string padic_field(const std::string& p, const std::string& r) {
    return "pAdicField(" + p + ", " + r + ")";
}
std::string padic_from_int(const std::string&, const std::string&, const std::string&) {
    not_available();
}
std::string padic_log(const std::string&) { not_available(); }
std::string padic_exp(const std::string&) { not_available(); }
std::string padic_sqrt(const std::string&) { not_available(); }
std::string padic_valuation(const std::string&) { not_available(); }

std::string latex(const std::string&) { not_available(); }
void latex_png(const std::string&, const std::string&, int) { not_available(); }
#if defined(TOVALIX_HOST_HAS_CODEGEN)
// With TOVALIX_HOST_HAS_CODEGEN defined, both commands pass the formula text straight to the
// code-generation functions. Without it, they answer through not_available like the other
// commands.
std::string ccode(const std::string& f) { return tovalix::sym_ccode_text(f); }
std::string matlab_function(const std::string& f) { return tovalix::sym_matlab_function_text(f); }
#else
std::string ccode(const std::string&) { not_available(); }
std::string matlab_function(const std::string&) { not_available(); }
#endif

}  // namespace tovalix::core
