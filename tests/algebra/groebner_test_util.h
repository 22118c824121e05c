// Helpers for the Groebner tests: polynomials from text over a fixed variable
// list, and an independent check of a returned basis.
#pragma once

#include <string>
#include <vector>

#include "algebra/groebner/gb_modp.h"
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

// The images of rational polynomials in GF(p).
inline std::vector<Poly<ModularIntRT>> mod_p(const std::vector<Poly<Rational>>& gens, int64_t p) {
    const ModularRing field = prime_field_of(mpz_class(p));
    std::vector<Poly<ModularIntRT>> out;
    for (const auto& g : gens) out.push_back(polynomial_mod_p(g, field));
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

// Zero-dimensional binomial systems whose quotient has thousands of standard
// monomials, with their reduced lex bases found by hand: the change of order
// would fill a table of D^2 words, while the direct lex run is cheap.
//   x^a*y - c, y^b*x - d:  x = d*y^-b, so y^(ab - 1) = d^a/c and
//                          x = (c/d^(a-1))*y^(ab - b - 1);
//   x^a*y - z, y^b*z - 1, z^2 - x:  y = z^(1 - 2a), so z^N = 1 with
//                          N = b(2a - 1) - 1, and y = z^(N - 2a + 1).
struct LexByHandCase {
    std::string name;
    std::vector<std::string> vars, gens, basis;
};

inline std::vector<LexByHandCase> large_quotient_binomial_systems() {
    auto s = [](long v) { return std::to_string(v); };
    std::vector<LexByHandCase> out;
    struct Two {
        long a, b;
        std::string c, d;
    };
    for (const Two& t : std::vector<Two>{{150, 120, "1", "1"}, {100, 100, "1", "1"}, {200, 50, "-1", "2"}, {70, 70, "1", "1"}}) {
        out.push_back({"x^" + s(t.a) + "*y - (" + t.c + "), y^" + s(t.b) + "*x - (" + t.d + ")",
                       {"x", "y"},
                       {"x^" + s(t.a) + "*y - (" + t.c + ")", "y^" + s(t.b) + "*x - (" + t.d + ")"},
                       {"x - (" + t.c + ")/(" + t.d + ")^" + s(t.a - 1) + "*y^" + s(t.a * t.b - t.b - 1),
                        "y^" + s(t.a * t.b - 1) + " - (" + t.d + ")^" + s(t.a) + "/(" + t.c + ")"}});
    }
    for (const auto& [a, b] : std::vector<std::pair<long, long>>{{80, 90}}) {
        const long n = b * (2 * a - 1) - 1;
        out.push_back({"x^" + s(a) + "*y - z, y^" + s(b) + "*z - 1, z^2 - x",
                       {"x", "y", "z"},
                       {"x^" + s(a) + "*y - z", "y^" + s(b) + "*z - 1", "z^2 - x"},
                       {"x - z^2", "y - z^" + s(n - 2 * a + 1), "z^" + s(n) + " - 1"}});
    }
    return out;
}

}  // namespace tovalix::testing_gb
