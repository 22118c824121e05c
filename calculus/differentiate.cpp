// Symbolic differentiation: one derivative, the n-th derivative and mixed derivatives.
#include "calculus/differentiate.h"

#include <cstddef>
#include <limits>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/deadline.h"
#include "base/error.h"
#include "base/rational.h"
#include "base/resource_limits.h"
#include "calculus/derivative_error.h"
#include "calculus/derivative_rules.h"
#include "expr/builders.h"
#include "expr/context.h"
#include "expr/function_names.h"
#include "simplify/collect.h"
#include "expr/depth_guard.h"

namespace tovalix {
namespace {

// How the derivative of one node is formed.
enum class Step {
    Zero,         // numbers, other symbols, anything in which var does not occur
    One,          // the symbol var itself
    Sum,          // sum of the operands' derivatives
    Product,      // product rule
    PowInteger,   // b^n, n an integer number: n·b^(n-1)·b'
    PowConstant,  // b^c, c free of var: b^c·c·b^(-1)·b'
    PowGeneral,   // b^x: b^x·(x'·log(b) + x·b'·b^(-1))
    Named,        // a function of the rule table, by the operand it names
    Integral,     // Int(f, var): f
};

// One differentiation of one expression. The derivatives of all nodes met
// are kept in a table keyed by node identity (the nodes stay alive as parts
// of the expression being differentiated), so a node shared by several parts
// of the graph is differentiated once. The graph is walked with an explicit
// stack: no recursion, however deep the expression.
class Deriver {
public:
    Deriver(Context& ctx, const std::string& var)
        : ctx_(ctx),
          var_(var),
          canonical_(ctx.canonicalise() != 0),
          node_limit_(ResourceLimits::global().max_nodes) {}

    Expr run(const Expr& root) {
        std::vector<const Expr*> stack{&root};
        std::vector<const Expr*> needed;
        while (!stack.empty()) {
            check_wall_clock_limit();
            const Expr* cur = stack.back();
            if (memo_.count(cur->get()) != 0) {
                stack.pop_back();
                continue;
            }
            const Step step = classify(*cur);
            needed.clear();
            needed_operands(*cur, step, needed);
            // Pushed in reverse so that the operands are differentiated in
            // their order, each one completely before the next.
            bool pending = false;
            for (auto it = needed.rbegin(); it != needed.rend(); ++it) {
                if (memo_.count((*it)->get()) == 0) {
                    stack.push_back(*it);
                    pending = true;
                }
            }
            if (pending) continue;
            Expr d = combine(*cur, step);
            memo_.emplace(cur->get(), std::move(d));
            if (memo_.size() > node_limit_) {
                throw Error(ErrorCode::kResourceLimit, "expression too large to differentiate (more than " +
                                                           std::to_string(node_limit_) + " nodes)");
            }
            stack.pop_back();
        }
        return memo_.at(root.get());
    }

private:
    // Whether a Symbol named var occurs in e; memoised per node, iterative.
    bool depends(const Expr& root) {
        if (auto it = dep_.find(root.get()); it != dep_.end()) return it->second;
        struct Frame {
            const Expr* e;
            std::size_t next;
        };
        std::vector<Frame> stack;
        stack.push_back(Frame{&root, 0});
        while (!stack.empty()) {
            const Expr& cur = *stack.back().e;
            if (cur.is_symbol()) {
                dep_.emplace(cur.get(), cur.name() == var_);
                stack.pop_back();
                continue;
            }
            const SmallOperands& ops = cur.operands();
            std::size_t next = stack.back().next;
            bool found = false;
            bool descend = false;
            for (; next < ops.size(); ++next) {
                const Expr& child = ops[next];
                if (!child) continue;
                auto it = dep_.find(child.get());
                if (it == dep_.end()) {
                    descend = true;
                    break;
                }
                if (it->second) {
                    found = true;
                    break;
                }
            }
            stack.back().next = next;
            if (descend) {
                stack.push_back(Frame{&ops[next], 0});
                continue;
            }
            dep_.emplace(cur.get(), found);
            stack.pop_back();
        }
        return dep_.at(root.get());
    }

