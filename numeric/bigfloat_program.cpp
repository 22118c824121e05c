// A straight-line MPFR program compiled from an expression, for inner loops that evaluate one expression many times.
#include "numeric/bigfloat_program.h"

#include <algorithm>
#include <map>

#include "base/error.h"
#include "expr/function_names.h"
#include "expr/named_constants.h"
#include "numeric/numeric_eval.h"

namespace tovalix {

namespace {

using UnaryFn = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);

// Looks a name up in a table built once, on first use, mapping it to the MPFR routine of the same
// signature. Any other name gives nullptr, which sends compile to the general call path.
UnaryFn unary_function(const std::string& name) {
    static const std::map<std::string, UnaryFn> table{
        {fn::exp, mpfr_exp},   {fn::log, mpfr_log},   {fn::sin, mpfr_sin},   {fn::cos, mpfr_cos},
        {fn::tan, mpfr_tan},   {fn::sqrt, mpfr_sqrt}, {fn::abs, mpfr_abs},   {fn::sinh, mpfr_sinh},
        {fn::cosh, mpfr_cosh}, {fn::tanh, mpfr_tanh}, {fn::atan, mpfr_atan},
    };
    const auto it = table.find(name);
    return it == table.end() ? nullptr : it->second;
}

// Tells whether any symbol in the tree is one of the input names. compile uses this to decide
// whether a subtree is constant and can be folded when compiling.
bool mentions_any(const Expr& e, const std::vector<std::string>& names) {
    if (e.is_symbol()) return std::find(names.begin(), names.end(), e.name()) != names.end();
    for (const Expr& op : e.operands())
        if (mentions_any(op, names)) return true;
    return false;
}

}  // namespace

BigFloatProgram::BigFloatProgram(const Expr& e, const std::vector<std::string>& inputs, std::size_t precision)
    : precision_(precision), inputs_(inputs) {
    if (!e) throw Error(ErrorCode::kInvalidArgument, "invalid expression");
    // Input registers are made before anything is compiled, so they hold the first indices in
    // input order and compile can find a symbol's register by its position in inputs_.
    for (std::size_t i = 0; i < inputs_.size(); ++i) input_registers_.push_back(new_register());
    // seen lives only for this one compile.
    std::vector<std::pair<const void*, int>> seen;
    result_ = compile(e, seen);
}

// Every register has the program's precision. Ops keep indices, not pointers, because emplace_back
// may move the existing registers.
int BigFloatProgram::new_register() {
    registers_.emplace_back(precision_);
    return static_cast<int>(registers_.size() - 1);
}

// Returns the register holding e's value. seen memoises by node address, so a node object reached
// twice is compiled once and its register reused. Ops are appended after their operands, so
// running ops_ in order always finds each argument already computed.
int BigFloatProgram::compile(const Expr& e, std::vector<std::pair<const void*, int>>& seen) {
    for (const auto& [node, reg] : seen)
        if (node == e.get()) return reg;
    int reg;
    // Constant symbols mention no input, so they reach the folding branch below.
    if (e.is_symbol() && !constant_symbol(e.name())) {
        const auto it = std::find(inputs_.begin(), inputs_.end(), e.name());
        if (it == inputs_.end())
            throw Error(ErrorCode::kInvalidArgument, "missing numeric value for symbol " + e.name());
        // If a name is listed twice among the inputs, the first occurrence wins.
        reg = input_registers_[static_cast<std::size_t>(it - inputs_.begin())];
    } else if (!mentions_any(e, inputs_)) {
        // A folded subtree is evaluated once, with no bindings, into a register that evaluate
        // never writes.
        reg = new_register();
        const BigFloat value = evaluate_numeric_bigfloat(e, {}, precision_);
        mpfr_set(registers_[static_cast<std::size_t>(reg)].get(), value.get(), MPFR_RNDN);
    } else {
        Op op;
        std::vector<int> args;
        // A numeric exponent is specialised. For example, x^(2/3) has odd denominator 3, so it
        // becomes pow_root with n = 3 and m = 2, and (-8)^(2/3) gives the cube root -2 squared, 4.
        // x^(1/2) has an even denominator and falls to general pow.
        if (e.is_pow() && e.operand(1).is_number()) {
            args.push_back(compile(e.operand(0), seen));
            const Rational r = expr_numeric_value(e.operand(1));
            // Both parts must fit in a long for get_si to be exact.
            const bool small = r.numerator().fits_slong_p() && r.denominator().fits_slong_p();
            if (small && r.is_integer()) {
                op.kind = OpKind::pow_int;
                op.n = r.numerator().get_si();
            } else if (small && r.denominator().get_si() % 2 == 1) {
                // An odd root of a negative number is real.
                op.kind = OpKind::pow_root;
                op.n = r.denominator().get_si();
                op.m = r.numerator().get_si();
            } else {
                op.kind = OpKind::pow;
                // The exponent becomes a folded constant register.
                args.push_back(compile(e.operand(1), seen));
            }
        } else if (e.is_pow()) {
            op.kind = OpKind::pow;
            args.push_back(compile(e.operand(0), seen));
            args.push_back(compile(e.operand(1), seen));
        } else if (e.is_add() || e.is_mul()) {
            op.kind = e.is_add() ? OpKind::add : OpKind::mul;
            for (const Expr& o : e.operands()) args.push_back(compile(o, seen));
        } else if (e.is_function()) {
            for (const Expr& o : e.operands()) args.push_back(compile(o, seen));
            // Only one-argument functions can use the table; the name is kept for the call path.
            op.unary = args.size() == 1 ? unary_function(e.name()) : nullptr;
            op.kind = op.unary ? OpKind::unary : OpKind::call;
            op.name = e.name();
            if (!op.unary) {
                // An unknown name is refused now rather than at the first step.
                std::vector<BigFloat> probe(args.size(), BigFloat(1L, precision_));
                (void)evaluate_real_function(op.name, probe, precision_);
            }
        } else {
            throw Error(ErrorCode::kUnsupported, "numeric evaluation unsupported node kind");
        }
        op.args = std::move(args);
        reg = new_register();
        op.dest = reg;
        ops_.push_back(std::move(op));
    }
    // The node is recorded only after its operands, under the register just chosen.
    seen.emplace_back(e.get(), reg);
    return reg;
}

