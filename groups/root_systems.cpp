// Lie types, Cartan matrices, Weyl group orders and root systems.
#include "groups/root_systems.h"

#include <cctype>
#include <unordered_set>

#include "base/error.h"

namespace tovalix {

namespace {

// Reads the letter and the rank; `too_large` is set (and nothing returned)
// for a rank above kMaxLieRank of a type A to D.
std::optional<LieType> read_type(const std::string& text, bool& too_large) {
    too_large = false;
    if (text.empty()) return std::nullopt;
    // The letter is upper-cased through unsigned char so that any byte, including negative chars,
    // is a valid argument to std::toupper; "e8" and "E8" read alike.
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    // F and G ignore whatever follows the letter, so "F", "f4" and "F7" all give F4.
    if (letter == 'F') return LieType{'F', 4};
    if (letter == 'G') return LieType{'G', 2};
    // F and G were handled above, so only A to E go on to the rank.
    if (letter < 'A' || letter > 'E') return std::nullopt;
    // The digits are read with saturation: a rank beyond the bound is only
    // ever compared with it, so the exact value past it does not matter.
    std::uint64_t rank = 0;
    // The digit run starts at index 1 and stops at the first non-digit, so "A12x" reads rank 12
    // and "B" reads rank 0, which the minimum check below rejects.
    for (std::size_t i = 1; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
        rank = std::min<std::uint64_t>(rank * 10 + static_cast<unsigned>(text[i] - '0'), std::uint64_t{1} << 40);
    // The least rank per letter is A 1, D 4, E 6, and 2 for B and C, so "D3" and "E5" give
    // nothing.
    const std::uint64_t least = letter == 'A' ? 1 : letter == 'D' ? 4 : letter == 'E' ? 6 : 2;
    if (rank < least) return std::nullopt;
    if (letter == 'E') {
        // E above 8 is an unknown type rather than a too-large one, so "E9" never sets too_large
        // and never throws.
        if (rank > 8) return std::nullopt;
    } else if (rank > kMaxLieRank) {
        // Only A to D can set the flag, and only after passing the minimum, so "A0" is plain
        // unknown while "A1001" is too large.
        too_large = true;
        return std::nullopt;
    }
    // The rank here is at most kMaxLieRank, or 8 for E, so the narrowing cast keeps its value.
    return LieType{letter, static_cast<std::uint32_t>(rank)};
}

// Drops the too-large flag, so the string overloads below treat an oversized rank like an unknown
// type and never throw.
std::optional<LieType> read_type_quietly(const std::string& text) {
    bool too_large = false;
    return read_type(text, too_large);
}

mpz_class factorial(std::uint32_t n) {
    mpz_class r;
    mpz_fac_ui(r.get_mpz_t(), n);
    return r;
}

struct RootHash {
    std::size_t operator()(const Root& r) const noexcept {
        std::size_t h = 1469598103934665603ull;
        // Each coefficient, negatives taken as their 32-bit pattern, is xored in and then
        // multiplied, so the hash depends on coefficient order.
        for (std::int32_t c : r) h = (h ^ static_cast<std::uint32_t>(c)) * 1099511628211ull;
        return h;
    }
};

// Decides by the sign of the first non-zero coefficient, since a root's coefficients in the
// simple-root basis share one sign; the zero vector counts as not positive.
bool is_positive(const Root& r) {
    for (std::int32_t c : r)
        if (c != 0) return c > 0;
    return false;
}

// The closure of the simple roots under the simple reflections, breadth first.
std::vector<Root> root_closure(const CartanMatrix& a) {
    const std::size_t n = a.size();
    // The nonzero entries of each column: <v, a_k^vee> = sum_m v[m] A[m][k].
    std::vector<std::vector<std::pair<std::size_t, std::int32_t>>> column(n);
    // Keeping only the non-zero entries of each column lets each pairing below touch just the
    // neighbours of node k in the diagram.
    for (std::size_t m = 0; m < n; ++m)
        for (std::size_t k = 0; k < n; ++k)
            if (a[m][k] != 0) column[k].emplace_back(m, a[m][k]);
    std::vector<Root> roots;
    std::unordered_set<Root, RootHash> seen;
    // The unit vectors are the simple roots, so the list starts with them in index order and the
    // set holds them before any reflection.
    for (std::size_t i = 0; i < n; ++i) {
        Root e(n, 0);
        e[i] = 1;
        roots.push_back(e);
        seen.insert(std::move(e));
    }
    // [begin, end) is the frontier found by the previous pass; a pass that adds no root leaves
    // begin == end and stops the loop.
    std::size_t begin = 0, end = roots.size();
    while (begin < end) {
        for (std::size_t r = begin; r < end; ++r) {
            for (std::size_t k = 0; k < n; ++k) {
                std::int64_t pairing = 0;
                // Accumulated in 64 bits so the product of a coefficient and a matrix entry cannot
                // overflow the 32-bit root entries.
                for (const auto& [m, entry] : column[k]) pairing += std::int64_t{roots[r][m]} * entry;
                if (pairing == 0) continue;  // the reflection fixes the root
                Root w = roots[r];
                // s_k(v) = v - <v, a_k^vee> a_k changes only coordinate k; in G2, (1,0) with k = 1
                // has pairing 1·(-3) = -3 and becomes (1,3), and with k = 0 pairing 2 gives
                // (-1,0).
                w[k] = static_cast<std::int32_t>(w[k] - pairing);
                // A root not seen before is appended past end, so the next pass reflects it; a
                // repeat is dropped.
                if (seen.insert(w).second) roots.push_back(std::move(w));
            }
        }
        begin = end;
        end = roots.size();
    }
    return roots;
}

}  // namespace

std::optional<LieType> read_lie_type(const std::string& text) {
    bool too_large = false;
    std::optional<LieType> type = read_type(text, too_large);
    if (too_large) {
        // The digits are counted from index 1 again so the message shows the rank as typed, not
        // the saturated value: "A1001x" reports rank 1001.
        std::size_t digits = 1;
        while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits]))) ++digits;
        throw Error(ErrorCode::kResourceLimit, "rank " + text.substr(1, digits - 1) +
                                                   " is above the largest supported rank " +
                                                   std::to_string(kMaxLieRank));
    }
    return type;
}

