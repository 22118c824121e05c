// The finite-field and number-field commands as text functions: the field
// text GF(p,k) and its reader, the number of elements and a primitive
// element; the number-field text NF(f) and its reader, the degree, the index
// and discriminant of O_K and the splitting of a prime.
#include <cctype>
#include <cmath>
#include <string>

#include "base/error.h"
#include "base/text_trim.h"
#include "commands/core_texts.h"
#include "commands/integer_arguments.h"
#include "commands/polynomial_arguments.h"
#include "engine/engine.h"
#include "expr/named_constants.h"
#include "numberfield/finite_field.h"
#include "numberfield/maximal_order.h"
#include "numberfield/prime_decomposition.h"
#include "numberfield/regulator.h"
#include "numbertheory/primality.h"
#include "poly/poly_arith.h"

namespace tovalix::core {

namespace {

// An unsigned decimal number with nothing else: no sign, no trailing
// characters, no value past 2^64 - 1.
bool read_decimal(const std::string& piece, uint64_t& value) {
    const std::string t = trim_blanks(piece);
    if (t.empty() || t.size() > 20) return false;
    for (char c : t) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    }
    const mpz_class v(t);
    if (!v.fits_ulong_p()) return false;
    value = v.get_ui();
    return true;
}

struct FiniteFieldSpec {
    uint64_t p = 0;
    uint64_t k = 0;
};

// GF(p,k) exactly: blanks are allowed around the two numbers and nowhere
// else; p >= 2 and k >= 1. Error 100 naming the text otherwise.
FiniteFieldSpec parse_finite_field_text(const std::string& text) {
    const std::string t = trim_blanks(text);
    const auto refuse = [&]() -> FiniteFieldSpec {
        throw Error(ErrorCode::kInvalidArgument,
                    "'" + text + "' is not a finite field GF(p,k) with p >= 2 and k >= 1");
    };
    if (t.size() < 5 || t.compare(0, 3, "GF(") != 0 || t.back() != ')') return refuse();
    const std::string inner = t.substr(3, t.size() - 4);
    const std::size_t comma = inner.find(',');
    if (comma == std::string::npos) return refuse();
    FiniteFieldSpec s;
    if (!read_decimal(inner.substr(0, comma), s.p) || !read_decimal(inner.substr(comma + 1), s.k)) return refuse();
    if (s.p < 2 || s.k < 1) return refuse();
    return s;
}

// The field of the text, refusing a p that is no prime: GF(p^k) needs one.
FiniteFieldSpec finite_field_of(const std::string& text) {
    const FiniteFieldSpec s = parse_finite_field_text(text);
    if (!is_probable_prime(mpz_class(static_cast<unsigned long>(s.p)))) {
        throw Error(ErrorCode::kInvalidArgument,
                    std::to_string(s.p) + " is not a prime, so GF(" + std::to_string(s.p) + "," +
                        std::to_string(s.k) + ") is no field");
    }
    return s;
}

// The polynomial f of a number-field command, in exactly one variable.
Poly<Rational> field_polynomial(const std::string& f) {
    const auto p = parse_single_polynomial(EngineGroup::fields_and_ideals, f);
    // pi (what the host makes of the number pi) or e is a constant, not an
    // indeterminate: read as one, f = pi would define Q and answer for it.
    if (!p || p->variables.size() != 1 || is_named_constant(p->variables[0])) {
        throw Error(ErrorCode::kInvalidArgument,
                    "'" + f + "' is not a polynomial in one variable with rational coefficients");
    }
    return *p;
}

// The defining polynomial of a number field: one variable, monic, integer
// coefficients, irreducible over Q (a reducible f gives an algebra with zero
// divisors, not a field, and its "discriminant" or "primes" mean nothing).
Poly<Rational> number_field_polynomial(const std::string& f) {
    Poly<Rational> poly = field_polynomial(f);
    require_field_polynomial(poly, "'" + trim_blanks(f) + "'");
    for (const auto& t : poly.terms) {
        if (!t.coefficient.is_integer()) {
            throw Error(ErrorCode::kInvalidArgument,
                        "'" + trim_blanks(f) + "': the defining polynomial needs integer coefficients");
        }
    }
    return poly;
}

// The polynomial inside a number-field text NF(f): "NF(" opens the text and
// ")" is its last character.
Poly<Rational> read_number_field_text(const std::string& K) {
    const std::string t = trim_blanks(K);
    if (t.size() < 4 || t.compare(0, 3, "NF(") != 0 || t.back() != ')') {
        throw Error(ErrorCode::kInvalidArgument,
                    "'" + K + "' is not a number field NF(f) (make one with NumberField(f))");
    }
    return number_field_polynomial(t.substr(3, t.size() - 4));
}

}  // namespace

std::string finite_field(const std::string& p, const std::string& k) {
    const std::string text = "GF(" + trim_blanks(p) + "," + trim_blanks(k) + ")";
    finite_field_of(text);
    return text;
}

