// Expression nodes and handles: ExprKind, ExprNode, Expr, structural hash, equality and order.
#pragma once

#include <gmpxx.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "base/rational.h"
#include "base/source_span.h"

namespace tovalix {

// The seven node kinds; the values are part of the binary format and the hash.
enum class ExprKind : std::uint8_t {
    Integer = 0,
    Rational = 1,
    Symbol = 2,
    Add = 3,
    Mul = 4,
    Pow = 5,
    Function = 6,
};

// Kind class used for hashing and ordering: numbers, symbols, powers,
// products, sums, function calls; 7 for a byte outside 0..6.
std::uint32_t expr_kind_class(ExprKind kind) noexcept;

// "Integer", "Rational", ..., "Function"; "Unknown" for any other byte.
const char* expr_kind_name(ExprKind kind) noexcept;

struct ExprNode;
class Expr;
class SmallOperands;

// ---------------------------------------------------------------------------
// Node header: the 64 bytes in front of every interned node in its arena slot.

inline constexpr std::uint16_t kNodeMagic = 0xACDC;
inline constexpr std::uint16_t kNodeGuardWord = 0xBDDC;
inline constexpr std::size_t kNodeHeaderBytes = 64;
inline constexpr std::size_t kArenaSlotBytes = 192;

using NodeReleaseFn = void (*)(ExprNode* node, void* arg);

struct NodeHeader {
    std::uint16_t magic;
    std::uint16_t guard_offset;
    std::atomic<std::int32_t> use_count;
    std::atomic<std::int32_t> storage_count;
    std::int32_t sequence;
    // Set for the Context's constant nodes, which live as long as their
    // manager: handles to them skip reference counting, so that threads
    // sharing 0, 1, -1 or x do not contend for one counter.
    std::atomic<std::uint8_t> pinned;
    NodeReleaseFn release;
    void* release_arg;
};
static_assert(sizeof(NodeHeader) <= kNodeHeaderBytes);

inline NodeHeader* node_header(const ExprNode* node) noexcept {
    return reinterpret_cast<NodeHeader*>(
        reinterpret_cast<char*>(const_cast<ExprNode*>(node)) - kNodeHeaderBytes);
}

// Ends the process: a node without the magic word means corrupted memory.
[[noreturn]] void expr_corrupted_node() noexcept;

inline void expr_check_magic(const ExprNode* node) noexcept {
    if (node_header(node)->magic != kNodeMagic) expr_corrupted_node();
}

// ---------------------------------------------------------------------------
// Expr: reference-counted handle to an interned node (or empty).

class Expr {
public:
    Expr() noexcept = default;
    Expr(const Expr& other) noexcept : node_(other.node_) { retain(node_); }
    Expr(Expr&& other) noexcept : node_(other.node_) { other.node_ = nullptr; }
    Expr& operator=(const Expr& other) noexcept {
        if (node_ != other.node_) {
            retain(other.node_);
            ExprNode* old = node_;
            node_ = other.node_;
            release(old);
        }
        return *this;
    }
    Expr& operator=(Expr&& other) noexcept {
        if (this != &other) {
            ExprNode* old = node_;
            node_ = other.node_;
            other.node_ = nullptr;
            release(old);
        }
        return *this;
    }
    ~Expr() { release(node_); }

    // A handle that takes over one existing reference (no increment).
    static Expr adopt(ExprNode* node) noexcept {
        Expr e;
        e.node_ = node;
        return e;
    }
    // A new handle to a node (increments the use count).
    static Expr share(ExprNode* node) noexcept {
        retain(node);
        return adopt(node);
    }
    // Adds `count` references to a node in one step, for as many handles
    // made by adopt: one atomic increment where share would make `count`.
    static void add_references(ExprNode* node, std::int32_t count) noexcept {
        if (node && count > 0) {
            NodeHeader* h = node_header(node);
            if (!h->pinned.load(std::memory_order_relaxed)) h->use_count.fetch_add(count, std::memory_order_relaxed);
        }
    }
    // Gives up the reference without releasing it.
    ExprNode* detach() noexcept {
        ExprNode* n = node_;
        node_ = nullptr;
        return n;
    }

    explicit operator bool() const noexcept { return node_ != nullptr; }
    ExprNode* get() const noexcept { return node_; }

    // Error 100 "invalid expression" for an empty handle.
    const ExprNode& node() const;
    // 0 for an empty handle.
    std::uint64_t hash() const noexcept;
    // Error 100 "invalid expression" for an empty handle.
    ExprKind kind() const;

    bool is_number() const noexcept;    // Integer or Rational
    bool is_integer() const noexcept;   // Integer
    bool is_rational() const noexcept;  // Rational (a non-integral number)
    bool is_symbol() const noexcept;
    bool is_add() const noexcept { return is_kind(ExprKind::Add); }
    bool is_mul() const noexcept { return is_kind(ExprKind::Mul); }
    bool is_pow() const noexcept { return is_kind(ExprKind::Pow); }
    bool is_function() const noexcept { return is_kind(ExprKind::Function); }
    bool is_kind(ExprKind k) const noexcept;

