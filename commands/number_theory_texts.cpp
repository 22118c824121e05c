// The number-theory commands built on exact integers.
#include "commands/number_theory_texts.h"

#include <cstdint>
#include <limits>
#include <optional>

#include "base/deadline.h"
#include "base/error.h"
#include "base/memory_budget.h"
#include "commands/core_engine.h"
#include "expr/text/infix_printer.h"
#include "numberfield/cyclotomic.h"
#include "poly/poly.h"
#include "simplify/poly_to_expr.h"
#include "commands/integer_arguments.h"
#include "groups/discrete_log.h"
#include "numbertheory/arithmetic_functions.h"
#include "numbertheory/binomial.h"
#include "numbertheory/integer_factor.h"
#include "numbertheory/partitions.h"
#include "numbertheory/primality.h"

namespace tovalix::core {

// read_integer_value parses an integer of any size; only the lower bound is checked here, against
// a long.
mpz_class read_integer_from(const std::string& text, const std::string& what, long least) {
    mpz_class v = read_integer_value(text, what);
    if (v < least)
        throw Error(ErrorCode::kInvalidArgument, what + " must be at least " + std::to_string(least) + ", not " + v.get_str());
    return v;
}

std::uint64_t read_count(const std::string& text, const std::string& what, std::uint64_t most, long least) {
    const mpz_class v = read_integer_from(text, what, least);
    // The bound against most is checked before get_ui, so a value beyond it is reported as Error
    // 300 instead of being converted.
    if (v > most)
        throw Error(ErrorCode::kResourceLimit,
                    what + " must be at most " + std::to_string(most) + ", not " + v.get_str());
    return v.get_ui();
}

std::string is_prime(const std::string& n) {
    const mpz_class v = read_integer_value(n, "n");
    // Integers below 2 short-circuit to "0" without reaching is_probable_prime.
    return v >= 2 && is_probable_prime(v) ? "1" : "0";
}

std::string kronecker_symbol(const std::string& n, const std::string& m) {
    const mpz_class a = read_integer_value(n, "n");
    const mpz_class b = read_integer_value(m, "m");
    // mpz_kronecker accepts any pair of integers, including a negative or zero m; for example
    // (2/7) gives 1, since 3² = 9 ≡ 2 (mod 7).
    return std::to_string(mpz_kronecker(a.get_mpz_t(), b.get_mpz_t()));
}

std::string binomial(const std::string& n, const std::string& k) {
    constexpr std::int64_t kLargest = std::numeric_limits<std::int64_t>::max();
    // Both arguments are bounded to the range 0 to int64 max, so the casts to uint64 below keep
    // their values.
    const std::int64_t top = read_integer_argument(n, "n", 0, kLargest);
    const std::int64_t bottom = read_integer_argument(k, "k", 0, kLargest);
    return binomial_coefficient(static_cast<std::uint64_t>(top), static_cast<std::uint64_t>(bottom)).get_str();
}

std::string discrete_log(const std::string& base, const std::string& target, const std::string& p) {
    const mpz_class g = read_integer_value(base, "base");
    const mpz_class h = read_integer_value(target, "target");
    const mpz_class modulus = read_integer_value(p, "p");
    const std::optional<mpz_class> x = discrete_log_bsgs(g, h, modulus);
    // An empty optional from the solver becomes Error 100, with all three numbers in the message.
    if (!x)
        throw Error(ErrorCode::kInvalidArgument, "no solution: " + h.get_str() + " is not a power of " + g.get_str() +
                                                     " modulo " + modulus.get_str());
    return x->get_str();
}

std::string factor_integer_text(const std::string& n) {
    const mpz_class v = read_integer_value(n, "n");
    if (v < 1) throw Error(ErrorCode::kInvalidArgument, "n must be at least 1, not " + v.get_str());
    std::string out;
    // Primes appear in the order factor_integer returns them; an exponent of 1 is written without
    // "^", so 360 gives "2^3 * 3^2 * 5".
    for (const auto& [prime, exponent] : factor_integer(v)) {
        if (!out.empty()) out += " * ";
        out += prime.get_str();
        if (exponent > 1) out += "^" + std::to_string(exponent);
    }
    return out;
}

namespace {

// Each term becomes a polynomial term, expression nodes (the exponent, the
// power and, but for a coefficient 1, the product: 192 bytes each) and its
// text: weighed before any is built (Phi_9699690 has 1658881 terms and took
// about 0.9 KB a term).
void require_polynomial_text_memory(std::size_t terms, std::size_t digits) {
    // At 900 bytes a term, the 1658881 terms of Phi_9699690 weigh about 1.49 GB, plus 3 bytes for
    // each decimal digit.
    constexpr std::size_t kBytesPerTerm = 900;
    require_memory(memory_product(terms, kBytesPerTerm) + 3 * digits, "the polynomial's terms");
}

}  // namespace

std::string coefficients_to_polynomial_text(std::vector<mpz_class> coefficients) {
    if (coefficients.empty()) return "0";
    std::size_t digits = 0;
    // mpz_sizeinbase in base 10 may count one digit too many, so the digit total can only err
    // upward.
    for (const mpz_class& c : coefficients) digits += mpz_sizeinbase(c.get_mpz_t(), 10);
    require_polynomial_text_memory(coefficients.size(), digits);
    // The list and then the polynomial are freed as soon as the next form
    // holds the terms: the text is made beside the expression alone.
    Expr e;
    {
        // The polynomial has a single variable, x, with rational coefficients built from the
        // integers.
        Poly<Rational> p(Rational(0), std::vector<std::string>{"x"});
        for (std::size_t i = 0; i < coefficients.size(); ++i) {
            // The wall clock is checked once every 4096 coefficients, starting with the first.
            if (i % 4096 == 0) check_wall_clock_limit(4096);
            // Zero coefficients are skipped, so only the nonzero terms enter the polynomial and
            // its text.
            if (coefficients[i] == 0) continue;
            Monomial m = Monomial::zeros(1);
            m.set_exponent(0, static_cast<std::uint32_t>(i));
            p.add_term(std::move(m), Rational(coefficients[i]));
        }
        // Swapping with an empty vector releases the list's storage, which clear() alone would
        // keep, before the expression is built.
        std::vector<mpz_class>().swap(coefficients);
        // p goes out of scope at the closing brace, so only the expression is alive while its text
        // is written.
        e = polynomial_to_expr(core_context(), p);
    }
    return expr_to_string(e);
}

std::string cyclotomic_polynomial(const std::string& n) {
    const mpz_class order = read_integer_from(n, "n", 1);
    // An order that does not fit in unsigned long is refused with Error 300, before any arithmetic
    // is done.
    if (!order.fits_ulong_p())
        throw Error(ErrorCode::kResourceLimit, "the cyclotomic polynomial of order " + order.get_str() +
                                                   " has a degree beyond " + std::to_string(kMaxCyclotomicDegree));
    // The text's terms are weighed from the degree, a digit a coefficient at
    // the least, before the builder's passes (a second and more at order
    // 9699690) are spent on a polynomial too large to write out.
    const std::uint64_t degree = ::tovalix::euler_phi(static_cast<std::uint64_t>(order.get_ui()));
    // A degree beyond kMaxCyclotomicDegree is not weighed here; degree + 1 terms with one digit
    // each is the smallest text possible.
    if (degree <= kMaxCyclotomicDegree) require_polynomial_text_memory(degree + 1, degree + 1);
    return coefficients_to_polynomial_text(::tovalix::cyclotomic_polynomial(order.get_ui()));
}

// φ accepts 0, while μ on the next line starts at 1.
std::string euler_phi(const std::string& n) { return ::tovalix::euler_phi(read_integer_from(n, "n", 0)).get_str(); }

std::string mobius_mu(const std::string& n) { return std::to_string(::tovalix::mobius_mu(read_integer_from(n, "n", 1))); }

std::string partition_number(const std::string& n) {
    return ::tovalix::partition_number(read_count(n, "n", kMaxPartitionIndex)).get_str();
}

std::string divisor_sum(const std::string& k, const std::string& n) {
    // k is bounded by kMaxDivisorSigmaBits, while n can be any integer from 0 up.
    const std::uint64_t power = read_count(k, "k", kMaxDivisorSigmaBits);
    return divisor_sigma(power, read_integer_from(n, "n", 0)).get_str();
}

std::string two_squares_representations(const std::string& n) {
    return sum_of_two_squares_count(read_integer_from(n, "n", 1)).get_str();
}

std::string eisenstein_norm_representations(const std::string& n) {
    return eisenstein_norm_count(read_integer_from(n, "n", 1)).get_str();
}

}  // namespace tovalix::core
