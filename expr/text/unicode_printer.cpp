// Unicode printer: readable display text with superscript exponents, fraction slash, middle dot and radical sign.
#include "expr/text/unicode_printer.h"

#include "expr/function_names.h"
#include "expr/text/print_walk.h"

namespace tovalix {

namespace {

constexpr const char* kSuperscriptDigits[10] = {"\u2070", "\u00B9", "\u00B2", "\u00B3", "\u2074",
                                                "\u2075", "\u2076", "\u2077", "\u2078", "\u2079"};

class UnicodeWalk final : public PrintWalk {
protected:
    void print_rational(const Rational& r) override {
        append_integer(out_, r.numerator());
        out_ += "\u2044";  // FRACTION SLASH
        append_integer(out_, r.denominator());
    }

    void print_function(const Expr& e) override {
        const SmallOperands& ops = e.operands();
        if (e.name() == fn::sqrt && !ops.empty()) {
            out_ += "\u221A(";  // SQUARE ROOT
            print(ops[0], 0);
            out_ += ')';
            return;
        }
        PrintWalk::print_function(e);
    }

    // Small positive integer exponents become superscript digits; a power as
    // base is bracketed, since x²³ would read as x to the 23rd.
    void print_pow(const Expr& e) override {
        const SmallOperands& ops = e.operands();
        if (ops.size() != 2) return;
        print_power_base(ops[0], kPrecPow);
        const Expr& exponent = ops[1];
        if (exponent.is_integer()) {
            const mpz_class& n = exponent.integer_value();
            if (n >= 1 && n <= 20) {
                for (char d : n.get_str()) out_ += kSuperscriptDigits[d - '0'];
                return;
            }
        }
        out_ += '^';
        print(exponent, kPrecPow);
    }

    const char* factor_separator() const override { return "\u00B7"; }  // MIDDLE DOT
};

}  // namespace

std::string print_unicode(const Expr& e, int min_prec) {
    UnicodeWalk walk;
    walk.print(e, min_prec);
    return walk.take();
}

std::string expr_to_unicode(const Expr& e) { return print_unicode(e, 0); }

}  // namespace tovalix
