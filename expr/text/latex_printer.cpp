// LaTeX printer: an expression as LaTeX math text, with the function registry's LaTeX forms.
#include "expr/text/latex_printer.h"

#include <cctype>
#include <memory>
#include <string_view>

#include "expr/function_names.h"
#include "expr/text/print_walk.h"

namespace tovalix {

namespace {

// Calls whose registry form is not a prefix to an argument list: each is laid
// out by its own rule in LatexWalk::print_laid_out.
enum class Layout { Prefix, Root, Vector, Derivative, Floor, Ceil, Factorial, Mod, Integral };

Layout layout_of(std::string_view name, std::size_t n) {
    if (name == fn::sqrt && n == 1) return Layout::Root;
    if (name == fn::Vector) return Layout::Vector;
    if (name == fn::diff && (n == 2 || n == 3)) return Layout::Derivative;
    if (name == fn::floor && n == 1) return Layout::Floor;
    if (name == fn::ceil && n == 1) return Layout::Ceil;
    if (name == fn::factorial && n == 1) return Layout::Factorial;
    if (name == fn::mod && n == 2) return Layout::Mod;
    if (name == fn::Int && n == 2) return Layout::Integral;
    return Layout::Prefix;
}

// Layouts that are open on the right ("\int x\,dx", "n!", "a \bmod b"): as the
// base of a power they are bracketed, or the exponent would sit on their last piece.
bool open_as_power_base(const Expr& e) {
    if (!e.is_function()) return false;
    switch (layout_of(e.name(), e.operand_count())) {
        case Layout::Derivative:
        case Layout::Factorial:
        case Layout::Integral: return true;
        case Layout::Prefix:
        case Layout::Root:
        case Layout::Vector:
        case Layout::Floor:
        case Layout::Ceil:
        case Layout::Mod: return false;
    }
    return false;
}

// Underscores inside \operatorname and in symbol names that are not a plain
// subscript would start (double) subscripts; they are written as \_.
void append_escaped(std::string& out, std::string_view name) {
    for (char ch : name) {
        if (ch == '_') out += '\\';
        out += ch;
    }
}

class LatexWalk final : public PrintWalk {
public:
    explicit LatexWalk(const FunctionRegistry* registry) : registry_(registry) {}

protected:
    void open_bracket() override { out_ += "\\left("; }
    void close_bracket() override { out_ += "\\right)"; }

    void print_rational(const Rational& r) override {
        out_ += "\\frac{";
        append_integer(out_, r.numerator());
        out_ += "}{";
        append_integer(out_, r.denominator());
        out_ += '}';
    }

    // Names are kept as written (alpha, x_1); only a name whose underscores
    // LaTeX would refuse or misread changes: x_12 becomes x_{12}, and a name
    // with a leading, trailing or second underscore keeps them as \_.
    void print_symbol(const Expr& e) override {
        const std::string& name = e.name();
        const std::size_t u = name.find('_');
        if (u == std::string::npos || (u > 0 && u + 2 == name.size())) {
            out_ += name;
            return;
        }
        if (u > 0 && u + 1 < name.size() && name.find('_', u + 1) == std::string::npos) {
            out_.append(name, 0, u);
            out_ += "_{";
            out_.append(name, u + 1, std::string::npos);
            out_ += '}';
            return;
        }
        append_escaped(out_, name);
    }

    void print_function(const Expr& e) override {
        const Layout layout = registry_ ? layout_of(e.name(), e.operand_count()) : Layout::Prefix;
        if (layout != Layout::Prefix) {
            print_laid_out(e, layout);
            return;
        }
        // A constant (Pi, EulerGamma, Catalan) is its symbol, without an empty argument list.
        if (e.operand_count() == 0) {
            function_head(e);
            return;
        }
        PrintWalk::print_function(e);
    }

    // The registry's form; a name without one is upright as an operator name,
    // never a product of italic letters.
    void function_head(const Expr& e) override {
        if (auto info = registered_form(e)) {
            out_ += info->latex;
            return;
        }
        out_ += "\\operatorname{";
        append_escaped(out_, e.name());
        out_ += '}';
    }
    void open_arguments() override { out_ += "\\left("; }
    void close_arguments() override { out_ += "\\right)"; }

