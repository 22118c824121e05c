// The PARI/GP table of the isogeny, isomorphism and Mordell-Weil tests
// (data/isogeny_fixtures.txt, made by data/make_isogeny_fixtures.gp).
#pragma once

#include <gmpxx.h>

#include <string>
#include <vector>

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

}  // namespace tovalix::elliptic_test
