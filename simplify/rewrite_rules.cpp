// The sixteen function rewrite rules of the canonical simplifier.
#include "simplify/rewrite_rules.h"

#include <cstdint>
#include <map>
#include <span>

#include "expr/builders.h"
#include "expr/function_names.h"
#include "expr/named_constants.h"
#include "poly/poly_predicates.h"
#include "simplify/numeric_radicals.h"

namespace tovalix {

namespace {

using Args = std::vector<Expr>;

// Builds the two-factor product a*b through make_mul, so any folding or ordering that make_mul
// applies to products also applies here.
Expr mul2(Context& ctx, Expr a, Expr b) {
    Args ops;
    ops.reserve(2);
    ops.push_back(std::move(a));
    ops.push_back(std::move(b));
    return make_mul(ctx, std::move(ops));
}

// base^k with k as a small integer node; the rules use it for squares (k = 2) and reciprocals (k =
// -1).
Expr power(Context& ctx, Expr base, long k) { return make_pow(ctx, std::move(base), make_small_integer(ctx, k)); }

// One row of kSpecialAngles: the angle num/den in units of Pi, then a sine code and a cosine code,
// each a fraction decoded by special_angle_value.
struct SpecialAngle {
    long num, den;
    long sin_num, sin_den;
    long cos_num, cos_den;
};

// k (in units of Pi, reduced to [0, 2)) with the sine and cosine codes.
constexpr SpecialAngle kSpecialAngles[] = {
    {0, 1, 0, 1, 1, 1},     {1, 6, 1, 2, 3, 1},     {1, 4, 2, 1, 2, 1},     {1, 3, 3, 1, 1, 2},
    {1, 2, 1, 1, 0, 1},     {2, 3, 3, 1, -1, 2},    {3, 4, 2, 1, -2, 1},    {5, 6, 1, 2, -3, 1},
    {1, 1, 0, 1, -1, 1},    {7, 6, -1, 2, -3, 1},   {5, 4, -2, 1, -2, 1},   {4, 3, -3, 1, -1, 2},
    {3, 2, -1, 1, 0, 1},    {5, 3, -3, 1, 1, 2},    {7, 4, -2, 1, 2, 1},    {11, 6, -1, 2, 3, 1},
};

// A real number a + sum c_m*sqrt(m) over square-free m, as the canonical
// simplifier writes one: the rational part under m = 1.
using Surd = std::map<long, Rational>;

// Adds scale*e to s; false when e is not such a number.
bool add_surd(Surd& s, const Expr& e, const Rational& scale) {
    // A rational number adds to the m = 1 slot, weighted by the scale built up by enclosing
    // products.
    if (e.is_number()) {
        s[1] += scale * expr_numeric_value(e);
        return true;
    }
    if (is_call(e, fn::sqrt, 1)) {
        const Expr& m = e.operand(0);
        // Only an integer radicand above 1 that fits a long is taken; sqrt(1), sqrt(x) and
        // fractional radicands make the whole read fail.
        if (!m.is_integer() || m.integer_value() <= 1 || !m.integer_value().fits_slong_p()) return false;
        s[m.integer_value().get_si()] += scale;
        return true;
    }
    if (e.is_mul()) {
        // Only c*rest with a numeric first factor is read, and the coefficient multiplies the
        // scale: 3*sqrt(2) adds 3 under m = 2.
        if (e.operand_count() != 2 || !e.operand(0).is_number()) return false;
        return add_surd(s, e.operand(1), scale * expr_numeric_value(e.operand(0)));
    }
    if (e.is_add()) {
        for (const Expr& t : e.operands()) {
            if (!add_surd(s, t, scale)) return false;
        }
        return true;
    }
    return false;
}

// Zero coefficients are erased so that a sum whose radicals cancel compares equal to table
// entries, which never hold zero terms; reading 0 gives an empty map, matching the sine and
// tangent of angle 0.
std::optional<Surd> read_surd(const Expr& e) {
    Surd s;
    if (!add_surd(s, e, Rational(1))) return std::nullopt;
    std::erase_if(s, [](const auto& kv) { return kv.second.is_zero(); });
    return s;
}

// One term c*sqrt(m) of a tabulated value; m = 1 is the rational part, m = 0
// an unused slot.
struct SurdTerm {
    // Coefficient num/den times sqrt(m); surd_table keeps a term only when m and num are both
    // nonzero.
    long m, num, den;
};

// A tabulated sine or tangent value of at most two terms, and the angle it belongs to.
struct InverseValue {
    SurdTerm terms[2];
    long k_num, k_den;  // the angle in units of Pi
};

// Sines of the angles in [0, Pi/2] with rational or quadratic-radical values.
constexpr InverseValue kSines[] = {
    {{{1, 0, 1}, {0, 0, 1}}, 0, 1},   {{{1, 1, 2}, {0, 0, 1}}, 1, 6},   {{{2, 1, 2}, {0, 0, 1}}, 1, 4},
    {{{3, 1, 2}, {0, 0, 1}}, 1, 3},   {{{1, 1, 1}, {0, 0, 1}}, 1, 2},   {{{6, 1, 4}, {2, -1, 4}}, 1, 12},
    {{{6, 1, 4}, {2, 1, 4}}, 5, 12},  {{{5, 1, 4}, {1, -1, 4}}, 1, 10}, {{{5, 1, 4}, {1, 1, 4}}, 3, 10},
};
// Tangents of the angles in [0, Pi/2) with such values.
constexpr InverseValue kTangents[] = {
    {{{1, 0, 1}, {0, 0, 1}}, 0, 1},  {{{1, 2, 1}, {3, -1, 1}}, 1, 12}, {{{2, 1, 1}, {1, -1, 1}}, 1, 8},
    {{{3, 1, 3}, {0, 0, 1}}, 1, 6},  {{{1, 1, 1}, {0, 0, 1}}, 1, 4},   {{{2, 1, 1}, {1, 1, 1}}, 3, 8},
    {{{3, 1, 1}, {0, 0, 1}}, 1, 3},  {{{1, 2, 1}, {3, 1, 1}}, 5, 12},
};

using SurdTable = std::vector<std::pair<Surd, Rational>>;

// Turns each tabulated row into a Surd keyed by radicand with its angle, so the match in
// inverse_angle is a plain map comparison.
SurdTable surd_table(std::span<const InverseValue> values) {
    SurdTable table;
    for (const InverseValue& v : values) {
        Surd s;
        for (const SurdTerm& t : v.terms) {
            if (t.m != 0 && t.num != 0) s[t.m] = Rational(t.num, t.den);
        }
        table.emplace_back(std::move(s), Rational(v.k_num, v.k_den));
    }
    return table;
}

// The angle k (in units of Pi, within [-1/2, 1/2]) whose sine, or tangent,
// is x; nothing when x is not tabulated. Both functions are odd.
std::optional<Rational> inverse_angle(bool tangent, const Surd& x) {
    // Function-local statics: both tables are built once, on the first call, and shared by later
    // calls.
    static const SurdTable sines = surd_table(kSines);
    static const SurdTable tangents = surd_table(kTangents);
    Surd minus_x = x;
    for (auto& [m, c] : minus_x) c = -c;
    // The tables list only angles in [0, Pi/2], so a match on the negated value gives -k; both are
    // odd functions. Trace: 2 - sqrt(3) reads as {1: 2, 3: -1}, which equals the tangent row for
    // 1/12.
    for (const auto& [value, k] : tangent ? tangents : sines) {
        if (value == x) return k;
        if (value == minus_x) return -k;
    }
    return std::nullopt;
}

// asin, acos and atan at the sines, cosines and tangents of the special
// angles, rational or radical (acos(1/2*sqrt(2)) = Pi/4, atan(2 - sqrt(3)) = Pi/12).
std::optional<Expr> inverse_trig_special_value(Context& ctx, const std::string& name, const Expr& arg) {
    auto x = read_surd(arg);
    if (!x) return std::nullopt;
    auto k = inverse_angle(name == fn::atan, *x);
    if (!k) return std::nullopt;
    // acos u = Pi/2 - asin u, so in units of Pi k becomes 1/2 - k: acos(-1/2) finds asin = -1/6
    // and gives 1/2 + 1/6 = 2/3.
    if (name == fn::acos) *k = Rational(1, 2) - *k;
    // A zero angle (asin 0, atan 0, acos 1) becomes the integer 0 rather than 0*Pi.
    if (k->is_zero()) return make_small_integer(ctx, 0);
    return mul2(ctx, make_number_node(ctx, *k), make_pi(ctx));
}
// Numeric radicals are positive reals, so abs of a rational times them only
// drops the sign of the rational: abs(-1/2*sqrt(2)) = 1/2*sqrt(2).
std::optional<Expr> abs_of_numeric_radicals(Context& ctx, const Expr& arg) {
    // A lone radical is already its own absolute value; a product qualifies only when every factor
    // is a number or a numeric radical, and any other factor makes the rule give nothing.
    if (is_numeric_radical(arg)) return arg;
    if (!arg.is_mul()) return std::nullopt;
    Args factors;
    for (const Expr& f : arg.operands()) {
        if (f.is_number()) {
            const Rational c = expr_numeric_value(f);
            factors.push_back(make_number_node(ctx, c.is_negative() ? -c : c));
        } else if (is_numeric_radical(f)) {
            factors.push_back(f);
        } else {
            return std::nullopt;
        }
    }
    return make_mul(ctx, std::move(factors));
}

}  // namespace

// Only exactly two operands: 2*x*y is a three-factor product and does not match.
std::optional<Expr> match_double_argument(const Expr& e) {
    if (!e.is_mul() || e.operand_count() != 2) return std::nullopt;
    if (is_number_equal(e.operand(0), 2)) return e.operand(1);
    if (is_number_equal(e.operand(1), 2)) return e.operand(0);
    return std::nullopt;
}

// Codes 0, +-1 and +-1/2 are returned as numbers; any other code is read by its numerator n and
// becomes (1/2)*sqrt(|n|), with a -1 factor added when n < 0, e.g. -3 gives -1*(1/2*sqrt(3)).
Expr special_angle_value(Context& ctx, const Rational& code) {
    if (code.is_zero() || code.is_one() || code.is_minus_one() || code.is_one_half() ||
        code.is_minus_one_half()) {
        return make_number_node(ctx, code);
    }
    const long n = code.numerator().get_si();
    Expr s = mul2(ctx, make_number_node(ctx, Rational(1, 2)),
                  make_function_call(ctx, fn::sqrt, {make_small_integer(ctx, n < 0 ? -n : n)}));
    if (n < 0) return mul2(ctx, make_small_integer(ctx, -1), std::move(s));
    return s;
}

// Trial division by s while s^2 <= the unfactored rest q. Each divisor is removed completely
// before s grows, so a composite s never divides, and every prime power p^e gives p^(e/2) to a
// and, for odd e, p to b. Trace for 72 = 2^3*3^2: s = 2 gives a = 2, b = 2, q = 9; s = 3 gives a =
// 6, q = 1; s = 4 stops. The result is (6, 2), and 36*2 = 72. A leftover q > 1 goes into b.
std::pair<mpz_class, mpz_class> split_square_factor(mpz_class n) {
    mpz_class a = 1, b = 1, q = std::move(n);
    for (unsigned long s = 2; s <= 16384; ++s) {
        mpz_class ss = s;
        ss *= s;
        if (ss > q) break;
        if (mpz_divisible_ui_p(q.get_mpz_t(), s) == 0) continue;
        unsigned long e = 0;
        while (mpz_divisible_ui_p(q.get_mpz_t(), s) != 0) {
            mpz_divexact_ui(q.get_mpz_t(), q.get_mpz_t(), s);
            ++e;
        }
        for (unsigned long i = 0; i < e / 2; ++i) a *= s;
        if (e % 2 == 1) b *= s;
    }
    if (q > 1) b *= q;
    return {a, b};
}

// exp(log u) gives u, and c*log u in either factor order gives u^c; a zero coefficient yields
// nothing.
std::optional<Expr> rule_exp_of_log(Context& ctx, const std::string& name, const Args& args) {
    if (name != fn::exp || args.size() != 1) return std::nullopt;
    const Expr& a = args[0];
    if (is_call(a, fn::log, 1)) return a.operand(0);
    if (a.is_mul() && a.operand_count() == 2) {
        for (int i = 0; i < 2; ++i) {
            const Expr& c = a.operand(i);
            const Expr& l = a.operand(1 - i);
            if (c.is_number() && is_call(l, fn::log, 1)) {
                Rational cv = expr_numeric_value(c);
                if (cv.is_zero()) return std::nullopt;
                return make_pow(ctx, l.operand(0), make_number_node(ctx, cv));
            }
        }
    }
    return std::nullopt;
}

// log(exp u) gives u unchanged.
std::optional<Expr> rule_log_of_exp(Context&, const std::string& name, const Args& args) {
    if (name != fn::log || args.size() != 1 || !is_call(args[0], fn::exp, 1)) return std::nullopt;
    return args[0].operand(0);
}

// abs(u^q) gives u^q when q is an even integer, including 0 and negative even exponents; an odd or
// non-integer exponent leaves the call alone.
std::optional<Expr> rule_abs_of_even_power(Context&, const std::string& name, const Args& args) {
    if (name != fn::abs || args.size() != 1 || !args[0].is_pow()) return std::nullopt;
    const Expr& q = args[0].operand(1);
    if (!q.is_number()) return std::nullopt;
    Rational v = expr_numeric_value(q);
    if (!v.is_integer() || mpz_odd_p(v.numerator().get_mpz_t())) return std::nullopt;
    return args[0];
}

// log(u^q) = q*log(u) for an integer q. For an even q the logarithm of the
// square is defined for negative u as well, so the sound form is q*log(abs(u)).
std::optional<Expr> rule_log_of_power(Context& ctx, const std::string& name, const Args& args) {
    if (name != fn::log || args.size() != 1 || !args[0].is_pow()) return std::nullopt;
    const Expr& q = args[0].operand(1);
    if (!q.is_number()) return std::nullopt;
    Rational v = expr_numeric_value(q);
    if (!v.is_integer()) return std::nullopt;
    Expr base = args[0].operand(0);
    // Parity is read from the numerator: log(x^3) becomes 3*log(x), and log(x^2) becomes
    // 2*log(abs(x)).
    if (mpz_even_p(v.numerator().get_mpz_t())) base = make_function_call(ctx, fn::abs, {base});
    return mul2(ctx, make_number_node(ctx, v), make_function_call(ctx, fn::log, {base}));
}

// Matches only a symbol that constant_symbol resolves to e, giving log(e) = 1.
std::optional<Expr> rule_log_of_e(Context& ctx, const std::string& name, const Args& args) {
    if (name != fn::log || args.size() != 1 || !args[0].is_symbol()) return std::nullopt;
    if (constant_symbol(args[0].name()) != NamedConstant::e) return std::nullopt;
    return make_small_integer(ctx, 1);
}

// Finds one factor equal to -1, then rebuilds the product without every factor equal to it:
// abs(-1*x*y) gives abs(x*y), and with a single remaining factor, abs(x).
std::optional<Expr> rule_abs_of_negated_product(Context& ctx, const std::string& name, const Args& args) {
    if (name != fn::abs || args.size() != 1 || !args[0].is_mul()) return std::nullopt;
    const Expr& a = args[0];
    const Expr* minus_one = nullptr;
    for (const Expr& f : a.operands()) {
        if (is_number_equal(f, -1)) {
            minus_one = &f;
            break;
        }
    }
    if (!minus_one) return std::nullopt;
    Args kept;
    for (const Expr& f : a.operands()) {
        if (!(f == *minus_one)) kept.push_back(f);
    }
    if (kept.size() == 1) return make_function_call(ctx, fn::abs, {kept[0]});
    return make_function_call(ctx, fn::abs, {make_mul(ctx, std::move(kept))});
}

// sin(2u) gives 2*sin(u)*cos(u); the double is recognized only by match_double_argument.
std::optional<Expr> rule_sin_double_angle(Context& ctx, const std::string& name, const Args& args) {
    if (name != fn::sin || args.size() != 1) return std::nullopt;
    auto u = match_double_argument(args[0]);
    if (!u) return std::nullopt;
    return make_mul(ctx, Args{make_small_integer(ctx, 2), make_function_call(ctx, fn::sin, {*u}),
                              make_function_call(ctx, fn::cos, {*u})});
}

// cos(2u) gives cos(u)^2 + (-1)*sin(u)^2, written as a sum because the negation is a -1 factor.
std::optional<Expr> rule_cos_double_angle(Context& ctx, const std::string& name, const Args& args) {
    if (name != fn::cos || args.size() != 1) return std::nullopt;
    auto u = match_double_argument(args[0]);
    if (!u) return std::nullopt;
    Expr c2 = power(ctx, make_function_call(ctx, fn::cos, {*u}), 2);
    Expr s2 = mul2(ctx, make_small_integer(ctx, -1), power(ctx, make_function_call(ctx, fn::sin, {*u}), 2));
    return make_add(ctx, Args{std::move(c2), std::move(s2)});
}

// sinh(2u) gives 2*sinh(u)*cosh(u).
std::optional<Expr> rule_sinh_double_angle(Context& ctx, const std::string& name, const Args& args) {
    if (name != fn::sinh || args.size() != 1) return std::nullopt;
    auto u = match_double_argument(args[0]);
    if (!u) return std::nullopt;
    return make_mul(ctx, Args{make_small_integer(ctx, 2), make_function_call(ctx, fn::sinh, {*u}),
                              make_function_call(ctx, fn::cosh, {*u})});
}

// The argument must be Pi or a two-factor product of a number and Pi, in either order; k is then
// its multiple of Pi.
std::optional<Expr> rule_trig_special_angles(Context& ctx, const std::string& name, const Args& args) {
    if ((name != fn::sin && name != fn::cos && name != fn::tan && name != fn::cot) || args.size() != 1) {
        return std::nullopt;
    }
    const Expr& a = args[0];
    Rational k;
    if (is_pi(a)) {
        k = Rational(1);
    } else if (a.is_mul() && a.operand_count() == 2) {
        if (a.operand(0).is_number() && is_pi(a.operand(1))) {
            k = expr_numeric_value(a.operand(0));
        } else if (a.operand(1).is_number() && is_pi(a.operand(0))) {
            k = expr_numeric_value(a.operand(1));
        } else {
            return std::nullopt;
        }
    } else {
        return std::nullopt;
    }
    // k modulo 2, non-negative: k - 2*floor(k/2).
    {
        // mpz_fdiv_r rounds toward minus infinity, so the remainder modulo 2*den is never
        // negative. For k = -1/2 it gives 3 mod 4, i.e. 3/2; for k = 7/3 it gives 1 mod 6, i.e.
        // 1/3.
        mpz_class twice_den = k.denominator() * 2;
        mpz_class r;
        mpz_fdiv_r(r.get_mpz_t(), k.numerator().get_mpz_t(), twice_den.get_mpz_t());
        k = Rational(std::move(r), mpz_class(k.denominator()));
    }
    // Only the sixteen tabulated angles are rewritten; other multiples of Pi such as Pi/5 give
    // nothing.
    for (const SpecialAngle& s : kSpecialAngles) {
        if (!(k == Rational(s.num, s.den))) continue;
        Rational sc(s.sin_num, s.sin_den), cc(s.cos_num, s.cos_den);
        Expr sv = special_angle_value(ctx, sc);
        Expr cv = special_angle_value(ctx, cc);
        if (name == fn::sin) return sv;
        if (name == fn::cos) return cv;
        if (name == fn::tan) {
            // tan is cos-zero at Pi/2 and 3/2*Pi, and cot is sin-zero at 0 and Pi; the rule gives
            // nothing there instead of a reciprocal of zero.
            if (cc.is_zero()) return std::nullopt;
            return mul2(ctx, sv, power(ctx, cv, -1));
        }
        if (sc.is_zero()) return std::nullopt;
        return mul2(ctx, cv, power(ctx, sv, -1));
    }
    return std::nullopt;
}

// The inverse trig functions are tried on any argument, and abs on non-numbers through the radical
// path; every later case needs a plain number argument.
std::optional<Expr> rule_numeric_special_values(Context& ctx, const std::string& name, const Args& args) {
    if (args.size() != 1) return std::nullopt;
    if (name == fn::asin || name == fn::acos || name == fn::atan) return inverse_trig_special_value(ctx, name, args[0]);
    if (name == fn::abs && !args[0].is_number()) return abs_of_numeric_radicals(ctx, args[0]);
    if (!args[0].is_number()) return std::nullopt;
    const Rational v = expr_numeric_value(args[0]);
    if (v.is_zero() && (name == fn::sin || name == fn::tan || name == fn::sinh || name == fn::tanh || name == fn::asin ||
                        name == fn::atan)) {
        return make_small_integer(ctx, 0);
    }
    if (v.is_zero() && (name == fn::cos || name == fn::cosh)) return make_small_integer(ctx, 1);
    if (name == fn::exp && v.is_zero()) return make_small_integer(ctx, 1);
    if (name == fn::log && v.is_one()) return make_small_integer(ctx, 0);
    if (name == fn::abs) return make_number_node(ctx, v.is_negative() ? -v : v);
    if (name != fn::sqrt) return std::nullopt;
    if (v.is_zero()) return make_small_integer(ctx, 0);
    if (v.is_one()) return make_small_integer(ctx, 1);
    // Exact rational roots come first: sqrt(4/9) gives 2/3.
    if (const std::optional<Rational> root = rational_sqrt(v)) return make_number_node(ctx, *root);
    mpz_class n = v.numerator();
    const mpz_class& d = v.denominator();
    const bool negative = n < 0;
    if (negative) n = -n;
    auto [a1, b1] = split_square_factor(n);
    auto [a2, b2] = split_square_factor(d);
    // sqrt(a1^2*b1 / (a2^2*b2)) = (a1/(a2*b2))*sqrt(b1*b2), multiplying top and bottom by b2 to
    // clear the denominator. Trace for 3/8: 3 splits as (1, 3) and 8 as (2, 2), giving m = 6 and
    // coeff 1/4, i.e. 1/4*sqrt(6).
    mpz_class m = b1 * b2;
    Rational coeff(mpz_class(a1), mpz_class(a2 * b2));
    Expr r;
    if (m == 1) {
        r = make_number_node(ctx, coeff);
    } else {
        r = mul2(ctx, make_number_node(ctx, coeff), make_function_call(ctx, fn::sqrt, {make_integer_node(ctx, m)}));
    }
    // A negative radicand is taken by its absolute value and given a factor sqrt(-1): -8/9 gives
    // 2/3*sqrt(2)*sqrt(-1).
    if (negative) return mul2(ctx, std::move(r), make_function_call(ctx, fn::sqrt, {make_small_integer(ctx, -1)}));
    return r;
}

// Applies to any argument: tan u gives sin u * cos(u)^-1.
std::optional<Expr> rule_tan_to_sin_cos(Context& ctx, const std::string& name, const Args& args) {
    if (name != fn::tan || args.size() != 1) return std::nullopt;
    return mul2(ctx, make_function_call(ctx, fn::sin, {args[0]}),
                power(ctx, make_function_call(ctx, fn::cos, {args[0]}), -1));
}

// sec u gives cos(u)^-1.
std::optional<Expr> rule_sec_to_cos(Context& ctx, const std::string& name, const Args& args) {
    if (name != fn::sec || args.size() != 1) return std::nullopt;
    return power(ctx, make_function_call(ctx, fn::cos, {args[0]}), -1);
}

// csc u gives sin(u)^-1.
std::optional<Expr> rule_csc_to_sin(Context& ctx, const std::string& name, const Args& args) {
    if (name != fn::csc || args.size() != 1) return std::nullopt;
    return power(ctx, make_function_call(ctx, fn::sin, {args[0]}), -1);
}

// cot u gives cos u * sin(u)^-1.
std::optional<Expr> rule_cot_to_cos_sin(Context& ctx, const std::string& name, const Args& args) {
    if (name != fn::cot || args.size() != 1) return std::nullopt;
    return mul2(ctx, make_function_call(ctx, fn::cos, {args[0]}),
                power(ctx, make_function_call(ctx, fn::sin, {args[0]}), -1));
}

// exp of a sum gives the product of exp of each term: exp(a + b + c) gives exp(a)*exp(b)*exp(c).
std::optional<Expr> rule_exp_of_sum(Context& ctx, const std::string& name, const Args& args) {
    if (name != fn::exp || args.size() != 1 || !args[0].is_add()) return std::nullopt;
    Args factors;
    factors.reserve(args[0].operand_count());
    for (const Expr& t : args[0].operands()) factors.push_back(make_function_call(ctx, fn::exp, {t}));
    return make_mul(ctx, std::move(factors));
}

// The slot order is the order the simplifier tries; the special-angle rule in slot 9 comes before
// the tan, sec, csc and cot conversions in slots 11 to 14.
const std::array<FunctionRewriteRule, kFunctionRewriteRuleCount> function_rewrite_rules = {
    &rule_exp_of_log,          &rule_log_of_exp,         &rule_abs_of_even_power,     &rule_log_of_power,
    &rule_log_of_e,            &rule_abs_of_negated_product, &rule_sin_double_angle,  &rule_cos_double_angle,
    &rule_sinh_double_angle,   &rule_trig_special_angles, &rule_numeric_special_values, &rule_tan_to_sin_cos,
    &rule_sec_to_cos,          &rule_csc_to_sin,         &rule_cot_to_cos_sin,        &rule_exp_of_sum,
};

}  // namespace tovalix
