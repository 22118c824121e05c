// Tests of Monomial storage and arithmetic and of the six monomial orders.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "base/error.h"
#include "base/memory_budget.h"
#include "poly/monomial.h"

namespace tovalix {
namespace {

using E = std::vector<uint32_t>;

TEST(Monomial, StorageInlineAndHeap) {
    Monomial six{1, 2, 3, 4, 5, 6};
    EXPECT_FALSE(six.on_heap());
    Monomial seven{1, 2, 3, 4, 5, 6, 7};
    EXPECT_TRUE(seven.on_heap());
    for (uint32_t i = 0; i < 7; ++i) EXPECT_EQ(seven.exponent(i), i + 1);
    Monomial empty;
    EXPECT_EQ(empty.count(), 0u);
    EXPECT_EQ(empty.total_degree(), 0u);

    Monomial moved(std::move(seven));
    EXPECT_EQ(seven.count(), 0u);  // NOLINT: moved-from state is specified
    EXPECT_EQ(moved.exponent(6), 7u);
    Monomial copy = moved;
    copy.set_exponent(0, 9);
    EXPECT_EQ(moved.exponent(0), 1u);

    Monomial grown{1};
    for (uint32_t i = 0; i < 20; ++i) grown.push_back(i);
    EXPECT_EQ(grown.count(), 21u);
    EXPECT_EQ(grown.exponent(20), 19u);
}

// The heap array shares its bytes with the inline exponents: every way in
// and out of the heap (growth, copies and moves in both directions between
// inline and heap monomials, reserve_heap, extend_to) keeps the exponents
// and the aux fields, compared with plain vectors.
TEST(Monomial, InlineAndHeapTransitionsKeepExponentsAndAux) {
    auto same = [](const Monomial& m, const E& want, int32_t aux) {
        EXPECT_EQ(m.count(), want.size());
        EXPECT_EQ(m.on_heap(), want.size() > Monomial::kInline);
        EXPECT_EQ(E(m.data(), m.data() + m.count()), want);
        EXPECT_EQ(m.aux_word, aux);
        EXPECT_EQ(m.aux_flag, static_cast<uint8_t>(aux & 1));
    };
    for (std::size_t n : {0u, 1u, 6u, 7u, 12u, 13u, 40u}) {
        SCOPED_TRACE("exponents " + std::to_string(n));
        E want;
        Monomial m;
        m.aux_word = static_cast<int32_t>(n) + 100;
        m.aux_flag = static_cast<uint8_t>((n + 100) & 1);
        for (std::size_t i = 0; i < n; ++i) {
            want.push_back(static_cast<uint32_t>(3 * i + 1));
            m.push_back(static_cast<uint32_t>(3 * i + 1));
        }
        const int32_t aux = static_cast<int32_t>(n) + 100;
        same(m, want, aux);
        same(Monomial(want), want, 0);
        for (std::size_t other : {0u, 2u, 6u, 7u, 30u}) {
            E filler(other, 9);
            Monomial copy(filler), moved(filler);
            copy = m;
            same(copy, want, aux);
            // The copy has storage of its own: growing it past the inline
            // exponents or past its heap array leaves m as it was.
            copy.push_back(77);
            copy.extend_to(n + 20);
            same(m, want, aux);
            Monomial source = m;
            moved = std::move(source);
            same(moved, want, aux);
            EXPECT_EQ(source.count(), 0u);  // NOLINT: moved-from state is specified
            source = moved;
            same(source, want, aux);
        }
        Monomial self = m;
        self = *&self;
        same(self, want, aux);
        Monomial& alias = self;
        self = std::move(alias);
        same(self, want, aux);
        Monomial moved(std::move(self));
        same(moved, want, aux);
        EXPECT_EQ(self.count(), 0u);  // NOLINT: moved-from state is specified
        self.push_back(5);
        EXPECT_EQ(self.exponent(0), 5u);

        Monomial reserved = m;
        reserved.reserve_heap(2);
        EXPECT_TRUE(reserved.on_heap());
        EXPECT_EQ(E(reserved.data(), reserved.data() + reserved.count()), want);
        E longer = want;
        longer.resize(n + 9, 0);
        reserved.extend_to(n + 9);
        EXPECT_EQ(E(reserved.data(), reserved.data() + reserved.count()), longer);
        Monomial extended = m;
        extended.extend_to(n + 9);
        same(extended, longer, aux);
        EXPECT_EQ(Monomial::zeros(n), Monomial(E(n, 0)));
    }
}

// The heap array's count and capacity are 32-bit: growth to 2^32 exponents
// or more is refused with Error 300 before anything is allocated, and a
// heap array larger than the memory budget allows is refused the same way.
// The monomial refused keeps its exponents.
TEST(Monomial, GrowthPastTheCapacityFieldOrTheBudgetIsRefused) {
    const std::size_t too_many = std::size_t{1} << 32;
    const std::size_t past_budget = memory_budget_bytes() / sizeof(uint32_t) + 1;
    for (const E& start : {E{1, 2}, E{1, 2, 3, 4, 5, 6, 7}}) {
        SCOPED_TRACE("exponents " + std::to_string(start.size()));
        for (std::size_t n : {too_many, past_budget}) {
            Monomial m(start);
            try {
                m.extend_to(n);
                ADD_FAILURE() << "extend_to(" << n << ") accepted";
            } catch (const Error& e) {
                EXPECT_EQ(e.code(), 300);
            }
            try {
                m.reserve_heap(n);
                ADD_FAILURE() << "reserve_heap(" << n << ") accepted";
            } catch (const Error& e) {
                EXPECT_EQ(e.code(), 300);
            }
            EXPECT_EQ(m, Monomial(start));
        }
    }
    EXPECT_THROW(Monomial::zeros(too_many), Error);
}

TEST(Monomial, OutOfRangeReadsAreCaught) {
    Monomial m{1, 2};
    EXPECT_THROW(m.exponent(2), Error);
    EXPECT_THROW(m.set_exponent(5, 1), Error);
    EXPECT_EQ(m.exponent_or_zero(5), 0u);
    try {
        m.exponent(3);
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), 100);
    }
}

