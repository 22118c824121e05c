// C code printer: an expression as a C expression in double arithmetic.
#include "expr/text/c_printer.h"

#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "base/error.h"
#include "expr/function_names.h"
#include "expr/named_constants.h"
#include "expr/text/print_walk.h"

namespace tovalix {

namespace {

// How a call is written in C99 with <math.h>; a name with no row has no C
// form, and printing it raises an Error that names it.
enum class CForm {
    Same,        // the C function of the same name
    Renamed,     // another C function (abs -> fabs, Gamma -> tgamma)
    Reciprocal,  // 1.0/g(u): sec, csc, cot, sech, csch, coth
    OfInverse,   // g(1.0/u): acot, asec, acsc, acoth, asech, acsch
    Sign,        // ((double)((u > 0) - (u < 0)))
    Factorial,   // tgamma(u + 1.0)
    Extremum,    // min, max: nested fmin, fmax
    Not,         // ((double)!(u))
    Vector,      // an initializer list {a, b}
};

struct CFormRow {
    std::string_view name;
    std::size_t arity;  // operands the form is written for (Extremum, Vector: any)
    CForm form;
    std::string_view c;  // the C function or literal
};

// C99 math functions where they exist; the reciprocal functions and their
// inverses through them. The named constants are printed by c_constant.
constexpr CFormRow kCForms[] = {
    {fn::sin, 1, CForm::Same, ""},          {fn::cos, 1, CForm::Same, ""},
    {fn::tan, 1, CForm::Same, ""},          {fn::asin, 1, CForm::Same, ""},
    {fn::acos, 1, CForm::Same, ""},         {fn::atan, 1, CForm::Same, ""},
    {fn::atan2, 2, CForm::Same, ""},        {fn::sinh, 1, CForm::Same, ""},
    {fn::cosh, 1, CForm::Same, ""},         {fn::tanh, 1, CForm::Same, ""},
    {fn::asinh, 1, CForm::Same, ""},        {fn::acosh, 1, CForm::Same, ""},
    {fn::atanh, 1, CForm::Same, ""},        {fn::exp, 1, CForm::Same, ""},
    {fn::log, 1, CForm::Same, ""},          {fn::log2, 1, CForm::Same, ""},
    {fn::log10, 1, CForm::Same, ""},        {fn::sqrt, 1, CForm::Same, ""},
    {fn::floor, 1, CForm::Same, ""},        {fn::ceil, 1, CForm::Same, ""},
    {fn::round, 1, CForm::Same, ""},        {fn::abs, 1, CForm::Renamed, "fabs"},
    {fn::Gamma, 1, CForm::Renamed, "tgamma"}, {fn::Erf, 1, CForm::Renamed, "erf"},
    {fn::Erfc, 1, CForm::Renamed, "erfc"},  {fn::sec, 1, CForm::Reciprocal, fn::cos},
    {fn::csc, 1, CForm::Reciprocal, fn::sin}, {fn::cot, 1, CForm::Reciprocal, fn::tan},
    {fn::sech, 1, CForm::Reciprocal, fn::cosh}, {fn::csch, 1, CForm::Reciprocal, fn::sinh},
    {fn::coth, 1, CForm::Reciprocal, fn::tanh}, {fn::acot, 1, CForm::OfInverse, fn::atan},
    {fn::asec, 1, CForm::OfInverse, fn::acos}, {fn::acsc, 1, CForm::OfInverse, fn::asin},
    {fn::acoth, 1, CForm::OfInverse, fn::atanh}, {fn::asech, 1, CForm::OfInverse, fn::acosh},
    {fn::acsch, 1, CForm::OfInverse, fn::asinh}, {fn::sign, 1, CForm::Sign, ""},
    {fn::Sign, 1, CForm::Sign, ""},         {fn::factorial, 1, CForm::Factorial, ""},
    {fn::min, 0, CForm::Extremum, "fmin"},  {fn::max, 0, CForm::Extremum, "fmax"},
    {fn::not_, 1, CForm::Not, ""},           {fn::Vector, 0, CForm::Vector, ""},
};

const CFormRow* c_form_of(const Expr& e) {
    static const std::unordered_map<std::string_view, const CFormRow*> by_name = [] {
        std::unordered_map<std::string_view, const CFormRow*> m;
        for (const CFormRow& row : kCForms) m.emplace(row.name, &row);
        return m;
    }();
    const auto it = by_name.find(e.name());
    if (it == by_name.end()) return nullptr;
    const CFormRow* row = it->second;
    const std::size_t n = e.operand_count();
    switch (row->form) {
        case CForm::Vector: return row;
        case CForm::Extremum: return n >= 1 ? row : nullptr;
        default: return n == row->arity ? row : nullptr;
    }
}

// A named constant (the symbol Pi or the call Pi()) in C: C has no variable
// of that name, so pi and e are the POSIX macros of <math.h>, the others
// literals of 21 significant digits, enough for any double.
std::string_view c_constant(NamedConstant c) {
    switch (c) {
        case NamedConstant::pi: return "M_PI";
        case NamedConstant::e: return "M_E";
        case NamedConstant::euler_gamma: return "0.577215664901532860607";
        case NamedConstant::catalan: return "0.915965594177219015055";
    }
    return {};
}

[[noreturn]] void no_c_form(const Expr& e) { throw Error(ErrorCode::kUnsupported, "no C form for " + e.name()); }

class CWalk final : public PrintWalk {
public:
    // Vectors are C initializer lists, valid only as a whole initializer: the
    // root, or an element of a vector that is itself one (a matrix).
    void print_root(const Expr& e, int min_prec) {
        vector_allowed_ = true;
        print(e, min_prec);
    }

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

