// Built-in functions of the host shell: element-wise math, sizes, constructors, text and output.
#include "qve/shell/functions.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace tovalix::qve {
namespace {

// Marked [[noreturn]] so callers can use it as the only statement of an if. The message names the
// class of the argument that failed, as given by class_name.
[[noreturn]] void undefined_for(const std::string& name, const Value& arg) {
    throw ShellError("Undefined function '" + name + "' for input arguments of type '" + class_name(arg) + "'");
}

// Accepts low to high arguments, both inclusive. The message reads "expected 1 argument" only when
// exactly one is allowed. Otherwise it reads, for example, "expected 2 arguments" when low and
// high are both 2, or "expected 0 to 2 arguments" for a range.
void arity(const std::string& name, const std::vector<Value>& args, std::size_t low, std::size_t high) {
    if (args.size() < low || args.size() > high) {
        std::string count = low == high ? std::to_string(low)
                                        : std::to_string(low) + " to " + std::to_string(high);
        throw ShellError(name + ": expected " + count + (high == 1 && low == 1 ? " argument" : " arguments"));
    }
}

// Checks the arguments in order and reports the first non-numeric one. With no arguments it
// passes.
void numeric_args(const std::string& name, const std::vector<Value>& args) {
    for (const auto& a : args) {
        if (!is_numeric(a)) undefined_for(name, a);
    }
}

// Returns a closure that keeps the name for error messages. The result is built with make_matrix
// in the argument's rows x cols shape, one f value per element.
BuiltinFn elementwise1(const std::string& name, double (*f)(double)) {
    return [name, f](const std::vector<Value>& args, int, BuiltinEnv&) -> std::vector<Value> {
        arity(name, args, 1, 1);
        numeric_args(name, args);
        std::vector<double> d = numbers(args[0]);
        for (double& x : d) x = f(x);
        return {make_matrix(rows(args[0]), cols(args[0]), d)};
    };
}

BuiltinFn elementwise2(const std::string& name, double (*f)(double, double)) {
    return [name, f](const std::vector<Value>& args, int, BuiltinEnv&) -> std::vector<Value> {
        arity(name, args, 2, 2);
        numeric_args(name, args);
        const Value &a = args[0], &b = args[1];
        std::vector<double> x = numbers(a), y = numbers(b);
        // Operands combine when either has one element or both have the same shape. For example, x
        // = {2} against a 2x3 b takes the shape of b, count 6, and computes out[i] = f(2, y[i]).
        // Any other pair of shapes is an error.
        if (x.size() == 1 || y.size() == 1 || (rows(a) == rows(b) && cols(a) == cols(b))) {
            // When x is the scalar the result follows b; in every other accepted case it follows
            // a, including when both are scalars.
            const Value& shape = x.size() == 1 ? b : a;
            std::size_t count = std::max(x.size(), y.size());
            // A one-element operand paired with an empty one would give a max of 1 and read past
            // the empty vector. Forcing 0 instead yields an empty result shaped like the empty
            // operand.
            if (x.empty() || y.empty()) count = 0;
            std::vector<double> out(count);
            for (std::size_t i = 0; i < count; ++i) {
                out[i] = f(x[x.size() == 1 ? 0 : i], y[y.size() == 1 ? 0 : i]);
            }
            return {make_matrix(rows(shape), cols(shape), out)};
        }
        throw ShellError(name + ": sizes of the arguments must agree");
    };
}

// Any argument is rejected, so a call such as pi(2) is an error rather than an index.
BuiltinFn constant(double value) {
    return [value](const std::vector<Value>& args, int, BuiltinEnv&) -> std::vector<Value> {
        if (!args.empty()) throw ShellError("constants take no arguments");
        return {make_scalar(value)};
    };
}

// Size arguments of zeros, ones and eye: none (1x1), n (n x n) or m, n.
std::pair<std::size_t, std::size_t> size_args(const std::string& name, const std::vector<Value>& args) {
    arity(name, args, 0, 2);
    numeric_args(name, args);
    // Default of 1 by 1, so zeros() gives a 1x1 result.
    double dims[2] = {1, 1};
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (numel(args[i]) != 1) throw ShellError(name + ": size arguments must be scalars");
        double x = numbers(args[i])[0];
        // The !(x >= 0) form also rejects NaN, which fails every comparison, and x != floor(x)
        // rejects fractions such as 2.5. Infinity passes both tests.
        if (!(x >= 0) || x != std::floor(x)) throw ShellError(name + ": size arguments must be non-negative integers");
        dims[i] = x;
    }
    // A single n means an n x n square, e.g. zeros(3) is 3x3.
    if (args.size() == 1) dims[1] = dims[0];
    // The dimensions are checked while still doubles, before the conversion to size_t below.
    check_size(dims[0], dims[1]);
    return {static_cast<std::size_t>(dims[0]), static_cast<std::size_t>(dims[1])};
}

