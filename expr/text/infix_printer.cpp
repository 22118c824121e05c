// Infix printer: the plain text in which expressions leave the library (also the MATLAB output).
#include "expr/text/infix_printer.h"

#include "expr/text/print_walk.h"

namespace tovalix {

namespace {

class InfixWalk final : public PrintWalk {
protected:
    void print_rational(const Rational& r) override { out_ += r.to_string(); }

    void print_pow(const Expr& e) override {
        const SmallOperands& ops = e.operands();
        if (ops.size() != 2) return;
        print_power_base(ops[0], kPrecPow);
        out_ += '^';
        // A fraction as exponent: x^1/2 would read as (x^1)/2.
        if (ops[1].is_rational()) {
            open_bracket();
            print(ops[1], 0);
            close_bracket();
        } else {
            print(ops[1], kPrecPow);
        }
    }

    bool subtracts() const override { return true; }
};

}  // namespace

std::string print_infix(const Expr& e, int min_prec) {
    InfixWalk walk;
    walk.print(e, min_prec);
    return walk.take();
}

std::string expr_to_string(const Expr& e) { return print_infix(e, 0); }

std::string expr_to_matlab(const Expr& e) { return expr_to_string(e); }

}  // namespace tovalix
