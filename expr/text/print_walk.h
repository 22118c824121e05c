// The recursive walk shared by the infix, LaTeX, C and Unicode printers: precedence levels and hooks for the texts.
#pragma once

#include <gmpxx.h>

#include <string>

#include "base/rational.h"
#include "expr/expr.h"

namespace tovalix {

// Precedence of a node by its kind: a node is wrapped in parentheses when its
// precedence is below the minimum its place asks for.
inline constexpr int kPrecAdd = 10;
inline constexpr int kPrecMul = 20;
inline constexpr int kPrecPow = 30;
inline constexpr int kPrecAtom = 40;  // Integer, Rational, Symbol, Function

int print_precedence(ExprKind kind) noexcept;

// Whether a power's base must be bracketed even though its precedence would
// not ask for it: a power (x^a)^b, a negative number (-2)^x or a fraction
// (1/2)^x. Without the brackets the text would read as x^(a^b), -(2^x), 1/(2^x).
bool needs_brackets_as_power_base(const Expr& base);

// True when e is the Integer -1.
bool is_minus_one_integer(const Expr& e);

// When `term` is a product whose first operand is a number c with a negative
// numerator, stores c and returns true (the terms a sum prints with " - ").
bool negative_coefficient_of(const Expr& term, Rational& c);

// Decimal text of an integer (with "-" when negative).
void append_integer(std::string& out, const mpz_class& v);

// One printer: the walk is fixed here, the texts come from the hooks. Output
// is appended to one string, so printing is linear in the size of the text.
class PrintWalk {
public:
    virtual ~PrintWalk() = default;

    // Appends e, wrapped when its precedence is below min_prec.
    void print(const Expr& e, int min_prec);

    std::string& out() noexcept { return out_; }
    std::string take() noexcept { return std::move(out_); }

protected:
    virtual void open_bracket() { out_ += '('; }
    virtual void close_bracket() { out_ += ')'; }
    virtual void print_integer(const mpz_class& v) { append_integer(out_, v); }
    virtual void print_rational(const Rational& r) = 0;
    virtual void print_symbol(const Expr& e) { out_ += e.name(); }
    virtual void print_function(const Expr& e);
    virtual void print_pow(const Expr& e) = 0;
    virtual void print_mul(const Expr& e);
    virtual void print_add(const Expr& e);

    // Function call pieces.
    virtual void function_head(const Expr& e) { out_ += e.name(); }
    virtual void open_arguments() { out_ += '('; }
    virtual void close_arguments() { out_ += ')'; }

    // Between factors of a product.
    virtual const char* factor_separator() const { return "*"; }
    // Whether a sum writes terms with a negative coefficient as " - " ones.
    virtual bool subtracts() const { return false; }
    // After "-" or " - ": the product `term` with the sign of its coefficient c removed.
    virtual void print_subtracted(const Expr& term, const Rational& c);

    // A power's base, bracketed when it is a power, a negative number or a fraction.
    void print_power_base(const Expr& base, int min_prec);
    // Factors of a product from index `first` on, joined by the separator;
    // with `after_factor` a separator also goes before the first of them.
    void print_factors(const SmallOperands& ops, std::size_t first, bool after_factor = false);
    // Called after a factor that follows a separator: the separator starts at
    // `at`, the factor's text at `start`. A printer whose separator is a blank
    // makes it explicit where the factor would read as part of the one before.
    virtual void joined_factor(std::size_t at, std::size_t start) {
        (void)at;
        (void)start;
    }

    std::string out_;

private:
    // Weighs the text's next growth against the memory budget.
    void weigh_text();
    // Text lengths below this grow without being weighed.
    std::size_t next_weighing_ = std::size_t{4} << 20;
};

}  // namespace tovalix