// Fills all m*n elements with value, e.g. ones(2,3) gives six 1s in a 2x3 matrix.
BuiltinFn filled(const std::string& name, double value) {
    return [name, value](const std::vector<Value>& args, int, BuiltinEnv&) -> std::vector<Value> {
        auto [m, n] = size_args(name, args);
        return {make_matrix(m, n, std::vector<double>(m * n, value))};
    };
}

// Column-wise reduction (a vector reduces to a scalar).
BuiltinFn reduction(const std::string& name, double start, double (*combine)(double, double)) {
    return [name, start, combine](const std::vector<Value>& args, int, BuiltinEnv&) -> std::vector<Value> {
        arity(name, args, 1, 1);
        numeric_args(name, args);
        std::size_t m = rows(args[0]), n = cols(args[0]);
        std::vector<double> d = numbers(args[0]);
        // Row vectors, column vectors and empties all fold to one scalar starting from start, so
        // sum([]) is 0 and prod([]) is 1.
        if (m == 1 || n == 1 || d.empty()) {
            double acc = start;
            for (double x : d) acc = combine(acc, x);
            return {make_scalar(acc)};
        }
        // For a true matrix there is one result per column, reading element (i,j) at i + j*m. For
        // a 2x3 matrix stored as {1,4,2,5,3,6}, sum gives {5,7,9} as a 1x3 row.
        std::vector<double> out(n, start);
        for (std::size_t j = 0; j < n; ++j)
            for (std::size_t i = 0; i < m; ++i) out[j] = combine(out[j], d[i + j * m]);
        return {make_matrix(1, n, out)};
    };
}

// With two arguments it compares them element by element. With one it reduces: an empty argument
// returns an empty result, and otherwise it reduces column-wise or to a scalar.
BuiltinFn extreme(const std::string& name, bool largest) {
    return [name, largest](const std::vector<Value>& args, int nlhs, BuiltinEnv& env) -> std::vector<Value> {
        arity(name, args, 1, 2);
        numeric_args(name, args);
        // std::fmax and std::fmin are overloaded, so the cast selects the double version for the
        // function pointer.
        double (*pick)(double, double) = largest ? static_cast<double (*)(double, double)>(std::fmax)
                                                 : static_cast<double (*)(double, double)>(std::fmin);
        if (args.size() == 2) return elementwise2(name, pick)(args, nlhs, env);
        // Handled first because reduction would otherwise return its NaN start value as a scalar
        // for an empty argument.
        if (numel(args[0]) == 0) return {make_empty()};
        // NaN is a neutral start because fmax and fmin return the other operand when one is NaN.
        // For max([NaN 3 1]) the accumulator goes NaN, NaN, 3, 3. NaN elements are therefore
        // skipped unless every element is NaN.
        return reduction(name, std::numeric_limits<double>::quiet_NaN(), pick)(args, nlhs, env);
    };
}

double fix(double x) { return std::trunc(x); }
// NaN passes through unchanged. Otherwise the bool difference gives 1, 0 or -1, and both 0 and -0
// give 0.
double sign(double x) { return std::isnan(x) ? x : (x > 0) - (x < 0); }
// Flooring makes the result take the divisor's sign: mod(-1,3) = -1 - (-1)*3 = 2. A zero divisor
// returns x.
double mod(double x, double y) { return y == 0 ? x : x - std::floor(x / y) * y; }
// Truncating makes the result take the dividend's sign: rem(-1,3) = -1 - 0*3 = -1. A zero divisor
// gives NaN.
double rem(double x, double y) { return y == 0 ? std::nan("") : x - std::trunc(x / y) * y; }
double add(double x, double y) { return x + y; }
double mul(double x, double y) { return x * y; }