    void print_symbol(const Expr& e) override {
        if (const std::optional<NamedConstant> c = constant_of(e)) {
            out_ += c_constant(*c);
        } else {
            PrintWalk::print_symbol(e);
        }
    }

    void print_function(const Expr& e) override {
        if (const std::optional<NamedConstant> c = constant_of(e)) {
            out_ += c_constant(*c);
            return;
        }
        const CFormRow* row = c_form_of(e);
        if (row == nullptr) no_c_form(e);
        const SmallOperands& ops = e.operands();
        const bool vector_allowed = std::exchange(vector_allowed_, false);
        switch (row->form) {
            case CForm::Same: PrintWalk::print_function(e); return;
            case CForm::Renamed: call(row->c, ops); return;
            case CForm::Reciprocal:
                out_ += "(1.0/";
                call(row->c, ops);
                out_ += ')';
                return;
            case CForm::OfInverse:
                out_ += row->c;
                out_ += "(1.0/";
                print(ops[0], kPrecAtom);
                out_ += ')';
                return;
            case CForm::Sign:
                // Comparisons bind more loosely than every operator written
                // here, so the operand needs no brackets of its own.
                out_ += "((double)((";
                print(ops[0], 0);
                out_ += " > 0) - (";
                print(ops[0], 0);
                out_ += " < 0)))";
                return;
            case CForm::Factorial:
                out_ += "tgamma(";
                print(ops[0], kPrecAdd);
                out_ += " + 1.0)";
                return;
            case CForm::Extremum:
                // fmin(a, fmin(b, c)): C's fmin and fmax take two arguments.
                for (std::size_t i = 0; i + 1 < ops.size(); ++i) {
                    out_ += row->c;
                    out_ += '(';
                    print(ops[i], 0);
                    out_ += ", ";
                }
                print(ops.back(), 0);
                out_.append(ops.size() - 1, ')');
                return;
            case CForm::Not:
                out_ += "((double)!(";
                print(ops[0], 0);
                out_ += "))";
                return;
            case CForm::Vector:
                if (!vector_allowed) {
                    throw Error(ErrorCode::kUnsupported, "a vector inside an expression has no C form");
                }
                out_ += '{';
                for (std::size_t i = 0; i < ops.size(); ++i) {
                    if (i > 0) out_ += ", ";
                    vector_allowed_ = true;
                    print(ops[i], 0);
                }
                out_ += '}';
                return;
        }
    }

    void print_pow(const Expr& e) override {
        const SmallOperands& ops = e.operands();
        if (ops.size() != 2) return;
        vector_allowed_ = false;
        out_ += "pow(";
        print(ops[0], 0);
        out_ += ", ";
        print(ops[1], 0);
        out_ += ')';
    }

    // As the shared product, but "-" before a factor that itself begins with
    // "-" is kept apart: "--" is C's decrement operator.
    void print_mul(const Expr& e) override {
        vector_allowed_ = false;
        const std::size_t at = out_.size();
        PrintWalk::print_mul(e);
        if (out_.compare(at, 2, "--") == 0) out_.insert(at + 1, 1, ' ');
    }

    void print_add(const Expr& e) override {
        vector_allowed_ = false;
        PrintWalk::print_add(e);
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

private:
    void call(std::string_view c_name, const SmallOperands& ops) {
        out_ += c_name;
        out_ += '(';
        for (std::size_t i = 0; i < ops.size(); ++i) {
            if (i > 0) out_ += ", ";
            print(ops[i], 0);
        }
        out_ += ')';
    }

    // Whether the node printed next may be a vector; every node other than a
    // vector clears it for its operands.
    bool vector_allowed_ = true;
};

}  // namespace

std::string print_ccode(const Expr& e, int min_prec) {
    CWalk walk;
    walk.print_root(e, min_prec);
    return walk.take();
}

std::string expr_to_ccode(const Expr& e) { return print_ccode(e, 0); }

}  // namespace tovalix