// Copies the inputs into their registers, then runs every op in order. The returned reference
// points into registers_ and is overwritten by the next call.
const BigFloat& BigFloatProgram::evaluate(const std::vector<BigFloat>& inputs) {
    if (inputs.size() != inputs_.size())
        throw Error(ErrorCode::kInvalidArgument, "wrong number of inputs for a compiled expression");
    for (std::size_t i = 0; i < inputs.size(); ++i)
        mpfr_set(registers_[static_cast<std::size_t>(input_registers_[i])].get(), inputs[i].get(), MPFR_RNDN);
    auto R = [this](int i) { return registers_[static_cast<std::size_t>(i)].get(); };
    for (const Op& op : ops_) {
        // dest is always created after its arguments, so d never aliases an argument; using d as
        // both source and destination only folds the operands left to right.
        mpfr_ptr d = R(op.dest);
        switch (op.kind) {
            case OpKind::add:
                mpfr_add(d, R(op.args[0]), R(op.args[1]), MPFR_RNDN);
                for (std::size_t i = 2; i < op.args.size(); ++i) mpfr_add(d, d, R(op.args[i]), MPFR_RNDN);
                break;
            case OpKind::mul:
                mpfr_mul(d, R(op.args[0]), R(op.args[1]), MPFR_RNDN);
                for (std::size_t i = 2; i < op.args.size(); ++i) mpfr_mul(d, d, R(op.args[i]), MPFR_RNDN);
                break;
            case OpKind::pow_int:
                mpfr_pow_si(d, R(op.args[0]), op.n, MPFR_RNDN);
                break;
            case OpKind::pow_root:
                mpfr_rootn_ui(d, R(op.args[0]), static_cast<unsigned long>(op.n), MPFR_RNDN);
                // m may be negative, which takes the reciprocal after the root.
                mpfr_pow_si(d, d, op.m, MPFR_RNDN);
                break;
            case OpKind::pow:
                mpfr_pow(d, R(op.args[0]), R(op.args[1]), MPFR_RNDN);
                break;
            case OpKind::unary:
                op.unary(d, R(op.args[0]), MPFR_RNDN);
                break;
            case OpKind::call: {
                std::vector<BigFloat> args;
                // Each step copies the argument registers into fresh BigFloats for the general
                // evaluator.
                for (int a : op.args) args.push_back(registers_[static_cast<std::size_t>(a)]);
                mpfr_set(d, evaluate_real_function(op.name, args, precision_).get(), MPFR_RNDN);
                break;
            }
        }
    }
    // With no ops, this is an input or a folded-constant register.
    return registers_[static_cast<std::size_t>(result_)];
}

}  // namespace tovalix