// Builds the complete name-to-closure table. It is called once, from find_builtin.
std::map<std::string, BuiltinFn> make_table() {
    std::map<std::string, BuiltinFn> t;
    struct Unary {
        const char* name;
        double (*f)(double);
    };
    // Each entry is wrapped by elementwise1 under its shell name. Some shell names map to
    // differently named C functions: abs uses fabs, gamma uses tgamma, and fix uses trunc.
    static const Unary kUnary[] = {
        {"sin", std::sin},     {"cos", std::cos},     {"tan", std::tan},     {"asin", std::asin},
        {"acos", std::acos},   {"atan", std::atan},   {"sinh", std::sinh},   {"cosh", std::cosh},
        {"tanh", std::tanh},   {"asinh", std::asinh}, {"acosh", std::acosh}, {"atanh", std::atanh},
        {"exp", std::exp},     {"log", std::log},     {"log2", std::log2},   {"log10", std::log10},
        {"sqrt", std::sqrt},   {"abs", std::fabs},    {"floor", std::floor}, {"ceil", std::ceil},
        {"round", std::round}, {"fix", fix},          {"sign", sign},        {"gamma", std::tgamma},
        {"erf", std::erf},     {"erfc", std::erfc}};
    for (const auto& u : kUnary) t[u.name] = elementwise1(u.name, u.f);
    t["atan2"] = elementwise2("atan2", std::atan2);
    t["hypot"] = elementwise2("hypot", std::hypot);
    t["mod"] = elementwise2("mod", mod);
    t["rem"] = elementwise2("rem", rem);
    t["max"] = extreme("max", true);
    t["min"] = extreme("min", false);
    t["sum"] = reduction("sum", 0.0, add);
    t["prod"] = reduction("prod", 1.0, mul);
    t["pi"] = constant(M_PI);
    // Chained assignment gives both spellings their own copy of the same closure.
    t["Inf"] = t["inf"] = constant(HUGE_VAL);
    t["NaN"] = t["nan"] = constant(std::nan(""));
    // 2^-52, the spacing of doubles just above 1.0.
    t["eps"] = constant(std::ldexp(1.0, -52));
    t["true"] = constant(1.0);
    t["false"] = constant(0.0);
    t["zeros"] = filled("zeros", 0.0);
    t["ones"] = filled("ones", 1.0);
    // Starts from all zeros and sets the diagonal up to the smaller dimension. For eye(2,3),
    // positions 0 and 1 + 1*2 = 3 become 1.
    t["eye"] = [](const std::vector<Value>& args, int, BuiltinEnv&) -> std::vector<Value> {
        auto [m, n] = size_args("eye", args);
        std::vector<double> d(m * n, 0.0);
        for (std::size_t i = 0; i < m && i < n; ++i) d[i + i * m] = 1.0;
        return {make_matrix(m, n, d)};
    };
    t["size"] = [](const std::vector<Value>& args, int nlhs, BuiltinEnv&) -> std::vector<Value> {
        arity("size", args, 1, 2);
        double m = static_cast<double>(rows(args[0])), n = static_cast<double>(cols(args[0]));
        // size(x, d) returns rows for d = 1 and columns for d = 2; any larger integer d gives 1.
        // The !(d >= 1) test also rejects NaN.
        if (args.size() == 2) {
            if (!is_numeric(args[1]) || numel(args[1]) != 1) throw ShellError("size: dimension must be a scalar");
            double d = numbers(args[1])[0];
            if (!(d >= 1) || d != std::floor(d)) throw ShellError("size: dimension must be a positive integer");
            return {make_scalar(d == 1 ? m : d == 2 ? n : 1.0)};
        }
        // With several outputs each dimension goes out separately, and outputs past the second are
        // 1. For example, [a,b,c] = size(x) sets c to 1.
        if (nlhs >= 2) {
            std::vector<Value> out = {make_scalar(m), make_scalar(n)};
            for (int i = 2; i < nlhs; ++i) out.push_back(make_scalar(1.0));
            return out;
        }
        // With one output (or none, for a bare statement) the result is the 1x2 row [rows cols].
        return {make_matrix(1, 2, {m, n})};
    };
    t["numel"] = [](const std::vector<Value>& args, int, BuiltinEnv&) -> std::vector<Value> {
        arity("numel", args, 1, 1);
        return {make_scalar(static_cast<double>(numel(args[0])))};
    };
    t["length"] = [](const std::vector<Value>& args, int, BuiltinEnv&) -> std::vector<Value> {
        arity("length", args, 1, 1);
        std::size_t m = rows(args[0]), n = cols(args[0]);
        // Zero when either dimension is zero (a 3x0 value gives 0); otherwise the larger
        // dimension, e.g. 5 for 2x5.
        return {make_scalar(m == 0 || n == 0 ? 0.0 : static_cast<double>(std::max(m, n)))};
    };
    t["isempty"] = [](const std::vector<Value>& args, int, BuiltinEnv&) -> std::vector<Value> {
        arity("isempty", args, 1, 1);
        return {make_scalar(numel(args[0]) == 0 ? 1.0 : 0.0)};
    };
    t["ischar"] = [](const std::vector<Value>& args, int, BuiltinEnv&) -> std::vector<Value> {
        arity("ischar", args, 1, 1);
        return {make_scalar(is_char(args[0]) ? 1.0 : 0.0)};
    };
    t["iscell"] = [](const std::vector<Value>& args, int, BuiltinEnv&) -> std::vector<Value> {
        arity("iscell", args, 1, 1);
        return {make_scalar(is_cell(args[0]) ? 1.0 : 0.0)};
    };
    t["class"] = [](const std::vector<Value>& args, int, BuiltinEnv&) -> std::vector<Value> {
        arity("class", args, 1, 1);
        return {make_string(class_name(args[0]))};
    };
    t["double"] = [](const std::vector<Value>& args, int, BuiltinEnv&) -> std::vector<Value> {
        arity("double", args, 1, 1);
        if (!is_numeric(args[0])) undefined_for("double", args[0]);
        return {make_matrix(rows(args[0]), cols(args[0]), numbers(args[0]))};
    };
    t["char"] = [](const std::vector<Value>& args, int, BuiltinEnv&) -> std::vector<Value> {
        arity("char", args, 1, 1);
        // A char argument is returned as the same Value, unchanged.
        if (is_char(args[0])) return {args[0]};
        if (!is_double(args[0])) undefined_for("char", args[0]);
        std::string c;
        for (double x : numbers(args[0])) {
            // Every code must be an integer from 0 to 255. Going through unsigned char stores
            // codes above 127 as that byte even where char is signed.
            if (!(x >= 0 && x <= 255) || x != std::floor(x)) throw ShellError("char: codes must be integers 0 to 255");
            c += static_cast<char>(static_cast<unsigned char>(x));
        }
        return {make_chars(rows(args[0]), cols(args[0]), c)};
    };
    t["num2str"] = [](const std::vector<Value>& args, int, BuiltinEnv&) -> std::vector<Value> {
        arity("num2str", args, 1, 1);
        if (is_char(args[0])) return {args[0]};
        if (!is_double(args[0])) undefined_for("num2str", args[0]);
        std::string text;
        std::vector<double> d = numbers(args[0]);
        std::size_t m = rows(args[0]), n = cols(args[0]);
        if (m > 1) throw ShellError("num2str: only scalars and row vectors are supported");
        // Columns are joined by two spaces in long format, so [1 2] becomes "1  2".
        for (std::size_t j = 0; j < n; ++j) text += (j ? "  " : "") + format_number(d[j], NumberFormat::Long);
        return {make_string(text)};
    };
    t["disp"] = [](const std::vector<Value>& args, int, BuiltinEnv& env) -> std::vector<Value> {
        arity("disp", args, 1, 1);
        // Output goes through env.print. Returning no values means a bare disp statement leaves
        // ans untouched.
        env.print(disp_text(args[0], env.format));
        return {};
    };
    t["error"] = [](const std::vector<Value>& args, int, BuiltinEnv&) -> std::vector<Value> {
        arity("error", args, 1, 1);
        // The message is taken from text_argument, which is given the label "error: the message".
        throw ShellError(text_argument(args[0], "error: the message"));
    };
    return t;
}

}  // namespace

// The table is a function-local static, built on the first call; C++ makes that initialisation
// thread-safe. The returned pointer points into that static map and stays valid for the rest of
// the program. An unknown name gives null.
const BuiltinFn* find_builtin(const std::string& name) {
    static const std::map<std::string, BuiltinFn> table = make_table();
    auto it = table.find(name);
    return it == table.end() ? nullptr : &it->second;
}

}  // namespace tovalix::qve
