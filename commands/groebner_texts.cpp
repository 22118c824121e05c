// groebner / gb / std: the reduced Groebner basis of the ideal of the given
// polynomials over the rationals, in lex order over their symbols; gbp the
// same over GF(p); gbz the strong basis over the integers.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "algebra/groebner/gb_integers.h"
#include "algebra/groebner/gb_modp.h"
#include "algebra/groebner/groebner_basis.h"
#include "base/error.h"
#include "base/text_trim.h"
#include "commands/core_engine.h"
#include "commands/core_texts.h"
#include "commands/polynomial_arguments.h"
#include "engine/engine.h"
#include "commands/variable_list.h"
#include "expr/text/infix_printer.h"
#include "simplify/expr_to_poly.h"
#include "simplify/poly_to_expr.h"

namespace tovalix::core {

namespace {

// A list of polynomials as "[p1; p2; ...]", each in the polynomial's own text
// (terms ascending in lex, every coefficient written out).
template <typename T, typename Text>
std::string list_text(const std::vector<Poly<T>>& basis, Text text) {
    std::string out = "[";
    for (std::size_t k = 0; k < basis.size(); ++k) {
        if (k) out += "; ";
        out += text(basis[k]);
    }
    return out + "]";
}

// "(v mod p)" per coefficient, so that a residue never reads as an integer.
std::string modular_polynomial_text(const Poly<ModularIntRT>& f) {
    if (f.terms.empty()) return "0";
    std::string s;
    for (std::size_t k = 0; k < f.terms.size(); ++k) {
        if (k) s += " + ";
        const ModularIntRT& c = f.terms[k].coefficient;
        s += "(" + std::to_string(c.value) + " mod " + std::to_string(c.modulus) + ")";
        const Monomial& m = f.terms[k].monomial;
        for (std::size_t i = 0; i < f.variables.size(); ++i) {
            const uint32_t e = m.exponent_or_zero(i);
            if (e == 0) continue;
            s += "*" + f.variables[i];
            if (e != 1) s += "^" + std::to_string(e);
        }
    }
    return s;
}

// The modulus: an exact whole number (a double arrives as its exact value,
// 1e10 as 10000000000), a prime below 2^63.
ModularRing read_prime_modulus(const std::string& text) {
    const Expr e = core_simplify(text);
    if (!e.is_integer()) throw Error(ErrorCode::kInvalidArgument, "the modulus must be a prime, not " + text);
    return prime_field_of(e.integer_value());
}

}  // namespace

std::string gbp(const std::string& modulus, const std::string& list) {
    const ModularRing field = read_prime_modulus(modulus);
    std::vector<std::string> pieces;
    const std::vector<Poly<Rational>> gens = read_generators(list, &pieces);
    std::vector<Poly<ModularIntRT>> images;
    for (std::size_t k = 0; k < gens.size(); ++k) {
        try {
            images.push_back(polynomial_mod_p(gens[k], field));
        } catch (const Error& e) {
            throw Error(e.named_code(), std::string(e.what()) + " (in '" + pieces[k] + "')");
        }
    }
    return list_text(groebner_basis_modp(std::move(images)), modular_polynomial_text);
}

std::string gbz(const std::string& list) {
    std::vector<std::string> pieces;
    const std::vector<Poly<Rational>> gens = read_generators(list, &pieces);
    std::vector<Poly<mpz_class>> integral;
    for (std::size_t k = 0; k < gens.size(); ++k) {
        Poly<mpz_class> f;
        f.variables = gens[k].variables;
        f.order_kind = Lex;
        for (const auto& t : gens[k].terms) {
            if (!t.coefficient.is_integer()) {
                throw Error(ErrorCode::kInvalidArgument, "the coefficient " + t.coefficient.to_string() + " of '" +
                                                             pieces[k] + "' is not an integer");
            }
            f.terms.push_back(PolyTerm<mpz_class>{t.monomial, t.coefficient.numerator()});
        }
        integral.push_back(std::move(f));
    }
    const std::vector<Poly<mpz_class>> basis = groebner_basis_integers(std::move(integral));
    if (basis.empty()) return "[0]";
    return list_text(basis, [](const Poly<mpz_class>& f) { return f.to_string(); });
}

std::string groebner(const std::string& list) {
    return polynomial_list_text(groebner_basis_or_throw(read_generators(list)));
}

}  // namespace tovalix::core
