// The recursive walk shared by the infix, LaTeX, C and Unicode printers: precedence levels and hooks for the texts.
#include "expr/text/print_walk.h"

#include <charconv>

#include "base/deadline.h"
#include "base/decimal_text.h"
#include "base/memory_budget.h"
#include "expr/depth_guard.h"

namespace tovalix {

int print_precedence(ExprKind kind) noexcept {
    switch (kind) {
        case ExprKind::Add: return kPrecAdd;
        case ExprKind::Mul: return kPrecMul;
        case ExprKind::Pow: return kPrecPow;
        case ExprKind::Integer:
        case ExprKind::Rational:
        case ExprKind::Symbol:
        case ExprKind::Function: break;
    }
    return kPrecAtom;
}

bool is_minus_one_integer(const Expr& e) {
    return e.is_integer() && mpz_cmp_si(e.integer_value().get_mpz_t(), -1) == 0;
}

bool needs_brackets_as_power_base(const Expr& base) {
    switch (base.kind()) {
        case ExprKind::Pow:
        case ExprKind::Rational: return true;
        case ExprKind::Integer: return sgn(base.integer_value()) < 0;
        case ExprKind::Symbol:
        case ExprKind::Add:
        case ExprKind::Mul:
        case ExprKind::Function: break;
    }
    return false;
}

bool negative_coefficient_of(const Expr& term, Rational& c) {
    const ExprNode* node = term.get();
    if (node == nullptr) return false;
    expr_check_magic(node);
    if (node->kind != ExprKind::Mul) return false;
    const SmallOperands& ops = node->operands;
    if (ops.empty() || !ops[0].is_number()) return false;
    // The sign is read from the stored integer or numerator; the value is built
    // only for the terms that are printed as subtracted.
    const NodePayload& p = ops[0].get()->payload;
    if (sgn(p.tag() == PayloadTag::Integer ? p.integer() : p.numerator()) >= 0) return false;
    c = expr_numeric_value(ops[0]);
    return true;
}

void append_integer(std::string& out, const mpz_class& v) {
    // One limb or none (nearly every coefficient and exponent) is written
    // from the limb itself, without asking GMP.
    const __mpz_struct* z = v.get_mpz_t();
    if (z->_mp_size >= -1 && z->_mp_size <= 1) {
        char buf[24];
        char* at = buf;
        if (z->_mp_size < 0) *at++ = '-';
        const unsigned long limb = z->_mp_size == 0 ? 0ul : static_cast<unsigned long>(z->_mp_d[0]);
        auto res = std::to_chars(at, buf + sizeof buf, limb);
        out.append(buf, res.ptr);
        return;
    }
    append_decimal(out, z);
}

void PrintWalk::weigh_text() {
    // The string doubles its capacity when it grows: the next growth takes
    // about as much again as it holds.
    require_memory(out_.size(), "the printed text");
    next_weighing_ = out_.size() * 2;
}

void PrintWalk::print(const Expr& e, int min_prec) {
    const ExprKind kind = e.kind();  // Error 100 "invalid expression" for an empty handle
    // A whole number or a name does not recurse and never takes brackets
    // (their precedence is the highest): no check is due before it. Most
    // nodes of a long expanded sum are such leaves.
    if (min_prec <= kPrecAtom && (kind == ExprKind::Integer || kind == ExprKind::Symbol)) {
        if (out_.size() >= next_weighing_) weigh_text();
        if (kind == ExprKind::Integer)
            print_integer(e.get()->payload.integer());
        else
            print_symbol(e);
        return;
    }
    // The walk recurses once per level and prints a shared subexpression at
    // every place it occurs, so a graph of a few nodes can stand for a text
    // of any length: each step checks the stack, the deadline and, as the
    // text grows, the memory budget.
    check_stack_room();
    check_wall_clock_limit();
    if (out_.size() >= next_weighing_) weigh_text();
    const bool wrap = print_precedence(kind) < min_prec;
    if (wrap) open_bracket();
    switch (kind) {
        case ExprKind::Integer: print_integer(e.integer_value()); break;
        case ExprKind::Rational: print_rational(expr_numeric_value(e)); break;
        case ExprKind::Symbol: print_symbol(e); break;
        case ExprKind::Function: print_function(e); break;
        case ExprKind::Pow: print_pow(e); break;
        case ExprKind::Mul: print_mul(e); break;
        case ExprKind::Add: print_add(e); break;
    }
    if (wrap) close_bracket();
}

void PrintWalk::print_function(const Expr& e) {
    function_head(e);
    open_arguments();
    const SmallOperands& ops = e.operands();
    for (std::size_t i = 0; i < ops.size(); ++i) {
        if (i > 0) out_ += ", ";
        print(ops[i], 0);
    }
    close_arguments();
}

void PrintWalk::print_power_base(const Expr& base, int min_prec) {
    if (needs_brackets_as_power_base(base)) {
        open_bracket();
        print(base, 0);
        close_bracket();
    } else {
        print(base, min_prec);
    }
}

void PrintWalk::print_factors(const SmallOperands& ops, std::size_t first, bool after_factor) {
    for (std::size_t i = first; i < ops.size(); ++i) {
        if (i == first && !after_factor) {
            print(ops[i], kPrecMul);
            continue;
        }
        const std::size_t at = out_.size();
        out_ += factor_separator();
        const std::size_t start = out_.size();
        print(ops[i], kPrecMul);
        joined_factor(at, start);
    }
}

void PrintWalk::print_mul(const Expr& e) {
    const SmallOperands& ops = e.operands();
    std::size_t first = 0;
    if (!ops.empty() && is_minus_one_integer(ops[0])) {
        out_ += '-';
        first = 1;
    }
    // An empty product is 1, and -1 alone keeps its digit: never an empty text.
    if (first == ops.size()) {
        print_integer(mpz_class(1));
        return;
    }
    print_factors(ops, first);
}

void PrintWalk::print_subtracted(const Expr& term, const Rational& c) {
    const SmallOperands& ops = term.operands();
    if (c.is_minus_one()) {
        if (ops.size() == 1) {
            print_integer(mpz_class(1));
        } else {
            print_factors(ops, 1);
        }
        return;
    }
    print_rational(-c);
    if (ops.size() > 1) print_factors(ops, 1, true);
}

void PrintWalk::print_add(const Expr& e) {
    const SmallOperands& ops = e.operands();
    if (ops.empty()) {
        // An empty sum is 0, never an empty text.
        print_integer(mpz_class(0));
        return;
    }
    Rational c;
    for (std::size_t i = 0; i < ops.size(); ++i) {
        const Expr& term = ops[i];
        // The terms of a long sum lie apart in memory: start loading the
        // next one while this one is written.
        if (i + 1 < ops.size()) __builtin_prefetch(node_header(ops[i + 1].get()));
        if (subtracts() && negative_coefficient_of(term, c)) {
            out_ += i == 0 ? "-" : " - ";
            print_subtracted(term, c);
        } else {
            if (i > 0) out_ += " + ";
            print(term, kPrecAdd);
        }
    }
}

}  // namespace tovalix
