// Helpers for the Groebner tests: polynomials from text over a fixed variable
// list, and an independent check of a returned basis.
#pragma once

#include <string>
#include <vector>

#include "expr/context.h"
#include "expr/text/parser.h"
#include "poly/poly.h"
#include "poly/poly_arith.h"
#include "simplify/expr_to_poly.h"

namespace tovalix::testing_gb {

inline Poly<Rational> P(const std::string& text, const std::vector<std::string>& vars,
                        MonomialOrderKind order = Lex) {
    Context ctx;
    auto p = expr_to_polynomial_in_variables(ctx, parse_expression(ctx, text), vars);
    if (!p) throw std::runtime_error("not a polynomial: " + text);
    p->order_kind = order;
    return *p;
}

inline std::vector<Poly<Rational>> Ps(const std::vector<std::string>& texts, const std::vector<std::string>& vars,
                                      MonomialOrderKind order = Lex) {
    std::vector<Poly<Rational>> out;
    for (const auto& t : texts) out.push_back(P(t, vars, order));
    return out;
}

// "[b1; b2; ...]" for failure messages.
template <typename T>
std::string show(const std::vector<Poly<T>>& b) {
    std::string s = "[";
    for (std::size_t k = 0; k < b.size(); ++k) s += (k ? "; " : "") + b[k].to_string();
    return s + "]";
}

inline std::vector<std::string> cyclic(std::size_t n, std::vector<std::string>& vars) {
    vars.clear();
    for (std::size_t i = 0; i < n; ++i) vars.push_back("x" + std::to_string(i));
    std::vector<std::string> eqs;
    for (std::size_t d = 1; d < n; ++d) {
        std::string s;
        for (std::size_t i = 0; i < n; ++i) {
            if (i) s += " + ";
            for (std::size_t k = 0; k < d; ++k) s += (k ? "*" : "") + vars[(i + k) % n];
        }
        eqs.push_back(s);
    }
    std::string last;
    for (std::size_t i = 0; i < n; ++i) last += (i ? "*" : "") + vars[i];
    eqs.push_back(last + " - 1");
    return eqs;
}

inline std::vector<std::string> katsura(std::size_t n, std::vector<std::string>& vars) {
    // variables u0..un; u_{-k} = u_k, u_k = 0 for k > n
    vars.clear();
    for (std::size_t i = 0; i <= n; ++i) vars.push_back("u" + std::to_string(i));
    auto u = [&](long k) -> std::string {
        k = k < 0 ? -k : k;
        return k > static_cast<long>(n) ? std::string() : vars[static_cast<std::size_t>(k)];
    };
    std::vector<std::string> eqs;
    std::string lin;
    for (long i = -static_cast<long>(n); i <= static_cast<long>(n); ++i) lin += (lin.empty() ? "" : " + ") + u(i);
    eqs.push_back(lin + " - 1");
    for (long m = 0; m < static_cast<long>(n); ++m) {
        std::string s;
        for (long i = -static_cast<long>(n); i <= static_cast<long>(n); ++i) {
            if (u(i).empty() || u(m - i).empty()) continue;
            s += (s.empty() ? "" : " + ") + u(i) + "*" + u(m - i);
        }
        eqs.push_back(s + " - " + u(m));
    }
    return eqs;
}

}  // namespace tovalix::testing_gb