    Step classify(const Expr& e) {
        switch (e.kind()) {
            case ExprKind::Integer:
            case ExprKind::Rational:
                return Step::Zero;
            case ExprKind::Symbol:
                return e.name() == var_ ? Step::One : Step::Zero;
            case ExprKind::Add:
            case ExprKind::Mul:
                // With canonical builders the rules would fold to 0 anyway.
                if (canonical_ && !depends(e)) return Step::Zero;
                return e.kind() == ExprKind::Add ? Step::Sum : Step::Product;
            case ExprKind::Pow: {
                if (e.operand_count() != 2) throw Error(ErrorCode::kInvalidArgument, "invalid expression");
                if (canonical_ && !depends(e)) return Step::Zero;
                const Expr& x = e.operand(1);
                if (x.is_number() && expr_numeric_value(x).is_integer()) return Step::PowInteger;
                if (!depends(x)) return Step::PowConstant;
                return Step::PowGeneral;
            }
            case ExprKind::Function:
                return classify_function(e);
        }
        throw Error(ErrorCode::kInvalidArgument, "invalid expression");
    }

    Step classify_function(const Expr& fn) {
        // A call in which var does not occur is a constant: Pi, EulerGamma and
        // the other functions of no arguments, floor(y) by x, Int(f(t), t) by x.
        // Its derivative is 0 where no rule fits; where one does, the rule
        // gives 0 as well (at once under canonical builders, as a product
        // with a factor 0 under plain ones, which keep the rule's structure).
        if (!depends(fn) && (canonical_ || derivative_rule_operand(fn) == DerivativeRuleOperand::None)) {
            return Step::Zero;
        }
        switch (derivative_rule_operand(fn)) {
            case DerivativeRuleOperand::First:
                return Step::Named;
            case DerivativeRuleOperand::FirstOfTwo:
                // the modulus is held constant: a modulus in var would drop a term
                if (depends(fn.operand(1))) throw_no_derivative_rule(fn);
                return Step::Named;
            case DerivativeRuleOperand::Second:
            case DerivativeRuleOperand::Fourth: {
                // The rule holds the order (index, degree, parameters)
                // constant; when it depends on var that would silently drop a
                // term.
                const std::size_t last = derivative_rule_operand_index(derivative_rule_operand(fn));
                for (std::size_t i = 0; i < last; ++i)
                    if (depends(fn.operand(i))) throw_no_derivative_rule(fn);
                return Step::Named;
            }
            case DerivativeRuleOperand::None:
                break;
        }
        if (fn.name() == fn::Int && fn.operand_count() >= 2) {
            const Expr& v = fn.operand(1);
            if (v.is_symbol() && v.name() == var_) return Step::Integral;
        }
        throw_no_derivative_rule(fn);
    }

    static void needed_operands(const Expr& e, Step step, std::vector<const Expr*>& out) {
        switch (step) {
            case Step::Sum:
            case Step::Product:
                for (const Expr& op : e.operands()) out.push_back(&op);
                break;
            case Step::PowInteger:
            case Step::PowConstant:
                out.push_back(&e.operand(0));
                break;
            case Step::PowGeneral:
                // The exponent's derivative is formed before the base's.
                out.push_back(&e.operand(1));
                out.push_back(&e.operand(0));
                break;
            case Step::Named:
                out.push_back(&e.operand(derivative_rule_operand_index(derivative_rule_operand(e))));
                break;
            case Step::Zero:
            case Step::One:
            case Step::Integral:
                break;
        }
    }

    const Expr& d(const Expr& e) const { return memo_.at(e.get()); }

    Expr num(long n) { return make_small_integer(ctx_, n, SourceSpan{}); }
    Expr mul(std::vector<Expr> f) { return make_mul(ctx_, std::move(f), SourceSpan{}); }
    Expr add(std::vector<Expr> t) { return make_add(ctx_, std::move(t), SourceSpan{}); }
    Expr pow(Expr b, Expr e) { return make_pow(ctx_, std::move(b), std::move(e), SourceSpan{}); }