    // Name of a Symbol or Function; Error 100 for an empty handle,
    // Error 200 "expression has no name" for other kinds.
    const std::string& name() const;
    // Value of an Integer; Error 100 for an empty handle,
    // Error 200 "expression is not integer" for other kinds.
    const mpz_class& integer_value() const;
    // Operands in stored order; Error 100 for an empty handle.
    const SmallOperands& operands() const;

    // Shorthands over operands(): count and i-th operand (unchecked index).
    std::size_t operand_count() const;
    const Expr& operand(std::size_t i) const;

    friend bool operator==(const Expr& a, const Expr& b);
    friend bool operator!=(const Expr& a, const Expr& b) { return !(a == b); }

private:
    static void retain(ExprNode* node) noexcept {
        if (node) {
            NodeHeader* h = node_header(node);
            if (!h->pinned.load(std::memory_order_relaxed)) h->use_count.fetch_add(1, std::memory_order_relaxed);
        }
    }
    static void release(ExprNode* node) noexcept {
        if (node) release_slow(node);
    }
    static void release_slow(ExprNode* node) noexcept;

    ExprNode* node_ = nullptr;
};
static_assert(sizeof(Expr) == sizeof(void*));

// ---------------------------------------------------------------------------
// SmallOperands: up to five operands inline (a term of a polynomial in four
// variables with its coefficient), more in one heap block.

class SmallOperands {
public:
    SmallOperands() noexcept = default;
    explicit SmallOperands(std::vector<Expr>&& operands);
    SmallOperands(Expr&& first, Expr&& second);
    SmallOperands(SmallOperands&& other) noexcept : count_(other.count_), heap_(other.heap_) {
        take_inline(other);
    }
    SmallOperands& operator=(SmallOperands&& other) noexcept {
        if (this != &other) {
            clear();
            count_ = other.count_;
            heap_ = other.heap_;
            take_inline(other);
        }
        return *this;
    }
    SmallOperands(const SmallOperands&) = delete;
    SmallOperands& operator=(const SmallOperands&) = delete;
    ~SmallOperands();

    std::size_t size() const noexcept { return static_cast<std::size_t>(count_); }
    bool empty() const noexcept { return count_ == 0; }
    const Expr* begin() const noexcept { return heap_ ? heap_ : inline_; }
    const Expr* end() const noexcept { return begin() + count_; }
    const Expr& operator[](std::size_t i) const noexcept { return begin()[i]; }
    const Expr& front() const noexcept { return begin()[0]; }
    const Expr& back() const noexcept { return begin()[count_ - 1]; }
    std::vector<Expr> to_vector() const { return std::vector<Expr>(begin(), end()); }

    // Releases every operand; the list becomes empty.
    void clear() noexcept;
    // Replaces the operands with the n handles from first on, moved in.
    void assign(Expr* first, std::size_t n) {
        clear();
        move_in(first, n);
    }
    // Moves the operands out into a vector (the list becomes empty).
    std::vector<Expr> take();
    // Gives up operand i's reference without releasing it (used by the
    // non-recursive release of dead nodes).
    ExprNode* detach_at(std::size_t i) noexcept {
        return (heap_ ? heap_ : inline_)[i].detach();
    }

private:
    static constexpr std::size_t kInline = 5;
    void move_in(Expr* first, std::size_t n);
    // Takes over other's inline handles (this list's are empty) and leaves
    // other empty; count_ and heap_ are already copied.
    void take_inline(SmallOperands& other) noexcept {
        if (!heap_)
            for (std::size_t i = 0; i < kInline; ++i) inline_[i] = Expr::adopt(other.inline_[i].detach());
        other.heap_ = nullptr;
        other.count_ = 0;
    }

    std::uint64_t count_ = 0;
    Expr inline_[kInline];
    Expr* heap_ = nullptr;  // count_ handles when more than kInline
};

// ---------------------------------------------------------------------------
// Node payload: one integer, a numerator/denominator pair, or a name.

enum class PayloadTag : std::uint8_t { None = 0, Integer = 1, Rational = 2, Name = 3 };

class NodePayload {
public:
    NodePayload() noexcept = default;
    NodePayload(NodePayload&& other) noexcept;
    NodePayload& operator=(NodePayload&& other) noexcept;
    NodePayload(const NodePayload&) = delete;
    NodePayload& operator=(const NodePayload&) = delete;
    ~NodePayload() { reset(); }

    PayloadTag tag() const noexcept { return tag_; }
    void set_integer(const mpz_class& value);
    void set_integer(mpz_class&& value);
    void set_rational(const mpz_class& numerator, const mpz_class& denominator);
    void set_name(std::string&& name);
    void reset() noexcept;