    // The braces group the exponent; a power as base is bracketed too, since
    // x^{a}^{b} is a double superscript that LaTeX refuses.
    void print_pow(const Expr& e) override {
        const SmallOperands& ops = e.operands();
        if (ops.size() != 2) return;
        if (registry_ && open_as_power_base(ops[0])) {
            open_bracket();
            print(ops[0], 0);
            close_bracket();
        } else {
            print_power_base(ops[0], kPrecPow);
        }
        out_ += "^{";
        print(ops[1], 0);
        out_ += '}';
    }

    // Factors are joined by a blank, except before a factor that begins with
    // a digit, a sign or a fraction: "2 3^{x}" would read as 23^x and
    // "2 \frac{1}{2}" as a mixed number, so these take \cdot.
    const char* factor_separator() const override { return " "; }
    void joined_factor(std::size_t at, std::size_t start) override {
        if (starts_like_a_number(start)) out_.replace(at, 1, " \\cdot ");
    }

private:
    // The registry entry of a call whose name has a LaTeX form, else null.
    std::shared_ptr<const FunctionInfo> registered_form(const Expr& e) const {
        if (!registry_) return nullptr;
        auto info = lookup_function_info(*registry_, e.name());
        if (!info || info->latex.empty()) return nullptr;
        return info;
    }

    bool starts_like_a_number(std::size_t pos) const {
        if (pos >= out_.size()) return false;
        const char ch = out_[pos];
        return std::isdigit(static_cast<unsigned char>(ch)) || ch == '-' ||
               std::string_view(out_).substr(pos, 5) == "\\frac";
    }

    void print_argument_list(const SmallOperands& ops, const char* separator) {
        for (std::size_t i = 0; i < ops.size(); ++i) {
            if (i > 0) out_ += separator;
            print(ops[i], 0);
        }
    }

    void print_laid_out(const Expr& e, Layout layout) {
        const SmallOperands& ops = e.operands();
        switch (layout) {
            case Layout::Root:
                out_ += "\\sqrt{";
                print(ops[0], 0);
                out_ += '}';
                return;
            case Layout::Vector:
                out_ += "\\left[";
                print_argument_list(ops, ", ");
                out_ += "\\right]";
                return;
            case Layout::Derivative:
                // diff(f, x) is d/dx f; diff(f, x, n) the n-th derivative.
                if (ops.size() == 3) {
                    out_ += "\\frac{d^{";
                    print(ops[2], 0);
                    out_ += "}}{d ";
                    print_power_base(ops[1], kPrecPow);
                    out_ += "^{";
                    print(ops[2], 0);
                    out_ += "}}";
                } else {
                    out_ += "\\frac{d}{d ";
                    print(ops[1], kPrecAtom);
                    out_ += '}';
                }
                open_bracket();
                print(ops[0], 0);
                close_bracket();
                return;
            case Layout::Floor:
                out_ += "\\left\\lfloor ";
                print(ops[0], 0);
                out_ += "\\right\\rfloor";
                return;
            case Layout::Ceil:
                out_ += "\\left\\lceil ";
                print(ops[0], 0);
                out_ += "\\right\\rceil";
                return;
            case Layout::Factorial:
                print_power_base(ops[0], kPrecAtom);
                out_ += '!';
                return;
            case Layout::Mod:
                open_bracket();
                print(ops[0], kPrecMul);
                out_ += " \\bmod ";
                print(ops[1], kPrecMul);
                close_bracket();
                return;
            case Layout::Integral:
                out_ += "\\int ";
                print(ops[0], kPrecMul);
                out_ += "\\,d";
                print(ops[1], kPrecAtom);
                return;
            case Layout::Prefix:
                PrintWalk::print_function(e);
                return;
        }
    }

    const FunctionRegistry* registry_;
};

}  // namespace

std::string print_latex(const Expr& e, const FunctionRegistry* registry, int min_prec) {
    LatexWalk walk(registry);
    walk.print(e, min_prec);
    return walk.take();
}

std::string expr_to_latex(const Expr& e, const FunctionRegistry* registry) { return print_latex(e, registry, 0); }

std::string expr_to_latex(const Expr& e, const FunctionRegistry& registry) { return print_latex(e, &registry, 0); }

}  // namespace tovalix
