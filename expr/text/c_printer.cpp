// C code printer: an expression as a C expression in double arithmetic.
#include "expr/text/c_printer.h"

#include "expr/text/print_walk.h"

namespace tovalix {

namespace {

class CWalk final : public PrintWalk {
protected:
    void print_integer(const mpz_class& v) override {
        append_integer(out_, v);
        out_ += ".0";
    }

    void print_rational(const Rational& r) override {
        out_ += '(';
        append_integer(out_, r.numerator());
        out_ += ".0/";
        append_integer(out_, r.denominator());
        out_ += ".0)";
    }

    void function_head(const Expr& e) override {
        const std::string& name = e.name();
        out_ += name == "abs" ? "fabs" : name;
    }

    void print_pow(const Expr& e) override {
        const SmallOperands& ops = e.operands();
        if (ops.size() != 2) return;
        out_ += "pow(";
        print(ops[0], 0);
        out_ += ", ";
        print(ops[1], 0);
        out_ += ')';
    }

    bool subtracts() const override { return true; }

    // -1 with one other factor drops the coefficient; any other coefficient is
    // written out unbracketed ("a - 1.0*x*y", "a - 1.0/2.0*x").
    void print_subtracted(const Expr& term, const Rational& c) override {
        const SmallOperands& ops = term.operands();
        if (c.is_minus_one() && ops.size() == 2) {
            print(ops[1], kPrecMul);
            return;
        }
        const Rational m = -c;
        append_integer(out_, m.numerator());
        if (m.denominator() != 1) {
            out_ += ".0/";
            append_integer(out_, m.denominator());
        }
        out_ += ".0";
        for (std::size_t i = 1; i < ops.size(); ++i) {
            out_ += '*';
            print(ops[i], kPrecMul);
        }
    }
};

}  // namespace

std::string print_ccode(const Expr& e, int min_prec) {
    CWalk walk;
    walk.print(e, min_prec);
    return walk.take();
}

std::string expr_to_ccode(const Expr& e) { return print_ccode(e, 0); }

}  // namespace tovalix
