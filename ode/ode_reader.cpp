// Reading an ODE from text: the derivative shorthand, the linear form sum a_k*y^(k) = rhs, and conditions.
#include "ode/ode_reader.h"

#include <cctype>
#include <exception>

#include "base/error.h"
#include "expr/builders.h"
#include "expr/expr_predicates.h"
#include "expr/function_names.h"
#include "expr/text/parser.h"
#include "simplify/canonical_simplify.h"

namespace tovalix {

namespace {

bool is_name_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

// Order 1 omits the count, so x = t, y = y gives "diff(y,t)", and n = 3 gives "diff(y,t,3)".
std::string derivative_call(const std::string& x, const std::string& y, int n) {
    return n == 1 ? "diff(" + y + "," + x + ")" : "diff(" + y + "," + x + "," + std::to_string(n) + ")";
}

// Replaces every whole-name occurrence of pattern; `closed` asks that no name
// character follow it (the apostrophe forms end in an apostrophe already).
void replace_shorthand(std::string& text, const std::string& pattern, const std::string& with, bool closed) {
    // After a replacement the search resumes past the inserted text, and after a rejected match
    // one character on, so the loop always ends.
    std::size_t pos = text.find(pattern);
    while (pos != std::string::npos) {
        // A name character before the match means it is part of a longer name, as in "ADy", which
        // is left untouched.
        const bool open_before = pos == 0 || !is_name_char(text[pos - 1]);
        const std::size_t end = pos + pattern.size();
        const bool open_after = !closed || end >= text.size() || !is_name_char(text[end]);
        // y' followed by another apostrophe belongs to a higher order that
        // was not recognised (ten or more): leave it for the parser to refuse.
        const bool whole_primes = pattern.back() != '\'' || end >= text.size() || text[end] != '\'';
        if (open_before && open_after && whole_primes) {
            text.replace(pos, pattern.size(), with);
            pos = text.find(pattern, pos + with.size());
        } else {
            pos = text.find(pattern, pos + 1);
        }
    }
}

// One level of distribution: a product with a sum among its factors becomes
// the sum of the products, so that (x + 1)*diff(y, x) + ... splits into terms.
Expr expand_products_once(Context& ctx, const Expr& e) {
    // Sums are rebuilt term by term, so a product nested inside a sum is also distributed.
    if (e.is_add()) {
        std::vector<Expr> ops;
        for (const Expr& op : e.operands()) ops.push_back(expand_products_once(ctx, op));
        return make_add(ctx, std::move(ops));
    }
    if (!e.is_mul()) return e;
    // Only the first sum among the factors is distributed: (x+1)*(x+2)*y becomes x*((x+2)*y) +
    // 1*((x+2)*y), with the second sum left inside each product.
    std::size_t sum_at = e.operand_count();
    for (std::size_t i = 0; i < e.operand_count(); ++i)
        if (e.operand(i).is_add()) {
            sum_at = i;
            break;
        }
    if (sum_at == e.operand_count()) return e;
    std::vector<Expr> others;
    for (std::size_t i = 0; i < e.operand_count(); ++i)
        if (i != sum_at) others.push_back(e.operand(i));
    const Expr other = make_mul(ctx, std::move(others));
    std::vector<Expr> terms;
    for (const Expr& t : e.operand(sum_at).operands()) terms.push_back(make_mul(ctx, {t, other}));
    return make_add(ctx, std::move(terms));
}

// Flattens nested sums into one list of terms; a non-sum gives a single term.
void collect_terms(const Expr& s, std::vector<Expr>& out) {
    if (s.is_add()) {
        for (const Expr& op : s.operands()) collect_terms(op, out);
    } else {
        out.push_back(s);
    }
}

// Only the space character is removed; tabs and other blanks stay.
std::string without_spaces(std::string_view text) {
    std::string out;
    for (char c : text)
        if (c != ' ') out += c;
    return out;
}

}  // namespace

// Orders run from 9 down so the longest apostrophe run is taken first: y''' becomes diff(y,x,3)
// rather than diff(y,x) followed by two apostrophes. D forms must not be followed by a name
// character; apostrophe forms need no such check.
std::string ode_rewrite_d_notation(std::string text, const std::string& x, const std::string& y) {
    for (int n = 9; n >= 1; --n) {
        const std::string pattern = n == 1 ? "D" + y : "D" + std::to_string(n) + y;
        replace_shorthand(text, pattern, derivative_call(x, y, n), true);
    }
    for (int n = 9; n >= 1; --n) replace_shorthand(text, y + std::string(n, '\''), derivative_call(x, y, n), false);
    return text;
}

// Gives 0 for y itself, k for diff(y, x, k), 1 for diff(y, x) and -1 for anything else, including
// a negative or non-integer count; diff(y, x, 0) gives 0.
int ode_derivative_order(const Expr& e, const std::string& x, const std::string& y) {
    if (is_the_variable(e, y)) return 0;
    if (!e.is_function() || e.name() != fn::diff) return -1;
    const std::size_t n = e.operand_count();
    if (n < 2 || n > 3 || !is_the_variable(e.operand(0), y) || !is_the_variable(e.operand(1), x)) return -1;
    if (n == 2) return 1;
    const Expr& k = e.operand(2);
    if (!k.is_integer() || !k.integer_value().fits_sint_p() || k.integer_value() < 0) return -1;
    return static_cast<int>(k.integer_value().get_si());
}

// Any diff call counts as depending on y, whatever its arguments, so a coefficient holding one is
// refused by the linear reader.
bool ode_depends_on_y(const Expr& e, const std::string& y) {
    if (e.is_symbol()) return e.name() == y;
    if (e.is_function() && e.name() == fn::diff) return true;
    for (const Expr& op : e.operands())
        if (ode_depends_on_y(op, y)) return true;
    return false;
}

// True when e or any subexpression is a derivative of order 1 or more of y in x; y alone does not
// count.
bool ode_mentions_derivative(const Expr& e, const std::string& x, const std::string& y) {
    if (ode_derivative_order(e, x, y) >= 1) return true;
    for (const Expr& op : e.operands())
        if (ode_mentions_derivative(op, x, y)) return true;
    return false;
}

// "==" is looked for before "=" so that "a==b" is not cut at its first '='. Without either, the
// right side is "0". Only the first separator splits the text.
OdeEquation parse_ode_equation(Context& ctx, const std::string& text, const std::string& x, const std::string& y) {
    const std::string t = ode_rewrite_d_notation(text, x, y);
    std::string left = t, right = "0";
    if (const std::size_t eq2 = t.find("=="); eq2 != std::string::npos) {
        left = t.substr(0, eq2);
        right = t.substr(eq2 + 2);
    } else if (const std::size_t eq = t.find('='); eq != std::string::npos) {
        left = t.substr(0, eq);
        right = t.substr(eq + 1);
    }
    return OdeEquation{parse_expression(ctx, left), parse_expression(ctx, right)};
}

bool ode_extract_coeffs(Context& ctx, const Expr& E, const std::string& x, const std::string& y,
                        std::vector<Expr>& coeffs, Expr& rhs) {
    // E is the difference of the two sides, so the linear form is read from E = 0.
    const Expr S = canonical_simplify(ctx, expand_products_once(ctx, E));
    std::vector<Expr> terms;
    collect_terms(S, terms);
    // kFree marks a term without y; such terms are moved to the right-hand side.
    constexpr int kFree = -2;
    std::vector<std::pair<int, Expr>> records;
    for (const Expr& t : terms) {
        // A bare y or derivative term has coefficient 1.
        if (const int k = ode_derivative_order(t, x, y); k >= 0) {
            records.emplace_back(k, make_small_integer(ctx, 1));
        } else if (t.is_mul()) {
            int order = -1;
            std::vector<Expr> factors;
            for (const Expr& o : t.operands()) {
                const int k2 = ode_derivative_order(o, x, y);
                if (k2 >= 0) {
                    // A second y factor in one product (y*y') makes the equation non-linear, and
                    // the reader gives up.
                    if (order >= 0) return false;
                    order = k2;
                } else {
                    // Any other factor holding y, such as sin(y), also makes it non-linear.
                    if (ode_depends_on_y(o, y)) return false;
                    factors.push_back(o);
                }
            }
            if (order < 0) {
                records.emplace_back(kFree, t);
            } else {
                records.emplace_back(order, factors.empty()       ? make_small_integer(ctx, 1)
                                            : factors.size() == 1 ? factors[0]
                                                                  : make_mul(ctx, std::move(factors)));
            }
        } else {
            if (ode_depends_on_y(t, y)) return false;
            records.emplace_back(kFree, t);
        }
    }
    // n is the highest order seen; with only free terms it stays -1 and coeffs comes out empty.
    int n = -1;
    for (const auto& r : records) n = std::max(n, r.first);
    std::vector<Expr> a(static_cast<std::size_t>(n + 1), make_small_integer(ctx, 0));
    Expr r = make_small_integer(ctx, 0);
    // Records of the same order are summed. Example: y'' + 3*y - x gives (2, 1), (0, 3) and
    // (kFree, -x), so coeffs = [3, 0, 1] and rhs = x.
    for (const auto& [order, c] : records) {
        if (order == kFree) {
            // Each free term is negated, since E = sum a_k*y^(k) + free = 0 means the right-hand
            // side is -free.
            r = make_add(ctx, {r, make_mul(ctx, {make_small_integer(ctx, -1), c})});
        } else {
            a[static_cast<std::size_t>(order)] = make_add(ctx, {a[static_cast<std::size_t>(order)], c});
        }
    }
    coeffs = std::move(a);
    rhs = std::move(r);
    return true;
}

bool parse_ode_condition(Context& ctx, std::string_view text, const std::string& y, OdeGeneralCondition& out) {
    const std::string t = without_spaces(text);
    // "==" is tried first. When it is absent, the '=' search replaces both eq and after.
    std::size_t eq = t.find("==");
    std::size_t after = eq + 2;
    if (eq == std::string::npos) {
        eq = t.find('=');
        after = eq + 1;
    }
    // A text without '=' or an empty function name is not a condition.
    if (eq == std::string::npos || y.empty()) return false;
    const std::string left = t.substr(0, eq);
    try {
        const Expr value = parse_expression(ctx, t.substr(after));
        // Signed terms at depth 0.
        std::vector<std::pair<int, std::string>> terms;
        std::string current;
        int sign = 1, depth = 0;
        for (char c : left) {
            if (c == '(') ++depth;
            if (c == ')') --depth;
            if (depth == 0 && (c == '+' || c == '-')) {
                // A sign right after "*" or "/" belongs to a factor (2*-y(0) is
                // not a term boundary), as does one after "^" or "e" of a number.
                if (!current.empty() && (current.back() == '*' || current.back() == '/' || current.back() == '^')) {
                    current += c;
                    continue;
                }
                if (!current.empty()) terms.emplace_back(sign, std::move(current));
                current.clear();
                sign = c == '-' ? -1 : 1;
                continue;
            }
            current += c;
        }
        if (!current.empty()) terms.emplace_back(sign, std::move(current));
        // An empty left side or unbalanced parentheses is refused.
        if (terms.empty() || depth != 0) return false;
        OdeGeneralCondition cond;
        for (const auto& [s, term] : terms) {
            const std::size_t open = term.find('(');
            // A term must read head(point): the point runs from the first '(' to a closing ')' at
            // the end.
            if (open == std::string::npos || term.back() != ')') return false;
            const std::string head = term.substr(0, open);
            // The last occurrence of y in the head is taken, so a factor holding the same letters
            // earlier does not confuse it.
            const std::size_t at = head.rfind(y);
            if (at == std::string::npos) return false;
            // y must stand as a whole name: "Ay(0)" names another function.
            if (at > 0 && is_name_char(head[at - 1]) && head[at - 1] != '*') {
                // a factor written without "*" (3y(0)) ends in a digit
                if (!std::isdigit(static_cast<unsigned char>(head[at - 1]))) return false;
            }
            int order = 0;
            // Only apostrophes may follow y, and their count is the order. Example: "2*y'(0)"
            // gives head "2*y'", order 1, factor 2 and point 0.
            for (std::size_t i = at + y.size(); i < head.size(); ++i) {
                if (head[i] != '\'') return false;
                ++order;
            }
            std::string factor_text = head.substr(0, at);
            while (!factor_text.empty() && factor_text.back() == '*') factor_text.pop_back();
            Expr factor = factor_text.empty() ? make_small_integer(ctx, 1) : parse_expression(ctx, factor_text);
            // A leading '-' of the term is folded into the factor as -1 times it.
            if (s < 0) factor = make_mul(ctx, {make_small_integer(ctx, -1), factor});
            const std::string point_text = term.substr(open + 1, term.size() - open - 2);
            if (point_text.empty()) return false;
            cond.terms.push_back(OdeConditionTerm{order, parse_expression(ctx, point_text), factor});
        }
        cond.value = value;
        out = std::move(cond);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace tovalix