    // Unchecked accessors; the tag must match.
    const mpz_class& integer() const noexcept { return *ptr<mpz_class>(0); }
    const mpz_class& numerator() const noexcept { return *ptr<mpz_class>(0); }
    const mpz_class& denominator() const noexcept { return *ptr<mpz_class>(1); }
    const std::string& name() const noexcept { return *ptr<std::string>(0); }

private:
    template <class T>
    const T* ptr(std::size_t i) const noexcept {
        return std::launder(reinterpret_cast<const T*>(storage_) + i);
    }
    template <class T>
    T* ptr(std::size_t i) noexcept {
        return std::launder(reinterpret_cast<T*>(storage_) + i);
    }

    PayloadTag tag_ = PayloadTag::None;
    alignas(alignof(mpz_class) > alignof(std::string) ? alignof(mpz_class) : alignof(std::string)) unsigned char storage_[32];
};
static_assert(sizeof(std::string) <= 32 && 2 * sizeof(mpz_class) <= 32);

// ---------------------------------------------------------------------------
// ExprNode: the body of a node. Builders fill kind, payload, operands and
// span; intern_node completes hash, sort_key, flags, size and depth.

inline constexpr std::uint8_t kNodeFlagNumber = 1;
inline constexpr std::uint8_t kNodeFlagInteger = 2;
inline constexpr std::uint32_t kNodeSizeMask = (1u << 20) - 1;

struct ExprNode {
    std::uint64_t hash = 0;
    std::uint32_t sort_key = 0;
    ExprKind kind = ExprKind::Integer;
    std::uint8_t flags = 0;
    std::uint16_t span_begin = 0;
    std::uint16_t span_end = 0;
    std::uint32_t size = 0;   // tree size counted with repetition, modulo 2^20
    std::uint32_t depth = 0;  // height of the tree, 1 for a leaf
    NodePayload payload;
    SmallOperands operands;

    ExprNode() = default;
    ExprNode(ExprNode&&) noexcept = default;
    ExprNode& operator=(ExprNode&&) noexcept = default;

    // Records begin and end of a span, each limited to 65535.
    void set_span(const SourceSpan& span) noexcept;
};
static_assert(sizeof(ExprNode) <= kArenaSlotBytes - kNodeHeaderBytes);

// Sets a candidate's size, depth and structural hash from its kind, payload
// and operands (the hash bit-exact, see the definitions in expr.cpp).
void expr_set_size_depth_hash(ExprNode& node);

// Sort key: (kind class << 24) | (hash & 0xFFFFFF).
std::uint32_t expr_sort_key(ExprKind kind, std::uint64_t hash) noexcept;

// Structural equality of two nodes whose hashes the caller found equal.
bool node_equal(const ExprNode& a, const ExprNode& b);

// Strict total order on expressions: sort key, then values and names,
// hash, creation order, operands. Error 100 when an empty handle must be read.
bool expr_less(const Expr& a, const Expr& b);

// The comparator of the canonical builders: sort keys first, expr_less on ties.
bool expr_sort_less(const Expr& a, const Expr& b);

// Exact value of an Integer or Rational node; Error 100 for an empty handle,
// Error 200 "expression is not numeric" for other kinds.
Rational expr_numeric_value(const Expr& e);

// e is an Integer or Rational node whose value is v (false for an empty handle).
bool is_number_equal(const Expr& e, const Rational& v);

// e is a number node of value 0 (false for an empty handle).
bool is_zero_number(const Expr& e);

// e is u^-1 for some u.
bool is_reciprocal(const Expr& e);

// e is a call of `name` with exactly `arity` operands.
bool is_call(const Expr& e, std::string_view name, std::size_t arity = 1);

// Function objects for ordered and hashed containers keyed by Expr.
struct ExprLess {
    bool operator()(const Expr& a, const Expr& b) const { return expr_less(a, b); }
};
struct ExprHasher {
    std::size_t operator()(const Expr& e) const noexcept { return static_cast<std::size_t>(e.hash()); }
};

// ---------------------------------------------------------------------------
// Inline accessors.

inline std::uint64_t Expr::hash() const noexcept {
    if (!node_) return 0;
    expr_check_magic(node_);
    return node_->hash;
}
inline bool Expr::is_number() const noexcept {
    if (!node_) return false;
    expr_check_magic(node_);
    return node_->flags & kNodeFlagNumber;
}
inline bool Expr::is_integer() const noexcept {
    if (!node_) return false;
    expr_check_magic(node_);
    return node_->flags & kNodeFlagInteger;
}
inline bool Expr::is_rational() const noexcept { return is_kind(ExprKind::Rational); }
inline bool Expr::is_symbol() const noexcept { return is_kind(ExprKind::Symbol); }
inline bool Expr::is_kind(ExprKind k) const noexcept {
    if (!node_) return false;
    expr_check_magic(node_);
    return node_->kind == k;
}
inline std::size_t Expr::operand_count() const { return operands().size(); }
inline const Expr& Expr::operand(std::size_t i) const { return operands()[i]; }

}  // namespace tovalix

template <>
struct std::hash<tovalix::Expr> {
    std::size_t operator()(const tovalix::Expr& e) const noexcept { return static_cast<std::size_t>(e.hash()); }
};
