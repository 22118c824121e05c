// Reader of p-adic texts and the p-adic commands: pAdicField, padic, Log, Exp,
// Sqrt, Valuation and the arithmetic of two p-adic texts.
#include "commands/padic_text.h"

#include <cerrno>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <utility>

#include "base/error.h"
#include "commands/core_engine.h"
#include "commands/core_texts.h"
#include "expr/expr.h"
#include "numberfield/padic.h"

namespace tovalix {
namespace {

// Only ASCII 0 to 9 count, and the empty text is refused, so signs, spaces and "-3" all fail.
bool all_digits(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// The exact rational value of an argument text, simplified by the core
// engine; nothing for a text that is no number (the callers name the argument).
std::optional<Rational> padic_argument_value(const std::string& text) {
    try {
        // The text is simplified before it is checked, so "6/3" is read as 2; a result that still
        // holds a symbol is no number and gives nothing.
        const Expr e = core::core_simplify(text);
        if (!e.is_number()) return std::nullopt;
        return expr_numeric_value(e);
    } catch (const Error& e) {
        // Only parse errors become "nothing", so that the caller's message names the argument;
        // every other error propagates unchanged.
        if (e.has_code(ErrorCode::kParseError)) return std::nullopt;
        throw;
    }
}

// Runs a p-adic operation on the argument shown as `argument`: its errors
// name that argument instead of the class that raised them, whose name means
// nothing to the user ("x = 7 mod 5^3: p-adic log requires x ≡ 1 (mod p)").
template <class Operation>
auto naming_argument(const std::string& argument, Operation&& operation) {
    try {
        return std::forward<Operation>(operation)();
    } catch (const Error& e) {
        std::string message = e.what();
        // Each prefix is stripped only from the start of the message, checked in this order. The
        // error code is kept through named_code, and only Error is caught: other exceptions pass
        // through unchanged.
        for (const std::string prefix : {"PAdicNumber::from_rational: ", "PAdicNumber: "}) {
            if (message.compare(0, prefix.size(), prefix) == 0) message.erase(0, prefix.size());
        }
        throw Error(e.named_code(), argument + ": " + message);
    }
}

mpz_class read_padic_prime(const std::string& text) {
    const std::optional<Rational> v = padic_argument_value(text);
    // Only integrality is checked here; whether p is prime is left to PAdicNumber, whose errors
    // the callers relabel through naming_argument.
    if (!v || v->denominator() != 1)
        throw Error(ErrorCode::kInvalidArgument, "p must be a prime, not " + text);
    return v->numerator();
}

std::uint64_t read_padic_precision(const std::string& text) {
    const std::optional<Rational> v = padic_argument_value(text);
    if (!v || v->denominator() != 1 || v->numerator() < 1)
        throw Error(ErrorCode::kInvalidArgument, "the precision must be a whole number from 1 up, not " + text);
    // The precision is compared while it is still an mpz, so get_ui below sees only values up to
    // kMaxPAdicModulusBits.
    if (v->numerator() > kMaxPAdicModulusBits)
        throw Error(ErrorCode::kResourceLimit, "the precision " + text + " is too large: p^N exceeds 2^20 bits");
    return v->numerator().get_ui();
}

PAdicNumber read_padic_operand(const std::string& text) {
    const ParsedPAdicText r = parse_padic_text(text);
    if (!r.ok) throw Error(ErrorCode::kInvalidArgument, "'" + text + "' is not a p-adic number (value mod p^N)");
    // Parsing failures are reported with the whole text, while construction errors are prefixed "x
    // = " followed by the text.
    return naming_argument("x = " + text, [&] { return PAdicNumber(r.p, r.precision, r.value); });
}

std::string padic_two_operand_text(const std::string& a, const std::string& b, const char* op) {
    const ParsedPAdicText ra = parse_padic_text(a);
    const ParsedPAdicText rb = parse_padic_text(b);
    // A non-p-adic text, a mismatch of prime or precision, and any std::exception all give the
    // same empty text, so a caller cannot tell them apart from the result.
    if (!ra.ok || !rb.ok || ra.p != rb.p || ra.precision != rb.precision) return std::string();
    try {
        return core::padic_arithmetic(a, b, op);
    } catch (const std::exception&) {
        return std::string();
    }
}

}  // namespace

ParsedPAdicText parse_padic_text(const std::string& text) {
    ParsedPAdicText result;
    // Only spaces are trimmed, not tabs; for example "  7 mod 5^3 " becomes "7 mod 5^3".
    std::size_t begin = text.find_first_not_of(' ');
    if (begin == std::string::npos) return result;
    std::size_t end = text.find_last_not_of(' ');
    const std::string t = text.substr(begin, end - begin + 1);
    // The first " mod " with single spaces is the split point; mod + 5 skips over those five
    // characters.
    const std::size_t mod = t.find(" mod ");
    if (mod == std::string::npos) return result;
    const std::string left = t.substr(0, mod);
    const std::string right = t.substr(mod + 5);
    // For "7 mod 5^3", left is "7", base is "5" and exponent is "3".
    const std::size_t caret = right.find('^');
    if (caret == std::string::npos) return result;
    const std::string base = right.substr(0, caret);
    const std::string exponent = right.substr(caret + 1);
    // A text like "7 mod 5^ 3" fails here, because each part must consist of digits only.
    if (!all_digits(left) || !all_digits(base) || !all_digits(exponent)) return result;
    // Decimal, as the text is written: a leading 0 is no octal prefix ("010" is ten).
    mpz_class value, p;
    // set_str returns 0 on success; neither the primality of p nor whether the value lies below
    // p^N is checked by this reader.
    if (value.set_str(left, 10) != 0 || p.set_str(base, 10) != 0) return result;
    errno = 0;
    char* stop = nullptr;
    const unsigned long long n = std::strtoull(exponent.c_str(), &stop, 10);
    // ERANGE catches exponents beyond the unsigned long long range; each early return hands back
    // result before ok is set.
    if (errno == ERANGE || stop == nullptr || *stop != '\0') return result;
    result.value = value;
    result.p = p;
    result.precision = n;
    result.ok = true;
    return result;
}

namespace core {

std::string padic_arithmetic(const std::string& a, const std::string& b, const std::string& op) {
    // The operator is checked before either operand is read.
    if (op != "+" && op != "-" && op != "*" && op != "/")
        throw Error(ErrorCode::kUnsupported, "p-adic numbers have no operator " + op + " (only + - * /)");
    const PAdicNumber x = read_padic_operand(a);
    const PAdicNumber y = read_padic_operand(b);
    return naming_argument("(" + a + ") " + op + " (" + b + ")", [&] {
        if (op == "+") return (x + y).to_string();
        if (op == "-") return (x - y).to_string();
        if (op == "*") return (x * y).to_string();
        // Division is the only case left, since op was checked on entry.
        return (x / y).to_string();
    });
}

std::string padic_field(const std::string& p, const std::string& r) {
    // Both checked at once, so a field that no number can live in is refused
    // here and not at its first use.
    mpz_class prime = read_padic_prime(p);
    const std::uint64_t precision = read_padic_precision(r);
    const PAdicNumber zero = naming_argument("p = " + p + ", N = " + r,
                                             [&] { return PAdicNumber(std::move(prime), precision, mpz_class(0)); });
    // The prime and precision are printed from the constructed zero.
    return "pAdicField(" + zero.prime().get_str() + ", " + std::to_string(zero.precision()) + ")";
}

std::string padic_from_int(const std::string& p, const std::string& n, const std::string& x) {
    mpz_class prime = read_padic_prime(p);
    const std::uint64_t precision = read_padic_precision(n);
    const std::optional<Rational> v = padic_argument_value(x);
    if (!v) throw Error(ErrorCode::kInvalidArgument, "x must be a rational number, not " + x);
    // The zero is built only so that its construction errors name p and N; the value itself is
    // discarded.
    naming_argument("p = " + p + ", N = " + n, [&] { return PAdicNumber(prime, precision, mpz_class(0)); });
    // For example, x = 1/10 with p = 5 is refused here, because 10 is divisible by 5.
    if (mpz_divisible_p(v->denominator().get_mpz_t(), prime.get_mpz_t())) {
        throw Error(ErrorCode::kDivisionByZero, "x = " + v->to_string() + " is no " + prime.get_str() +
                                                    "-adic integer: its denominator is divisible by p = " +
                                                    prime.get_str());
    }
    return PAdicNumber::from_rational(std::move(prime), precision, *v).to_string();
}

std::string padic_log(const std::string& x) {
    const PAdicNumber a = read_padic_operand(x);
    return naming_argument("x = " + x, [&] { return a.log().to_string(); });
}
std::string padic_exp(const std::string& x) {
    const PAdicNumber a = read_padic_operand(x);
    return naming_argument("x = " + x, [&] { return a.exp().to_string(); });
}
std::string padic_sqrt(const std::string& x) {
    const PAdicNumber a = read_padic_operand(x);
    return naming_argument("x = " + x, [&] { return a.sqrt().to_string(); });
}
// Valuation is not wrapped; only read_padic_operand's own errors are named.
std::string padic_valuation(const std::string& x) { return std::to_string(read_padic_operand(x).valuation()); }

}  // namespace core
}  // namespace tovalix

bool sym_is_padic_text(const std::string& x) {
    // Any exception, of whatever type, counts as "not a p-adic text".
    try {
        return tovalix::parse_padic_text(x).ok;
    } catch (...) {
        return false;
    }
}

// Each of these four returns the empty text when the operands are not compatible p-adic texts or
// the operation fails.
std::string sym_padic_add_text(const std::string& a, const std::string& b) {
    return tovalix::padic_two_operand_text(a, b, "+");
}
std::string sym_padic_sub_text(const std::string& a, const std::string& b) {
    return tovalix::padic_two_operand_text(a, b, "-");
}
std::string sym_padic_mul_text(const std::string& a, const std::string& b) {
    return tovalix::padic_two_operand_text(a, b, "*");
}
std::string sym_padic_div_text(const std::string& a, const std::string& b) {
    return tovalix::padic_two_operand_text(a, b, "/");
}