    Expr combine(const Expr& e, Step step) {
        switch (step) {
            case Step::Zero:
                return num(0);
            case Step::One:
                return num(1);
            case Step::Sum: {
                std::vector<Expr> terms;
                terms.reserve(e.operand_count());
                for (const Expr& op : e.operands()) terms.push_back(d(op));
                return add(std::move(terms));
            }
            case Step::Product: {
                const SmallOperands& ops = e.operands();
                std::vector<Expr> terms;
                terms.reserve(ops.size());
                for (std::size_t i = 0; i < ops.size(); ++i) {
                    const Expr& di = d(ops[i]);
                    // A zero factor makes the whole term 0 under canonical builders.
                    if (canonical_ && is_zero_number(di)) continue;
                    std::vector<Expr> factors(ops.begin(), ops.end());
                    factors[i] = di;
                    terms.push_back(mul(std::move(factors)));
                }
                return add(std::move(terms));
            }
            case Step::PowInteger: {
                const Expr& b = e.operand(0);
                const Rational n = expr_numeric_value(e.operand(1));
                Expr n_node = make_number_node(ctx_, n, SourceSpan{});
                Expr n_minus_1 = make_number_node(ctx_, n - Rational(1), SourceSpan{});
                return mul({std::move(n_node), pow(b, std::move(n_minus_1)), d(b)});
            }
            case Step::PowConstant: {
                const Expr& b = e.operand(0);
                const Expr& x = e.operand(1);
                return mul({e, x, pow(b, num(-1)), d(b)});
            }
            case Step::PowGeneral: {
                const Expr& b = e.operand(0);
                const Expr& x = e.operand(1);
                Expr log_b = make_function_call(ctx_, fn::log, std::vector<Expr>{b}, SourceSpan{});
                Expr from_exponent = mul({d(x), std::move(log_b)});
                Expr from_base = mul({x, d(b), pow(b, num(-1))});
                return mul({e, add({std::move(from_exponent), std::move(from_base)})});
            }
            case Step::Named: {
                const std::size_t i = derivative_rule_operand_index(derivative_rule_operand(e));
                return apply_derivative_rule(ctx_, e, d(e.operand(i)));
            }
            case Step::Integral:
                return e.operand(0);
        }
        throw Error(ErrorCode::kInvalidArgument, "invalid expression");
    }

    Context& ctx_;
    const std::string& var_;
    const bool canonical_;
    const std::size_t node_limit_;
    std::unordered_map<const ExprNode*, Expr> memo_;
    std::unordered_map<const ExprNode*, bool> dep_;
};

void check_arguments(Context& ctx, const Expr& e, const std::string& var) {
    if (!e) throw Error(ErrorCode::kInvalidArgument, "invalid expression");
    if (var.empty()) throw Error(ErrorCode::kInvalidArgument, "differentiation variable name must not be empty");
    const std::size_t max_depth = ctx.limits().max_depth;
    if (max_depth != 0 && e.node().depth > max_depth) throw_nesting_too_deep(max_depth);
}


[[noreturn]] void throw_bad_order() {
    throw Error(ErrorCode::kInvalidArgument, "derivative order must be a non-negative integer");
}

}  // namespace

Expr differentiate(Context& ctx, const Expr& e, const std::string& var) {
    check_arguments(ctx, e, var);
    Deriver deriver(ctx, var);
    return deriver.run(e);
}

namespace {
[[noreturn]] void throw_order_too_large(const std::string& order) {
    throw Error(ErrorCode::kResourceLimit,
                "derivative order " + order + " exceeds the limit of " + std::to_string(max_derivative_order()));
}
}  // namespace

void require_derivative_order_within_limit(std::uint64_t n) {
    if (n > static_cast<std::uint64_t>(max_derivative_order())) throw_order_too_large(std::to_string(n));
}

std::int64_t max_derivative_order() {
    const std::size_t limit = ResourceLimits::global().max_depth;
    constexpr auto kMax = static_cast<std::size_t>(std::numeric_limits<std::int64_t>::max());
    return static_cast<std::int64_t>(limit > kMax ? kMax : limit);
}

std::int64_t derivative_order_from_expr(const Expr& n) {
    if (!n.is_integer()) throw_bad_order();
    const mpz_class& value = n.integer_value();
    if (sgn(value) < 0) throw_bad_order();
    if (value > mpz_class(std::to_string(max_derivative_order()))) throw_order_too_large(value.get_str());
    return std::stoll(value.get_str());
}

Expr collect_derivative_terms(Context& ctx, const Expr& d) {
    return collect_like_terms(ctx, combine_like_factors(ctx, d));
}

Expr differentiate_n(Context& ctx, const Expr& e, const std::string& var, std::int64_t n) {
    if (n < 0) throw_bad_order();
    if (n > max_derivative_order()) throw_order_too_large(std::to_string(n));
    check_arguments(ctx, e, var);
    Expr result = e;
    for (std::int64_t i = 0; i < n; ++i) {
        if (result.is_number()) return make_small_integer(ctx, 0, SourceSpan{});
        result = collect_derivative_terms(ctx, differentiate(ctx, result, var));
    }
    return result;
}

Expr differentiate_mixed(Context& ctx, const Expr& e, const std::vector<std::string>& vars) {
    if (!e) throw Error(ErrorCode::kInvalidArgument, "invalid expression");
    // Each entry is one derivative, so the list is bounded like an order.
    require_derivative_order_within_limit(vars.size());
    Expr result = e;
    for (const std::string& var : vars) result = collect_derivative_terms(ctx, differentiate(ctx, result, var));
    return result;
}

}  // namespace tovalix
