// Binary expression format: writer, bounded reader, CRC-32C and the integer encoding.
#include "engine/binary_format.h"

#include <array>
#include <cstring>
#include <utility>

#include "base/deadline.h"
#include "base/error.h"
#include "base/memory_budget.h"
#include "expr/builders.h"

namespace tovalix {

namespace {

// The eight bytes every serialized expression starts with; the header is these bytes followed by
// the two version bytes 1 and 0, which is where kHeaderBytes = 10 comes from.
constexpr unsigned char kMagic[8] = {'T', 'O', 'V', 'A', 'L', 'I', 'X', 0};
constexpr std::size_t kHeaderBytes = 10;  // magic and version
constexpr std::size_t kCrcBytes = 4;

// Every reader failure ends here, so all of them carry the same "invalid binary expression: "
// prefix, and none of the callers returns after calling it.
[[noreturn]] void malformed(const char* reason) {
    throw Error(ErrorCode::kParseError, std::string("invalid binary expression: ") + reason);
}

// Builds the 256-entry lookup table once, on first use. Each entry is its index shifted right
// eight times, with the reflected polynomial XORed in whenever a 1 bit drops out. Initialising a
// function-local static is thread-safe in C++11.
const std::array<std::uint32_t, 256>& crc_table() {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0x82F63B78u : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    return table;
}

// Unsigned LEB128 puts seven bits in each byte, lowest group first, and sets the high bit on every
// byte but the last. For example, 300 gives 0xAC then 0x02. Because this is a do-while, zero still
// writes one 0x00 byte.
void write_leb128(std::string& out, std::uint64_t v) {
    do {
        unsigned char b = static_cast<unsigned char>(v & 0x7F);
        v >>= 7;
        if (v) b |= 0x80;
        out += static_cast<char>(b);
    } while (v);
}

// Reads an unsigned LEB128 of at most 10 bytes that ends before `end`.
std::uint64_t read_leb128(const unsigned char*& p, const unsigned char* end) {
    std::uint64_t v = 0;
    for (int i = 0; i < 10; ++i) {
        // The bound is checked before each byte, so a number cut off at end raises an error
        // instead of reading past the buffer.
        if (p >= end) malformed("truncated number");
        const unsigned char b = *p++;
        // The tenth byte lands at shift 63, so only its lowest bit fits in 64 bits. Any other bit,
        // the continuation bit included, would overflow.
        if (i == 9 && (b & 0xFE)) malformed("number too large");
        v |= static_cast<std::uint64_t>(b & 0x7F) << (7 * i);
        if (!(b & 0x80)) return v;
    }
    malformed("number too long");
}

// The number of bytes between the cursor and end. Every caller checks before it advances, so p
// never passes end and the difference is never negative.
std::size_t remaining(const unsigned char* p, const unsigned char* end) {
    return static_cast<std::size_t>(end - p);
}

// What one node of the expression written out as a tree takes at least: the
// printers, and every walk that does not remember the nodes it has seen,
// visit a shared node once per place it occurs.
constexpr std::size_t kBytesPerTreeNode = 16;

// Clamps at UINT64_MAX instead of wrapping, so a tree size that overflows still looks huge and
// fails the memory check instead of looking small.
std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
    std::uint64_t r = 0;
    return __builtin_add_overflow(a, b, &r) ? UINT64_MAX : r;
}

}  // namespace

// A table-driven reflected CRC: the register starts at all ones, each byte is folded in through
// the register's low byte, and the result is inverted. An empty input gives 0.
std::uint32_t crc32c(const void* data, std::size_t size) {
    const auto& t = crc_table();
    const unsigned char* p = static_cast<const unsigned char*>(data);
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) c = t[(c ^ p[i]) & 0xFF] ^ (c >> 8);
    return ~c;
}

void write_mpz_binary(std::string& out, const mpz_class& value) {
    const int sign = mpz_sgn(value.get_mpz_t());
    // The word count comes from the bit length rounded up to 64. For example, -5 has 3 bits, so it
    // takes one word and the header is 1*2 + 1 = 3.
    const std::size_t words = sign == 0 ? 0 : (mpz_sizeinbase(value.get_mpz_t(), 2) + 63) / 64;
    write_leb128(out, static_cast<std::uint64_t>(words) * 2 + (sign < 0 ? 1 : 0));
    if (words == 0) return;
    // The buffer starts zeroed because mpz_export writes only the significant bytes (count). The
    // rest stays as zero padding up to the whole word.
    std::string bytes(words * 8, '\0');
    std::size_t count = 0;
    // Little-endian byte order of the absolute value, padded to whole words.
    mpz_export(bytes.data(), &count, -1, 1, 0, 0, value.get_mpz_t());
    out += bytes;
}

