// Reading of the PARI/GP table of the isogeny and Mordell-Weil tests.
#include "isogeny_fixtures.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace tovalix::elliptic_test {

// Rereads the file on every call and throws std::runtime_error if it cannot be opened. Lines whose
// first word is not `kind`, including blank lines, are skipped. The remaining words of each kept
// line go to `fields` in order.
std::vector<IsogenyFixture> isogeny_fixtures(const std::string& kind) {
    std::ifstream in(TOVALIX_ISOGENY_FIXTURES);
    if (!in) throw std::runtime_error("cannot read " + std::string(TOVALIX_ISOGENY_FIXTURES));
    std::vector<IsogenyFixture> out;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        IsogenyFixture f;
        f.text = line;
        if (!(words >> f.kind) || f.kind != kind) continue;
        for (std::string w; words >> w;) f.fields.push_back(w);
        out.push_back(std::move(f));
    }
    return out;
}

WeierstrassCurve curve5(long a1, long a2, long a3, long a4, long a6) {
    return WeierstrassCurve{Rational(a1), Rational(a2), Rational(a3), Rational(a4), Rational(a6)};
}

// a1 and a3 are set to zero, which gives y^2 = x^3 + a2 x^2 + a4 x + a6.
WeierstrassCurve curve3(const mpz_class& a2, const mpz_class& a4, const mpz_class& a6) {
    return WeierstrassCurve{Rational(0), Rational(a2), Rational(0), Rational(a4), Rational(a6)};
}

}  // namespace tovalix::elliptic_test
