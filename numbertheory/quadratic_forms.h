// Binary quadratic forms a x^2 + b xy + c y^2 of a discriminant D = b^2 - 4ac:
// discriminants and their conductors, reduced forms, composition, and the
// class numbers of imaginary quadratic orders by counting reduced forms.
#pragma once

#include <gmpxx.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/rational.h"

namespace tovalix {

struct BinaryQuadraticForm {
    mpz_class a;
    mpz_class b;
    mpz_class c;
};

bool operator==(const BinaryQuadraticForm& f, const BinaryQuadraticForm& g);

// D != 0 and D = 0 or 1 (mod 4): the discriminant of some form.
bool is_form_discriminant(const mpz_class& D);

// D = D0 f^2 with D0 a fundamental discriminant and f >= 1 (the conductor of
// the order of discriminant D). D must be a discriminant that is no perfect
// square (Error 100 otherwise); factors |D| (its errors pass through).
struct DiscriminantConductor {
    mpz_class fundamental;
    mpz_class conductor;
};
DiscriminantConductor fundamental_discriminant(const mpz_class& D);

// Whether D is a fundamental discriminant: 1 (the trivial character), or
// D = 1 (mod 4) square-free, or D = 4m with m = 2, 3 (mod 4) square-free.
bool is_fundamental_discriminant(const mpz_class& d);

// The number of roots of unity in the imaginary quadratic order of
// discriminant D < 0: 6 for D = -3, 4 for D = -4, 2 otherwise.
unsigned long quadratic_order_unit_count(const mpz_class& D);

// The form reduced for D < 0: |b| <= a <= c, b >= 0 when |b| = a or a = c,
// reached by SL2(Z) steps (Cohen, A Course in Computational Algebraic Number
// Theory, 5.4.2). a > 0 is required (Error 100 otherwise).
BinaryQuadraticForm reduce_definite_form(BinaryQuadraticForm f);

// The reduced product of two primitive forms of the same negative
// discriminant (Dirichlet composition, Cohen 5.4.7); Error 100 when the
// discriminants differ.
BinaryQuadraticForm compose_forms(const BinaryQuadraticForm& f, const BinaryQuadraticForm& g);
// f^n, n >= 0, reduced (f^0 is the principal form).
BinaryQuadraticForm form_power(const BinaryQuadraticForm& f, const mpz_class& n);
// (1, D mod 2, (D mod 2 - D)/4): the neutral class.
BinaryQuadraticForm principal_form(const mpz_class& D);
// (a, -b, c) reduced: the inverse class.
BinaryQuadraticForm inverse_form(const BinaryQuadraticForm& f);

// Calls visit(a, b, c) for every primitive reduced form of discriminant
// D < 0, by ascending a and, for one a, ascending b: for each a <= sqrt(|D|/3)
// the b in (-a, a] with b^2 = D (mod 4a) come from square roots modulo the
// prime powers of a joined by the Chinese remainder theorem, so the work
// grows as sqrt|D| rather than |D|. D is a discriminant below 0 with
// |D| < 2^48 (Error 100 otherwise, Error 300 beyond). Polls the wall-clock deadline.
void for_each_reduced_form(const mpz_class& D, const std::function<void(int64_t, int64_t, int64_t)>& visit);

// The class number h(D) of the imaginary quadratic order of discriminant D:
// the number of its primitive reduced forms (for_each_reduced_form).
mpz_class imaginary_class_number_by_counting(const mpz_class& D);

// h(D0) for a fundamental discriminant D0 < 0, |D0| < 2^48 (Error 100 or 300
// otherwise), counted without listing most forms: for a <= sqrt(|D0|)/2 every
// b in (-a, a] with b^2 = D0 mod 4a gives a reduced form, and the number of
// such b is multiplicative in a (1 + χ(p) at each power of an unramified p,
// 1 at a ramified p, 0 at its square), so one sieve over a sums them; only
// the forms with sqrt(|D0|)/2 < a <= sqrt(|D0|/3), where c >= a cuts some b
// away, are listed. The work is that of a sieve to sqrt(|D0|/3).
mpz_class fundamental_class_number_by_sieve(const mpz_class& D0);

// Below this |D| the plain count is as fast as the sieve and needs no
// factorisation of D.
inline constexpr long kMaxPlainCountDiscriminant = 4000;

// f prod_(p | f) (1 - χ_D0(p)/p) for the conductor f of an order in the field
// of fundamental discriminant D0, exactly: h(D0 f^2) is h(D0) times this
// times w(D0 f^2)/w(D0), and L(1, χ_(D0 f^2)) is L(1, χ_D0) times it over f.
Rational conductor_euler_factor(const mpz_class& D0, const mpz_class& f);

// h(D) of the imaginary quadratic order of discriminant D = D0 f^2 from h0 =
// h(D0) of its field (the formula above).
mpz_class order_class_number_from_field(const mpz_class& D, const DiscriminantConductor& dc, const mpz_class& h0);

// h(D), the class number of the imaginary quadratic order of discriminant
// D < 0 (D = 0, 1 mod 4; Error 100 otherwise; |D| from 2^48 on Error 300),
// proved: the plain count for |D0| <= kMaxPlainCountDiscriminant, else the
// sieve on the field and the conductor formula.
mpz_class imaginary_class_number(const mpz_class& D);

// An imaginary or real quadratic field (or order) given by its discriminant.
// The constructor takes D over (the argument is left 0): Error 100
// "QuadraticField: zero discriminant" for D = 0, "QuadraticField:
// discriminant must be 0,1 mod 4" otherwise when D is no discriminant.
class QuadraticField {
public:
    explicit QuadraticField(mpz_class&& D);
    const mpz_class& discriminant() const noexcept { return D_; }
    // Roots of unity (D < 0 only: Error 400 "unit_count for imaginary fields only").
    unsigned long unit_count() const;
    // The primitive reduced forms of D < 0, by ascending a, then b (Error 400
    // "reduced_forms requires imaginary field" for D > 0). Imprimitive forms
    // such as (2, 2, 2) of D = -12 belong to the order of a smaller
    // discriminant and are not listed.
    std::vector<BinaryQuadraticForm> reduced_forms() const;
    // Their number, h(D) (the same refusal for D > 0), by imaginary_class_number.
    mpz_class class_number() const;

private:
    mpz_class D_;
};

}  // namespace tovalix