mpz_class read_mpz_binary(const unsigned char*& cursor, const unsigned char* end) {
    // The header's low bit is the sign and the rest is the word count. With zero words the result
    // is 0 whatever the sign bit says.
    const std::uint64_t header = read_leb128(cursor, end);
    const std::uint64_t words = header / 2;
    mpz_class v;
    if (words == 0) return v;
    // Compared by division so that 8 * words cannot overflow.
    if (words > remaining(cursor, end) / 8) malformed("integer longer than the input");
    const std::size_t bytes = static_cast<std::size_t>(words) * 8;
    // The bytes are read back as a little-endian magnitude, so the writer's zero padding does not
    // change the value.
    mpz_import(v.get_mpz_t(), bytes, -1, 1, 0, 0, cursor);
    cursor += bytes;
    if (header & 1) v = -v;
    return v;
}

void collect_post_order(const Expr& e, std::vector<Expr>& nodes,
                        std::unordered_map<const ExprNode*, std::size_t>& positions) {
    // An empty root, or a node the map already holds, is skipped. So calls that share one map
    // append only the nodes they have not seen before. The explicit stack keeps deep expressions
    // off the call stack.
    if (!e || positions.count(e.get())) return;
    // Iterative post-order: (node, index of the next operand to visit).
    std::vector<std::pair<Expr, std::size_t>> stack;
    stack.emplace_back(e, 0);
    while (!stack.empty()) {
        // node and next refer into the stack itself. They must not be used after an emplace_back,
        // which may reallocate the stack; the continue right after the push is what guarantees
        // this.
        auto& [node, next] = stack.back();
        const SmallOperands& ops = node.operands();
        if (next < ops.size()) {
            const Expr& child = ops[next++];
            if (!child) (void)child.node();  // Error 100 "invalid expression"
            if (!positions.count(child.get())) stack.emplace_back(child, 0);
            continue;
        }
        if (!positions.count(node.get())) {
            // A node gets its position only once all its operands are listed. So every operand has
            // a smaller position than its parent, which is the rule the reader enforces with pos
            // >= i.
            positions.emplace(node.get(), nodes.size());
            nodes.push_back(node);
        }
        stack.pop_back();
    }
}

std::string serialize_expr_binary(const Expr& e) {
    // An empty Expr gives an empty string, which the reader rejects as too short.
    if (!e) return std::string();
    std::vector<Expr> nodes;
    std::unordered_map<const ExprNode*, std::size_t> positions;
    collect_post_order(e, nodes, positions);
    std::string out(reinterpret_cast<const char*>(kMagic), sizeof kMagic);
    out += '\x01';
    out += '\x00';
    write_leb128(out, nodes.size());
    for (const Expr& n : nodes) {
        const ExprKind kind = n.kind();
        // The tag byte is the ExprKind value. The flags byte after it says which payload follows:
        // bit 1 a numerator, bit 2 a name, bit 4 a denominator. Add, Mul and Pow carry no payload.
        out += static_cast<char>(kind);
        switch (kind) {
            case ExprKind::Integer:
                out += '\x01';
                write_mpz_binary(out, n.integer_value());
                break;
            case ExprKind::Rational: {
                out += '\x05';
                const Rational v = expr_numeric_value(n);
                write_mpz_binary(out, v.numerator());
                write_mpz_binary(out, v.denominator());
                break;
            }
            case ExprKind::Symbol:
            case ExprKind::Function:
                out += '\x02';
                write_leb128(out, n.name().size());
                out += n.name();
                break;
            case ExprKind::Add:
            case ExprKind::Mul:
            case ExprKind::Pow:
                out += '\x00';
                break;
        }
        const SmallOperands& ops = n.operands();
        write_leb128(out, ops.size());
        // Operands are written as post-order positions, so a subexpression that occurs several
        // times is written once and referred to by its index.
        for (const Expr& op : ops) write_leb128(out, positions.at(op.get()));
    }
    // The checksum covers the header and every node record. It is appended least significant byte
    // first, the order in which the reader puts it back together.
    const std::uint32_t crc = crc32c(out.data(), out.size());
    for (int i = 0; i < 4; ++i) out += static_cast<char>((crc >> (8 * i)) & 0xFF);
    return out;
}