TEST(Monomial, ProductQuotientDivides) {
    Monomial a{1, 2, 3};
    a.aux_word = 7;
    a.aux_flag = 1;
    Monomial b{1, 0, 0, 4, 5};
    Monomial p = a * b;
    EXPECT_EQ(p, (Monomial{2, 2, 3, 4, 5}));
    EXPECT_EQ(p.aux_word, 7);
    EXPECT_EQ(p.aux_flag, 1);
    EXPECT_EQ(p / b, (Monomial{1, 2, 3, 0, 0}));
    EXPECT_TRUE(a.divides(p));
    EXPECT_FALSE(p.divides(a));

    Monomial big{1, 2, 3, 4, 5, 6};
    Monomial seventh{0, 0, 0, 0, 0, 0, 1};
    Monomial q = big * seventh;
    EXPECT_TRUE(q.on_heap());
    EXPECT_EQ(q, (Monomial{1, 2, 3, 4, 5, 6, 1}));

    // [2, 1] and [2, 1, 0]: divide each other, unequal, never ordered.
    Monomial s{2, 1}, t{2, 1, 0};
    EXPECT_TRUE(s.divides(t));
    EXPECT_TRUE(t.divides(s));
    EXPECT_FALSE(s == t);
    for (int k = 0; k <= 6; ++k) {
        MonomialOrder o{static_cast<MonomialOrderKind>(k), 1};
        EXPECT_FALSE(o.less(s, t));
        EXPECT_FALSE(o.less(t, s));
    }
}

TEST(Monomial, ExponentOverflowAndUnderflowRaise) {
    Monomial a{0xffffffffu, 1};
    Monomial b{1, 0};
    EXPECT_THROW(a * b, Error);
    EXPECT_THROW(Monomial{1} / Monomial{2}, Error);
    Monomial c{0xffffffffu, 0xffffffffu};
    EXPECT_THROW(c.total_degree(), Error);
    EXPECT_EQ(c.degree64(), 2ull * 0xffffffffull);
    // Huge exponents still compare by their true degree.
    EXPECT_TRUE(MonomialOrder::less(MonomialOrder{DegLex, 0}, Monomial{0xffffffffu, 0}, c));
}

struct OrderCase {
    MonomialOrderKind kind;
    uint32_t block;
    E a, b;
    bool a_less;  // expected less(a, b); less(b, a) is then false unless equivalent
};

