// The PARI/GP table of the isogeny, isomorphism and Mordell-Weil tests
// (data/isogeny_fixtures.txt, made by data/make_isogeny_fixtures.gp).
#pragma once

#include <gmpxx.h>

#include <string>
#include <vector>

#include "elliptic/elliptic_curve.h"

namespace tovalix::elliptic_test {

// One line: its kind ("class", "iso", "mw"), its whitespace-separated fields
// after the kind, and the line itself for failure messages.
struct IsogenyFixture {
    std::string kind;
    std::vector<std::string> fields;
    std::string text;

    mpz_class integer(std::size_t i) const { return mpz_class(fields.at(i)); }
};

std::vector<IsogenyFixture> isogeny_fixtures(const std::string& kind);

// y^2 + a1 xy + a3 y = x^3 + a2 x^2 + a4 x + a6, and y^2 = x^3 + a2 x^2 + a4 x + a6.
WeierstrassCurve curve5(long a1, long a2, long a3, long a4, long a6);
WeierstrassCurve curve3(const mpz_class& a2, const mpz_class& a4, const mpz_class& a6);

}  // namespace tovalix::elliptic_test