std::string field_characteristic(const std::string& F) { return std::to_string(finite_field_of(F).p); }

std::string field_degree(const std::string& F) { return std::to_string(finite_field_of(F).k); }

std::string field_order(const std::string& F) {
    const FiniteFieldSpec s = finite_field_of(F);
    // p^k has about k log2 p bits; a million digits is past any use
    if (static_cast<double>(s.k) * std::log2(static_cast<double>(s.p)) > 4.0e6) {
        throw Error(ErrorCode::kResourceLimit, "GF(" + std::to_string(s.p) + "," + std::to_string(s.k) +
                                                   ") has more than a million digits of elements");
    }
    mpz_class order;
    mpz_ui_pow_ui(order.get_mpz_t(), s.p, s.k);
    return order.get_str();
}

std::string field_primitive_element(const std::string& F) {
    const FiniteFieldSpec s = finite_field_of(F);
    if (s.p >= (uint64_t(1) << 63)) {
        throw Error(ErrorCode::kInvalidArgument, "primes from 2^63 on are not supported");
    }
    const FiniteFieldExtension field(s.p, s.k, find_irreducible_modulus(s.p, s.k));
    const FiniteFieldElement g = field.primitive_element();
    std::string text = "[";
    for (std::size_t i = 0; i < g.size(); ++i) text += (i ? ", " : "") + std::to_string(g[i]);
    return text + "]";
}

std::string maximal_order_text(const std::string& f) {
    const MaximalOrderResult r = maximal_order(field_polynomial(f));
    if (!r.ok) throw Error(ErrorCode::kInvalidArgument, r.message);
    return "index=" + r.index.get_str() + " disc=" + r.discriminant.get_str();
}

std::string maximal_order_prime_decomposition_text(const std::string& f, const std::string& p) {
    const Poly<Rational> poly = field_polynomial(f);
    mpz_class prime;
    if (!parse_integer_text(EngineGroup::fields_and_ideals, p, prime)) {
        throw Error(ErrorCode::kInvalidArgument, "p must be an integer, not '" + p + "'");
    }
    if (!is_probable_prime(prime)) {
        throw Error(ErrorCode::kInvalidArgument, "p must be a prime, not " + prime.get_str());
    }
    const MaximalOrderResult r = maximal_order(poly);
    if (!r.ok) throw Error(ErrorCode::kInvalidArgument, r.message);
    std::string text;
    for (const auto& [e, deg] : maximal_order_prime_decomposition(poly, prime)) {
        text += "(" + std::to_string(e) + "," + std::to_string(deg) + ")";
    }
    return text;
}

std::string number_field(const std::string& f) {
    number_field_polynomial(f);
    return "NF(" + trim_blanks(f) + ")";
}

std::string number_field_degree(const std::string& K) {
    return std::to_string(total_degree(read_number_field_text(K)));
}

std::string field_discriminant(const std::string& K) {
    const MaximalOrderResult r = maximal_order(read_number_field_text(K));
    if (!r.ok) throw Error(ErrorCode::kInvalidArgument, r.message);
    return r.discriminant.get_str();
}

std::string prime_ideal_decomposition(const std::string& K, const std::string& p) {
    const Poly<Rational> poly = read_number_field_text(K);
    mpz_class prime;
    if (!parse_integer_text(EngineGroup::fields_and_ideals, p, prime)) {
        throw Error(ErrorCode::kInvalidArgument, "p must be an integer, not '" + p + "'");
    }
    if (!is_probable_prime(prime)) {
        throw Error(ErrorCode::kInvalidArgument, "p must be a prime, not " + prime.get_str());
    }
    // The splitting in O_K: Z[a] alone is wrong at index divisors (2 in x^2 - 5).
    std::string text = "[";
    bool first = true;
    for (const auto& [e, deg] : maximal_order_prime_decomposition(poly, prime)) {
        text += (first ? "" : ", ") + std::to_string(e) + ":" + std::to_string(deg);
        first = false;
    }
    return text + "]";
}

AnswerWithWarning number_field_regulator_answer(const std::string& f) {
    const FieldInvariantValue r = number_field_regulator_value(field_polynomial(f), 256);
    return {r.value.to_string(16), r.condition.empty() ? std::string() : "the regulator " + r.condition};
}

AnswerWithWarning dedekind_zeta_residue_answer(const std::string& f) {
    const FieldInvariantValue r = dedekind_zeta_residue_value(field_polynomial(f), 256);
    return {r.value.to_string(16), r.condition.empty() ? std::string() : "the residue " + r.condition};
}

std::string number_field_regulator_text(const std::string& f) { return number_field_regulator_answer(f).text; }

std::string dedekind_zeta_residue_text(const std::string& f) { return dedekind_zeta_residue_answer(f).text; }

}  // namespace tovalix::core
