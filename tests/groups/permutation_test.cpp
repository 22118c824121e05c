// Tests of Permutation: construction checks, products, cycles and invariants.
#include <gtest/gtest.h>

#include "base/error.h"
#include "groups/permutation.h"

namespace tovalix {
namespace {

// Runs f and renders a thrown Error as its code, a space and its message, or "no error" if f
// returns; other exception types propagate.
std::string error_text(const std::function<void()>& f) {
    try {
        f();
    } catch (const Error& e) {
        return std::to_string(e.code()) + " " + e.what();
    }
    return "no error";
}

TEST(Permutation, ConstructionRefusesNonBijections) {
    // These two expectations show that the fault reported depends on which comes first: the
    // duplicate 0 before the out-of-range 5 gives the bijection error, and the 5 first gives the
    // range error.
    EXPECT_EQ(error_text([] { Permutation({0, 0, 5}); }), "100 Permutation: not a bijection");
    EXPECT_EQ(error_text([] { Permutation({5, 0, 0}); }), "100 Permutation: image out of range");
    EXPECT_EQ(error_text([] { Permutation::cycle(3, {0, 3}); }), "100 Permutation::cycle: point out of range");
    EXPECT_EQ(error_text([] { Permutation::transposition(3, 0, 3); }),
              "100 Permutation::transposition: point out of range");
    // Composing permutations of degrees 3 and 4 is error 102.
    EXPECT_EQ(error_text([] { Permutation::identity(3).compose(Permutation::identity(4)); }),
              "102 Permutation composition size mismatch");
}

TEST(Permutation, ProductAppliesTheRightFactorFirst) {
    Permutation a = Permutation::transposition(3, 0, 1), b = Permutation::transposition(3, 1, 2);
    // The right factor b acts first: 0→0→1, 1→2→2 and 2→1→0, which gives images {1, 2, 0}, the
    // cycle (0 1 2).
    EXPECT_EQ(a.compose(b).images(), (std::vector<std::size_t>{1, 2, 0}));
    EXPECT_EQ(a.compose(b).to_string(), "(0 1 2)");
    EXPECT_EQ(b.compose(a).to_string(), "(0 2 1)");
}

TEST(Permutation, Invariants) {
    struct Case {
        std::vector<std::size_t> images;
        const char* text;
        uint64_t order;
        int sign;
    };
    // The order is the lcm of the cycle lengths and the sign is -1 per even-length cycle: (0 1)(2
    // 3 4) has order lcm(2, 3) = 6 and sign -1, while (0 2 4) has sign +1. Empty images give
    // degree 0.
    const Case cases[] = {
        {{}, "()", 1, 1},
        {{1, 0, 3, 4, 2}, "(0 1)(2 3 4)", 6, -1},
        {{1, 2, 0, 4, 3}, "(0 1 2)(3 4)", 6, -1},
        {{2, 1, 4, 3, 0}, "(0 2 4)", 3, 1},
        {{0, 1, 2}, "()", 1, 1},
    };
    for (const Case& c : cases) {
        Permutation p(c.images);
        SCOPED_TRACE(c.text);
        EXPECT_EQ(p.to_string(), c.text);
        EXPECT_EQ(p.order(), c.order);
        EXPECT_EQ(p.sign(), c.sign);
        // p raised to its own order must be the identity, and power(-1) must equal the inverse.
        EXPECT_TRUE(p.power(static_cast<int64_t>(p.order())).is_identity());
        EXPECT_EQ(p.power(-1), p.inverse());
        EXPECT_TRUE(p.compose(p.inverse()).is_identity());
        // The sign is a homomorphism.
        Permutation q = Permutation::cycle(p.degree(), {});
        if (p.degree() >= 2) q = Permutation::transposition(p.degree(), 0, 1);
        EXPECT_EQ(p.compose(q).sign(), p.sign() * q.sign());
    }
    // The cycle {0, 2, 4} sends 0→2, 2→4 and 4→0 and fixes 1 and 3.
    EXPECT_EQ(Permutation::cycle(5, {0, 2, 4}).images(), (std::vector<std::size_t>{2, 1, 4, 3, 0}));
    EXPECT_TRUE(Permutation::cycle(5, {3}).is_identity());
    // A transposition of a point with itself is the identity, not an error.
    EXPECT_TRUE(Permutation::transposition(3, 1, 1).is_identity());
    // The most negative exponent has a counterpart: p^(2^63) for an involution is the identity.
    EXPECT_TRUE(Permutation::transposition(4, 0, 1).power(INT64_MIN).is_identity());
}

TEST(Permutation, OrderBeyondSixtyFourBitsIsAnError) {
    // Cycles of the primes up to 59 have lcm 59# > 2^64.
    std::vector<std::size_t> images;
    for (std::size_t p : {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47, 53, 59}) {
        std::size_t start = images.size();
        // Each block of p points beginning at start becomes a p-cycle: point start+k maps to
        // start+(k+1)%p.
        for (std::size_t k = 0; k < p; ++k) images.push_back(start + (k + 1) % p);
    }
    // Only the code is compared, via the first three characters of the error text.
    EXPECT_EQ(error_text([&] { Permutation(images).order(); }).substr(0, 3), "300");
}

}  // namespace
}  // namespace tovalix