TEST(MonomialOrder, EdgeCases) {
    const OrderCase cases[] = {
        {Lex, 0, {0, 5}, {1, 0}, true},
        {DegLex, 0, {1, 0}, {0, 5}, true},
        {DegLex, 0, {1, 1}, {2, 0}, true},
        {DegRevLex, 0, {1, 0, 1}, {0, 2, 0}, true},
        {NegLex, 0, {1, 0}, {0, 5}, true},
        {NegDegLex, 0, {2}, {1}, true},
        {NegDegLex, 0, {2, 0}, {1, 1}, true},
        {Block, 1, {0, 3}, {1, 0}, true},
        {Block, 1, {1, 2}, {1, 1}, true},
        {static_cast<MonomialOrderKind>(9), 0, {0, 5}, {1, 0}, true},
        {static_cast<MonomialOrderKind>(-1), 0, {0, 5}, {1, 0}, true},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " a " << c.a[0]);
        MonomialOrder o{c.kind, c.block};
        EXPECT_EQ(o.less(Monomial(c.a), Monomial(c.b)), c.a_less);
        EXPECT_FALSE(o.less(Monomial(c.b), Monomial(c.a)));
    }
    for (int k = 0; k <= 5; ++k) {
        EXPECT_FALSE(MonomialOrder::less(MonomialOrder{static_cast<MonomialOrderKind>(k), 0}, Monomial(), Monomial()));
    }
}

// Reference definitions, written independently of the implementation.
bool ref_less(MonomialOrderKind kind, uint32_t block, const E& a, const E& b) {
    auto deg = [](const E& e, std::size_t lo, std::size_t hi) {
        uint64_t s = 0;
        for (std::size_t j = lo; j < hi; ++j) s += e[j];
        return s;
    };
    const std::size_t n = a.size();
    switch (kind) {
        case Lex: return a < b;
        case NegLex: return b < a;
        case DegLex: return std::make_pair(deg(a, 0, n), a) < std::make_pair(deg(b, 0, n), b);
        case NegDegLex: return std::make_pair(deg(b, 0, n), b) < std::make_pair(deg(a, 0, n), a);
        case DegRevLex: {
            if (deg(a, 0, n) != deg(b, 0, n)) return deg(a, 0, n) < deg(b, 0, n);
            E ra(a.rbegin(), a.rend()), rb(b.rbegin(), b.rend());
            return rb < ra;  // the last differing exponent: greater means smaller
        }
        case Block: {
            const std::size_t m = std::min<std::size_t>(block, n);
            E a1(a.begin(), a.begin() + m), b1(b.begin(), b.begin() + m);
            if (a1 != b1) return ref_less(DegRevLex, 0, a1, b1);
            E a2(a.begin() + m, a.end()), b2(b.begin() + m, b.end());
            return ref_less(NegDegLex, 0, a2, b2);
        }
        case ProductDegRevLex: {
            const std::size_t m = std::min<std::size_t>(block, n);
            E a1(a.begin(), a.begin() + m), b1(b.begin(), b.begin() + m);
            if (a1 != b1) return ref_less(DegRevLex, 0, a1, b1);
            E a2(a.begin() + m, a.end()), b2(b.begin() + m, b.end());
            return ref_less(DegRevLex, 0, a2, b2);
        }
    }
    return false;
}

TEST(MonomialOrder, AgreesWithDefinitionsAndIsAMonomialOrderWhereGlobal) {
    std::mt19937_64 gen(11);
    std::uniform_int_distribution<uint32_t> ed(0, 3);
    for (int k = 0; k <= 6; ++k) {
        const auto kind = static_cast<MonomialOrderKind>(k);
        SCOPED_TRACE(testing::Message() << "kind " << k);
        for (int trial = 0; trial < 400; ++trial) {
            E a(4), b(4), c(4);
            for (auto* v : {&a, &b, &c}) {
                for (auto& x : *v) x = ed(gen);
            }
            const uint32_t block = trial % 5;
            MonomialOrder o{kind, block};
            const bool ab = o.less(Monomial(a), Monomial(b)), ba = o.less(Monomial(b), Monomial(a));
            ASSERT_EQ(ab, ref_less(kind, block, a, b));
            ASSERT_EQ(ab || ba, a != b);  // total on distinct exponent vectors
            // Multiplying both by the same monomial keeps the comparison.
            Monomial mc(c);
            ASSERT_EQ(o.less(Monomial(a) * mc, Monomial(b) * mc), ab);
        }
    }
    // Block with block size 0 is NegDegLex; with block size >= n it is DegRevLex.
    for (int trial = 0; trial < 200; ++trial) {
        E a(3), b(3);
        for (auto& x : a) x = ed(gen);
        for (auto& x : b) x = ed(gen);
        EXPECT_EQ(MonomialOrder::less({Block, 0}, Monomial(a), Monomial(b)),
                  MonomialOrder::less({NegDegLex, 0}, Monomial(a), Monomial(b)));
        EXPECT_EQ(MonomialOrder::less({Block, 3}, Monomial(a), Monomial(b)),
                  MonomialOrder::less({DegRevLex, 0}, Monomial(a), Monomial(b)));
    }
}

}  // namespace
}  // namespace tovalix