std::string lie_type_name(const LieType& type) { return std::string(1, type.letter) + std::to_string(type.rank); }

CartanMatrix cartan_matrix(const LieType& type) {
    const std::size_t n = type.rank;
    CartanMatrix a(n, std::vector<std::int32_t>(n, 0));
    for (std::size_t i = 0; i < n; ++i) a[i][i] = 2;
    // Simply laced edges are symmetric; the double and triple bonds below then overwrite one side.
    auto join = [&](std::size_t i, std::size_t j) { a[i][j] = a[j][i] = -1; };
    switch (type.letter) {
    case 'A':
    case 'B':
    case 'C':
        // B2 becomes {{2,-2},{-1,2}} and C2 {{2,-1},{-2,2}}; the branches below need the minimum
        // ranks read_type enforces.
        for (std::size_t i = 0; i + 1 < n; ++i) join(i, i + 1);
        if (type.letter == 'B') a[n - 2][n - 1] = -2;
        if (type.letter == 'C') a[n - 1][n - 2] = -2;
        break;
    case 'D':
        for (std::size_t i = 0; i + 2 < n; ++i) join(i, i + 1);
        // For D4 this joins 0-1, 1-2 and then 1-3, giving node 1 three neighbours.
        join(n - 3, n - 1);
        break;
    case 'E':
        for (std::size_t i = 0; i + 2 < n; ++i) join(i, i + 1);
        // For E6 the chain is 0-1-2-3-4 and node 5 hangs off node 2.
        join(2, n - 1);
        break;
    case 'F':
        a = {{2, -1, 0, 0}, {-1, 2, -2, 0}, {0, -1, 2, -1}, {0, 0, -1, 2}};
        break;
    case 'G':
        a = {{2, -3}, {-1, 2}};
        break;
    default:
        return {};
    }
    return a;
}