Expr deserialize_expr_binary(Context& ctx, const std::string& bytes) {
    // The smallest possible input: the header, at least one byte for the node count, and the
    // checksum.
    if (bytes.size() < kHeaderBytes + 1 + kCrcBytes) malformed("input too short");
    const unsigned char* begin = reinterpret_cast<const unsigned char*>(bytes.data());
    if (std::memcmp(begin, kMagic, 7) != 0) malformed("bad magic");
    if (begin[8] != 1 || begin[9] != 0) malformed("unsupported version");
    // end points at the checksum, so every read below stops at the payload and can never consume
    // checksum bytes as data.
    const unsigned char* end = begin + bytes.size() - kCrcBytes;
    const std::uint32_t stored = static_cast<std::uint32_t>(end[0]) | static_cast<std::uint32_t>(end[1]) << 8 |
                                 static_cast<std::uint32_t>(end[2]) << 16 | static_cast<std::uint32_t>(end[3]) << 24;
    // The checksum is checked before anything is parsed, so corrupted input fails here and never
    // reaches a builder.
    if (crc32c(begin, bytes.size() - kCrcBytes) != stored) malformed("checksum mismatch");

    const unsigned char* p = begin + kHeaderBytes;
    const std::uint64_t count = read_leb128(p, end);
    if (count == 0) malformed("no nodes");
    // A node record takes at least three bytes (tag, flags, operand count).
    if (count > remaining(p, end) / 3) malformed("node count exceeds the input");
    std::vector<Expr> table;
    table.reserve(static_cast<std::size_t>(count));
    // The size of each node's tree (shared nodes counted at every place),
    // saturating: a few hundred bytes can describe a tree of 2^40 nodes
    // (t = sin(t) + cos(t), forty times), which no printer could write out.
    std::vector<std::uint64_t> tree_size;
    tree_size.reserve(static_cast<std::size_t>(count));
    std::vector<Expr> operands;
    for (std::uint64_t i = 0; i < count; ++i) {
        // Builders can be slow on some records, so the wall-clock limit is checked once per
        // record.
        check_wall_clock_limit();
        if (remaining(p, end) < 2) malformed("truncated node record");
        const unsigned char tag = *p++;
        const unsigned char flags = *p++;
        if (tag > 6) malformed("unknown node tag");
        if (flags & ~0x07u) malformed("unknown node flags");
        Rational value;
        if (flags & 1) {
            mpz_class num = read_mpz_binary(p, end);
            // A denominator is read only when a numerator is flagged; bit 4 on its own brings no
            // payload.
            if (flags & 4) {
                mpz_class den = read_mpz_binary(p, end);
                value = Rational(std::move(num), std::move(den));
            } else {
                value = Rational(std::move(num));
            }
        }
        std::string name;
        if (flags & 2) {
            const std::uint64_t len = read_leb128(p, end);
            if (len > remaining(p, end)) malformed("name longer than the input");
            name.assign(reinterpret_cast<const char*>(p), static_cast<std::size_t>(len));
            p += len;
        }
        const std::uint64_t k = read_leb128(p, end);
        // Each operand reference takes at least one byte.
        if (k > remaining(p, end)) malformed("operand count exceeds the input");
        operands.clear();
        operands.reserve(static_cast<std::size_t>(k));
        // The size counts this node plus each operand's tree size, so a shared operand is counted
        // at every place it occurs. For example, two references to a node of size 3 give 1 + 3 + 3
        // = 7.
        std::uint64_t size = 1;
        for (std::uint64_t j = 0; j < k; ++j) {
            const std::uint64_t pos = read_leb128(p, end);
            // Children come before their parents: only built nodes may be named.
            if (pos >= i) malformed("operand refers to a node not yet read");
            operands.push_back(table[static_cast<std::size_t>(pos)]);
            size = saturating_add(size, tree_size[static_cast<std::size_t>(pos)]);
        }
        // The memory budget is charged at 16 bytes per tree node before the node is built, so a
        // small input describing a huge tree fails here.
        require_memory(memory_product(size, kBytesPerTreeNode), "the binary expression written out as a tree");
        Expr node;
        switch (static_cast<ExprKind>(tag)) {
            case ExprKind::Integer:
                if (!value.is_integer()) malformed("integer node with a denominator");
                node = make_integer_node(ctx, value.numerator());
                break;
            case ExprKind::Rational:
                node = make_number_node(ctx, value);
                break;
            case ExprKind::Symbol:
                node = make_symbol(ctx, std::move(name));
                break;
            case ExprKind::Add:
                node = make_add(ctx, std::move(operands));
                break;
            case ExprKind::Mul:
                node = make_mul(ctx, std::move(operands));
                break;
            case ExprKind::Pow:
                if (operands.size() != 2) malformed("power node without two operands");
                node = make_pow(ctx, std::move(operands[0]), std::move(operands[1]));
                break;
            case ExprKind::Function:
                node = make_function_call(ctx, std::move(name), std::move(operands));
                break;
        }
        table.push_back(std::move(node));
        tree_size.push_back(size);
    }
    // The root is the last record in post-order. The count > 0 check guarantees the table is not
    // empty.
    return table.back();
}

}  // namespace tovalix
