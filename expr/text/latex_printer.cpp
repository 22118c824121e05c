// LaTeX printer: an expression as LaTeX math text, with the function registry's LaTeX forms.
#include "expr/text/latex_printer.h"

#include "expr/text/print_walk.h"

namespace tovalix {

namespace {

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

    void function_head(const Expr& e) override {
        if (registry_) {
            auto info = lookup_function_info(*registry_, e.name());
            if (info && !info->latex.empty()) {
                out_ += info->latex;
                return;
            }
        }
        out_ += e.name();
    }
    void open_arguments() override { out_ += "\\left("; }
    void close_arguments() override { out_ += "\\right)"; }

    // The braces group the exponent; a power as base is bracketed too, since
    // x^{a}^{b} is a double superscript that LaTeX refuses.
    void print_pow(const Expr& e) override {
        const SmallOperands& ops = e.operands();
        if (ops.size() != 2) return;
        print_power_base(ops[0], kPrecPow);
        out_ += "^{";
        print(ops[1], 0);
        out_ += '}';
    }

    const char* factor_separator() const override { return " "; }

private:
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
