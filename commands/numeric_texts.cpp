// The numeric commands as text: vpa, fzero, fsolve and roots.
#include <cstddef>
#include <exception>
#include <string>
#include <vector>

#include <mpfr.h>

#include "base/bigfloat.h"
#include "base/error.h"
#include "commands/core_engine.h"
#include "commands/core_texts.h"
#include "commands/variable_list.h"
#include "numeric/numeric_eval.h"
#include "solve/brent.h"
#include "solve/newton.h"
#include "poly/polynomial_roots.h"
#include "simplify/expr_to_poly.h"

namespace tovalix::core {

namespace {

// The precision of fzero and fsolve, and their iteration limits.
constexpr std::size_t kRootPrecision = 256;
constexpr std::size_t kFzeroIterations = 200;
constexpr std::size_t kFsolveIterations = 100;
constexpr std::size_t kFzeroDigits = 20;
constexpr std::size_t kFsolveDigits = 16;
// roots prints this many significant digits per part, every one certified.
constexpr std::size_t kRootsDigits = 12;

// A bound or start value: any constant expression ("pi", "1/3", "-2.5"),
// evaluated with every bit confirmed.
BigFloat read_point(const std::string& text, const char* what) {
    const Expr e = core_parse(text);
    BigFloat v = evaluate_bigfloat(e, {}, kRootPrecision);
    if (!v.is_finite()) throw Error(ErrorCode::kInvalidArgument, std::string(what) + " '" + text + "' is not a finite number");
    return v;
}

// Roots closer to 0 than this (relative to the scale of the problem) print
// as 0: far below any digit the precision confirms elsewhere.
BigFloat zero_radius(const BigFloat& scale) {
    BigFloat r = abs(scale) + BigFloat(1L, kRootPrecision);
    mpfr_div_2ui(r.get(), r.get(), kRootPrecision * 3 / 4, MPFR_RNDN);
    return r;
}

}  // namespace

std::string failure_text() {
    try {
        throw;
    } catch (const std::exception& e) {
        return std::string("error: ") + e.what();
    } catch (...) {
        return "error: unknown failure";
    }
}

std::string vpa(const std::string& text, unsigned long digits) {
    if (digits == 0) throw Error(ErrorCode::kInvalidArgument, "the number of digits must be at least 1");
    if (digits > kMaxVpaDigits) {
        throw Error(ErrorCode::kResourceLimit,
                    "the number of digits must be at most " + std::to_string(kMaxVpaDigits));
    }
    const Expr e = core_parse(text);
    // A value beyond the floating-point exponent range (about 2^(2^52)) comes
    // back as inf, or as 0 with MPFR's underflow flag raised: neither is the
    // number asked for, so both are refused rather than printed.
    mpfr_clear_underflow();
    const std::string value = evaluate_numeric_text(e, {}, digits);
    const bool underflow = mpfr_underflow_p() != 0;
    if (value == "nan") throw Error(ErrorCode::kDomainError, "the value is not a real number");
    const auto out_of_range = [] {
        return Error(ErrorCode::kResourceLimit, "the value lies outside the floating-point range");
    };
    if (value == "inf" || value == "-inf" || value == "+inf") throw out_of_range();
    // An exact zero is 0, not a row of zero digits.
    if (value.find_first_not_of("-0.") == std::string::npos) {
        if (underflow) throw out_of_range();
        return "0";
    }
    return value;
}

std::string fzero(const std::string& f, const std::string& a, const std::string& b) {
    const Expr e = core_parse(f);
    const BigFloat lo = read_point(a, "the bound"), hi = read_point(b, "the bound");
    NumericRootResult r = fzero_brent(e, "x", lo, hi, kRootPrecision, kFzeroIterations);
    if (!r.converged) throw Error(ErrorCode::kConvergenceFailure, r.message);
    const BigFloat scale = abs(lo) > abs(hi) ? lo : hi;
    std::string s = confirmed_digits_text(r.values[0], r.radii[0], kFzeroDigits, zero_radius(scale));
    if (s.empty()) throw Error(ErrorCode::kPrecisionLoss, "the root could not be confirmed to any digit");
    return s;
}

std::string fsolve(const std::string& equations, const std::string& vars, const std::string& guesses) {
    const std::vector<std::string> names = read_variable_list(vars);
    const std::vector<std::string> starts = split_component_list(guesses);
    if (names.empty() || names.size() != starts.size())
        throw Error(ErrorCode::kDimensionMismatch, "vars/guess size mismatch");
    std::vector<BigFloat> start;
    for (const std::string& s : starts) start.push_back(read_point(s, "the start value"));
    std::vector<Expr> fs;
    for (const std::string& piece : split_component_list(equations)) fs.push_back(core_parse(piece));
    if (fs.size() != names.size()) throw Error(ErrorCode::kDimensionMismatch, "equations/vars size mismatch");
    NumericRootResult r = fsolve_newton(fs, names, start, kRootPrecision, kFsolveIterations);
    if (!r.converged) throw Error(ErrorCode::kConvergenceFailure, r.message);
    BigFloat scale(kRootPrecision);
    for (const BigFloat& v : r.values) {
        if (abs(v) > scale) scale = abs(v);
    }
    std::string out = "[";
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::string s = confirmed_digits_text(r.values[i], r.radii[i], kFsolveDigits, zero_radius(scale));
        if (s.empty()) {
            throw Error(ErrorCode::kPrecisionLoss,
                        names[i] + " is not confirmed to any digit (the root may be multiple)");
        }
        if (i > 0) out += "; ";
        out += names[i] + " = " + s;
    }
    return out + "]";
}

std::string roots(const std::string& p, const std::string& var) {
    const std::string x = read_variable(var);
    const Expr e = core_simplify(p);
    std::optional<Poly<Rational>> poly = expr_to_univariate_polynomial(core_context(), e, x);
    if (!poly) throw Error(ErrorCode::kInvalidArgument, "'" + p + "' is not a polynomial in " + x);
    std::string out = "[";
    bool first = true;
    for (const CertifiedRoot& r : certified_polynomial_roots(*poly, kRootsDigits)) {
        const std::string text = certified_root_text(r, kRootsDigits);
        for (int k = 0; k < r.multiplicity; ++k) {
            if (!first) out += "; ";
            out += text;
            first = false;
        }
    }
    return out + "]";
}

}  // namespace tovalix::core
