// Test helper: numeric evaluation of expressions at given symbol values.
#pragma once

#include <cmath>
#include <map>
#include <stdexcept>
#include <string>

#include "expr/expr.h"

namespace tovalix::testing_support {

inline double eval(const Expr& e, const std::map<std::string, double>& env) {
    switch (e.kind()) {
        case ExprKind::Integer:
        case ExprKind::Rational: return expr_numeric_value(e).to_double();
        case ExprKind::Symbol: return env.at(e.name());
        case ExprKind::Add: {
            double s = 0;
            for (const Expr& t : e.operands()) s += eval(t, env);
            return s;
        }
        case ExprKind::Mul: {
            double p = 1;
            for (const Expr& t : e.operands()) p *= eval(t, env);
            return p;
        }
        case ExprKind::Pow: return std::pow(eval(e.operands()[0], env), eval(e.operands()[1], env));
        case ExprKind::Function: {
            const std::string& f = e.name();
            double a = e.operands().size() > 0 ? eval(e.operands()[0], env) : 0;
            if (f == "sin") return std::sin(a);
            if (f == "cos") return std::cos(a);
            if (f == "exp") return std::exp(a);
            if (f == "log") return std::log(a);
            if (f == "sqrt") return std::sqrt(a);
            throw std::runtime_error("no evaluation for " + f);
        }
    }
    throw std::runtime_error("bad kind");
}

inline bool close(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    return std::fabs(a - b) <= 1e-9 * (1 + std::fabs(a) + std::fabs(b));
}

}  // namespace tovalix::testing_support