// Goes through the quiet reader, so an oversized rank yields the empty matrix instead of throwing.
CartanMatrix cartan_matrix(const std::string& type) {
    const std::optional<LieType> t = read_type_quietly(type);
    return t ? cartan_matrix(*t) : CartanMatrix{};
}

std::vector<std::int64_t> simple_root_lengths(const LieType& type) {
    // Defaults to 2 for every node, which already covers A, D and E.
    std::vector<std::int64_t> d(type.rank, 2);
    switch (type.letter) {
    case 'B':
        d.back() = 1;
        break;
    case 'C':
        std::fill(d.begin(), d.end(), 1);
        d.back() = 2;
        break;
    case 'F':
        d = {2, 2, 1, 1};
        break;
    case 'G':
        d = {6, 2};
        break;
    default:
        break;
    }
    return d;
}

mpz_class weyl_group_order(const LieType& type) {
    const std::uint32_t n = type.rank;
    switch (type.letter) {
    case 'A':
        return factorial(n + 1);
    case 'B':
    case 'C':
        // The shift multiplies by 2^n: B3 gives 3! << 3 = 48.
        return factorial(n) << n;
    case 'D':
        // D4 gives 4! << 3 = 192.
        return factorial(n) << (n - 1);
    case 'E':
        return n == 6 ? mpz_class(51840) : n == 7 ? mpz_class(2903040) : mpz_class(696729600);
    case 'F':
        return 1152;
    default:
        return 12;
    }
}

mpz_class weyl_group_order(const std::string& type) {
    const std::optional<LieType> t = read_type_quietly(type);
    // -1 is the not-a-type marker, since no group order is negative.
    return t ? weyl_group_order(*t) : mpz_class(-1);
}

std::size_t lie_root_count(const LieType& type) {
    const std::size_t n = type.rank;
    switch (type.letter) {
    case 'A':
        // A2 gives 2·3 = 6 and D4 gives 2·4·3 = 24, matching the length of root_closure's list.
        return n * (n + 1);
    case 'B':
    case 'C':
        return 2 * n * n;
    case 'D':
        return 2 * n * (n - 1);
    case 'E':
        return n == 6 ? 72 : n == 7 ? 126 : 240;
    case 'F':
        return 48;
    default:
        return 12;
    }
}

std::size_t lie_root_count(const std::string& type) {
    const std::optional<LieType> t = read_type_quietly(type);
    return t ? lie_root_count(*t) : 0;
}

LieRootSystemResult lie_root_system(const std::string& type) {
    LieRootSystemResult result;
    const std::optional<LieType> t = read_type_quietly(type);
    if (!t) {
        bool too_large = false;
        // Re-reads with the flag only to word the message; the quiet read above cannot distinguish
        // unknown from oversized.
        read_type(type, too_large);
        result.text = too_large ? "root system " + type + ": too large to list" : "unknown Lie type";
        return result;
    }
    // Ranks between kMaxLieRootRank and kMaxLieRank read fine but are refused here before any
    // closure is built.
    if (t->rank > kMaxLieRootRank) {
        result.text = "root system " + type + ": too large to list";
        return result;
    }
    result.roots = root_closure(cartan_matrix(*t));
    // The caller's text is echoed as given, so "a3" stays "a3" rather than the normalised name.
    result.text = "root system " + type + ": " + std::to_string(result.roots.size()) + " roots";
    return result;
}

std::vector<Root> positive_roots(const LieType& type) {
    if (type.rank > kMaxLieRootRank)
        throw Error(ErrorCode::kResourceLimit, "the roots of " + lie_type_name(type) + " are too many to list (rank above " +
                                                   std::to_string(kMaxLieRootRank) + ")");
    std::vector<Root> all = root_closure(cartan_matrix(type));
    std::vector<Root> positive;
    for (Root& r : all)
        if (is_positive(r)) positive.push_back(std::move(r));
    return positive;
}

}  // namespace tovalix
