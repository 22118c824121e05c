// Test support of the elliptic functions: the PARI/GP reference table, exact arguments, agreement in bits.
#include "tests/elliptic/elliptic_test_support.h"

#include <gmpxx.h>
#include <mpfr.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

namespace tovalix::elliptic_test {

namespace {

// Builds the whole reference table: the first word of each line is the function name, the words up
// to "=" are exact arguments read by rational_of, and the words after it form the value. A line
// whose value does not come out as exactly two parts (real and imaginary) is dropped without a
// message, and a file that cannot be opened gives an empty table.
std::vector<Reference> load_table() {
    std::vector<Reference> out;
    std::ifstream in(TOVALIX_ELLIPTIC_FIXTURES);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        Reference r;
        // Only the first 90 characters are kept, as this text serves only the SCOPED_TRACE
        // messages.
        r.text = line.substr(0, std::min<std::size_t>(line.size(), 90));
        words >> r.name;
        std::string w;
        while (words >> w && w != "=") r.args.push_back(rational_of(w));
        // PARI writes an exponent apart from its mantissa ("6.25 e-8").
        std::vector<std::string> parts;
        // A word that starts with 'e' or 'E' is glued onto the part before it, so "6.25 e-8 0"
        // gives the parts "6.25e-8" and "0". An exponent word that comes first has nothing to join
        // and becomes a part of its own.
        while (words >> w) {
            if (!parts.empty() && (w[0] == 'e' || w[0] == 'E')) {
                parts.back() += w;
            } else {
                parts.push_back(w);
            }
        }
        if (parts.size() != 2) continue;
        r.re = parts[0];
        r.im = parts[1];
        out.push_back(std::move(r));
    }
    return out;
}

}  // namespace

std::vector<Reference> references(const std::string& name) {
    // The table is loaded once, on the first call, and kept for the run. Each call returns copies
    // of the matching lines in file order, and an unknown name gives an empty vector.
    static const std::vector<Reference> table = load_table();
    std::vector<Reference> out;
    for (const Reference& r : table)
        if (r.name == name) out.push_back(r);
    return out;
}

BigFloat value_of(const Rational& r, std::size_t p) { return BigFloat(r, p); }

ComplexBigFloat complex_of(const Rational& re, const Rational& im, std::size_t p) {
    return {BigFloat(re, p), BigFloat(im, p)};
}

ComplexBigFloat reference_value(const Reference& r, std::size_t p) {
    return {BigFloat(r.re, p), BigFloat(r.im, p)};
}

// Agreement is -log2(|a - b| / scale). For example, |b| = 1 and |a - b| = 2^-100 give 100. Equal
// values give infinity. The scale is |b|, raised to 1 when `absolute` is set and |b| < 1. It is
// also set to 1 when b is zero, so the difference is then measured on its own.
double bits_of_agreement(const ComplexBigFloat& a, const ComplexBigFloat& b, bool absolute) {
    const std::size_t p = 4000;
    const ComplexBigFloat d{BigFloat(0L, p) + a.re - b.re, BigFloat(0L, p) + a.im - b.im};
    const BigFloat dd = complex_abs(d);
    if (dd.is_zero()) return std::numeric_limits<double>::infinity();
    BigFloat scale = complex_abs(b);
    if (absolute && scale < BigFloat(1L, p)) scale = BigFloat(1L, p);
    if (scale.is_zero()) scale = BigFloat(1L, p);
    const BigFloat ratio = dd / scale;
    long e = 0;
    // mpfr_get_d_2exp splits the ratio into a mantissa and a power of two. This keeps tiny ratios
    // such as 2^-3000, which would underflow a double, giving m = 0.5 and e = -2999, which is 3000
    // bits.
    const double m = mpfr_get_d_2exp(&e, ratio.get(), MPFR_RNDN);
    return -(std::log2(std::fabs(m)) + static_cast<double>(e));
}

// Wraps both reals with complex_real and forwards them to the complex form with the same
// `absolute` flag.
double bits_of_agreement(const BigFloat& a, const BigFloat& b, bool absolute) {
    return bits_of_agreement(complex_real(a), complex_real(b), absolute);
}

// Strips only space characters, not tabs. A field made only of spaces becomes the empty string.
static std::string trim_curve_field(const std::string& s) {
    const auto b = s.find_first_not_of(' '), e = s.find_last_not_of(' ');
    return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

// The text is split at the first '/' into numerator and denominator. Text that mpz_class cannot
// parse makes gmpxx throw std::invalid_argument.
Rational rational_of(const std::string& t) {
    const auto slash = t.find('/');
    if (slash == std::string::npos) return Rational(mpz_class(t));
    return Rational(mpz_class(t.substr(0, slash)), mpz_class(t.substr(slash + 1)));
}

// Reads five whitespace-separated words in the order a1 a2 a3 a4 a6. If there are fewer words, the
// missing ones stay empty strings and are still passed to rational_of.
WeierstrassCurve curve_of(const std::string& a_invariants) {
    std::stringstream cs(a_invariants);
    std::string a[5];
    for (auto& x : a) cs >> x;
    return WeierstrassCurve{rational_of(a[0]), rational_of(a[1]), rational_of(a[2]), rational_of(a[3]),
                            rational_of(a[4])};
}

// Fields are split at ';' with getline, so a trailing ';' adds no empty field ("a;b;" has two
// fields). Lines with any other field count are skipped, and an unreadable file gives an empty
// result.
std::vector<FixtureLine> fixture_lines(const char* path, std::size_t fields) {
    std::vector<FixtureLine> out;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        FixtureLine l;
        std::stringstream ss(line);
        std::string f;
        while (std::getline(ss, f, ';')) l.fields.push_back(f);
        if (l.fields.size() != fields) continue;
        l.text = line;
        out.push_back(std::move(l));
    }
    return out;
}

const std::vector<CurveFixture>& curve_fixtures() {
    // Parsed once into a static. Each field is trimmed of spaces first, and the columns are read
    // in this order: curve, conductor, root number, torsion, omega, L-value, Tamagawa product,
    // local data, ap list. A bad number makes std::stoi, std::stol or mpz_class throw while the
    // static is being initialised.
    static const std::vector<CurveFixture> fixtures = [] {
        std::vector<CurveFixture> out;
        for (FixtureLine& line : fixture_lines(TOVALIX_CURVE_FIXTURES, 9)) {
            std::vector<std::string>& fields = line.fields;
            for (std::string& f : fields) f = trim_curve_field(f);
            CurveFixture c;
            c.text = fields[0];
            c.curve = curve_of(fields[0]);
            c.conductor = mpz_class(fields[1]);
            c.root_number = std::stoi(fields[2]);
            c.torsion = fields[3];
            c.omega = fields[4];
            c.l_value = fields[5];
            c.tamagawa = mpz_class(fields[6]);
            c.local = fields[7];
            std::stringstream as(fields[8]);
            std::string f;
            while (std::getline(as, f, ',')) c.ap.push_back(std::stol(f));
            out.push_back(std::move(c));
        }
        return out;
    }();
    return fixtures;
}

}  // namespace tovalix::elliptic_test
