// Expression nodes and handles: release, payload, operands, structural hash, equality and order.
#include "expr/expr.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <numeric>
#include <new>
#include <vector>

#include "base/error.h"
#include "base/hash_mix.h"
#include "expr/node_arena.h"

namespace tovalix {

namespace {

// Seeds and multipliers of the byte hash and of the Add/Mul combine. Every node hash depends on
// them, and expr_sort_key and expr_less order nodes by hash bits, so changing any one changes the
// order terms are sorted in.
constexpr std::uint64_t kGolden = 0x9E3779B97F4A7C15ull;
constexpr std::uint64_t kStateSeed = 0x2D358DCCAA6C78A5ull;
constexpr std::uint64_t kStateMul = 0x8BB84B93962EACC9ull;
constexpr std::uint64_t kFinalMul1 = 0x51DCD2953D9B48F5ull;
constexpr std::uint64_t kFinalMul2 = 0xC4CEB9FE1A85EC53ull;

[[noreturn]] void throw_invalid_expression() { throw Error(ErrorCode::kInvalidArgument, "invalid expression"); }

}  // namespace

// ---------------------------------------------------------------------------
// Kinds

std::uint32_t expr_kind_class(ExprKind kind) noexcept {
    // Ranks kinds for ordering: Integer 0, Rational 1, Symbol 2, Pow 3, Mul 4, Add 5, Function 6,
    // and 7 for a value outside the enum. expr_sort_key puts this rank in the top byte, so it
    // decides the order before any hash bits do.
    switch (kind) {
        case ExprKind::Integer: return 0;
        case ExprKind::Rational: return 1;
        case ExprKind::Symbol: return 2;
        case ExprKind::Add: return 5;
        case ExprKind::Mul: return 4;
        case ExprKind::Pow: return 3;
        case ExprKind::Function: return 6;
    }
    return 7;
}

const char* expr_kind_name(ExprKind kind) noexcept {
    switch (kind) {
        case ExprKind::Integer: return "Integer";
        case ExprKind::Rational: return "Rational";
        case ExprKind::Symbol: return "Symbol";
        case ExprKind::Add: return "Add";
        case ExprKind::Mul: return "Mul";
        case ExprKind::Pow: return "Pow";
        case ExprKind::Function: return "Function";
    }
    return "Unknown";
}

void expr_corrupted_node() noexcept {
    // Reports and aborts; being noexcept, the function cannot signal by exception.
    std::fputs("tovalix: corrupted expression node (bad magic word)\n", stderr);
    std::abort();
}

// ---------------------------------------------------------------------------
// Release. A node whose last reference goes releases its operands; those that
// die in turn are chained through their (no longer needed) hash field, so the
// release of a deep tree needs no recursion.

void Expr::release_slow(ExprNode* node) noexcept {
    NodeHeader* h = node_header(node);
    // A pinned node, or one whose header lacks the magic word, is left alone: its count is not
    // touched.
    if (h->magic != kNodeMagic || h->pinned.load(std::memory_order_relaxed)) return;
    // Read before giving up the reference: afterwards a collection may free
    // the node at any moment.
    const std::uint64_t hash = node->hash;
    const NodeReleaseFn release_fn = h->release;
    void* const release_arg = h->release_arg;
    // fetch_sub returns the count before the drop, so 1 means this handle was the last reference
    // and the node dies now.
    const std::int32_t before = h->use_count.fetch_sub(1, std::memory_order_acq_rel);
    if (before != 1) {
        // Down to the table's own reference: tell the arena a collection
        // would now free this node.
        if (before == 2 && release_fn == &NodeArena::release)
            static_cast<NodeArena*>(release_arg)->note_unreferenced(hash);
        return;
    }

    // From here on hash serves as the link to the next dying node; 0 marks the bottom of that
    // stack, so the loop ends once it pops a node whose link is 0.
    node->hash = 0;
    ExprNode* pending = node;
    while (pending) {
        ExprNode* n = pending;
        // The next node is popped before n's operands are scanned, since they may push more nodes
        // on top.
        pending = reinterpret_cast<ExprNode*>(static_cast<std::uintptr_t>(n->hash));
        const std::size_t count = n->operands.size();
        for (std::size_t i = 0; i < count; ++i) {
            ExprNode* op = n->operands.detach_at(i);
            if (!op) continue;
            NodeHeader* oh = node_header(op);
            if (oh->magic != kNodeMagic || oh->pinned.load(std::memory_order_relaxed)) continue;
            // An operand this drop brings to zero is pushed on the chain instead of released by
            // recursion, so freeing a tree of any depth takes a constant amount of call stack.
            if (oh->use_count.fetch_sub(1, std::memory_order_acq_rel) == 1) {
                op->hash = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(pending));
                pending = op;
            }
        }
        // The node is destroyed in place. Its storage goes back through the header's release
        // callback only when storage_count reaches zero, so storage that still has other counts is
        // returned by the last of them.
        n->operands.clear();
        n->payload.reset();
        n->~ExprNode();
        NodeHeader* nh = node_header(n);
        if (nh->storage_count.fetch_sub(1, std::memory_order_acq_rel) == 1 && nh->release) {
            nh->release(n, nh->release_arg);
        }
    }
}

// ---------------------------------------------------------------------------
// Accessors

const ExprNode& Expr::node() const {
    // Each accessor throws kInvalidArgument "invalid expression" on an empty handle; all but
    // node() then check the magic word before reading.
    if (!node_) throw_invalid_expression();
    return *node_;
}

ExprKind Expr::kind() const {
    if (!node_) throw_invalid_expression();
    expr_check_magic(node_);
    return node_->kind;
}

const std::string& Expr::name() const {
    if (!node_) throw_invalid_expression();
    expr_check_magic(node_);
    // Only Symbol and Function nodes carry a name; any other kind throws kDomainError.
    if (node_->kind != ExprKind::Symbol && node_->kind != ExprKind::Function)
        throw Error(ErrorCode::kDomainError, "expression has no name");
    return node_->payload.name();
}

const mpz_class& Expr::integer_value() const {
    if (!node_) throw_invalid_expression();
    expr_check_magic(node_);
    if (node_->kind != ExprKind::Integer) throw Error(ErrorCode::kDomainError, "expression is not integer");
    return node_->payload.integer();
}

const SmallOperands& Expr::operands() const {
    if (!node_) throw_invalid_expression();
    expr_check_magic(node_);
    return node_->operands;
}

// ---------------------------------------------------------------------------
// SmallOperands

void SmallOperands::move_in(Expr* first, std::size_t n) {
    // Up to kInline handles live in the inline array; more go to a raw heap block whose elements
    // are built with placement new. Expects an empty object, with count_ 0 and no heap block.
    if (n <= kInline) {
        for (std::size_t i = 0; i < n; ++i) inline_[i] = std::move(first[i]);
    } else {
        heap_ = static_cast<Expr*>(::operator new(n * sizeof(Expr)));
        for (std::size_t i = 0; i < n; ++i) new (heap_ + i) Expr(std::move(first[i]));
    }
    count_ = n;
}

SmallOperands::SmallOperands(std::vector<Expr>&& operands) {
    move_in(operands.data(), operands.size());
    // Leaves the caller's vector empty instead of holding moved-from handles.
    operands.clear();
}

SmallOperands::SmallOperands(Expr&& first, Expr&& second) : count_(2) {
    // Indexes inline_[1], so kInline must be at least 2.
    inline_[0] = std::move(first);
    inline_[1] = std::move(second);
}

SmallOperands::~SmallOperands() { clear(); }

void SmallOperands::clear() noexcept {
    // Heap elements were placement-constructed, so each is destroyed by hand before the block is
    // freed; inline slots stay constructed and are only emptied. Either way count_ ends at 0, so a
    // later clear, as the destructor runs after take, does nothing more.
    if (heap_) {
        for (std::size_t i = 0; i < count_; ++i) heap_[i].~Expr();
        ::operator delete(heap_);
        heap_ = nullptr;
    } else {
        for (std::size_t i = 0; i < count_; ++i) inline_[i] = Expr();
    }
    count_ = 0;
}

std::vector<Expr> SmallOperands::take() {
    std::vector<Expr> out;
    out.reserve(count_);
    Expr* ops = heap_ ? heap_ : inline_;
    // Handles move out in operand order, and the object is left empty.
    for (std::size_t i = 0; i < count_; ++i) out.push_back(std::move(ops[i]));
    clear();
    return out;
}

// ---------------------------------------------------------------------------
// NodePayload

NodePayload::NodePayload(NodePayload&& other) noexcept { *this = std::move(other); }

NodePayload& NodePayload::operator=(NodePayload&& other) noexcept {
    // Self-move does nothing; otherwise the old contents are destroyed first. A Rational keeps
    // numerator and denominator side by side in storage_, numerator first. other is reset at the
    // end, so it always leaves as None.
    if (this == &other) return *this;
    reset();
    switch (other.tag_) {
        case PayloadTag::None: break;
        case PayloadTag::Integer:
            new (storage_) mpz_class(std::move(*other.ptr<mpz_class>(0)));
            break;
        case PayloadTag::Rational:
            new (storage_) mpz_class(std::move(*other.ptr<mpz_class>(0)));
            new (storage_ + sizeof(mpz_class)) mpz_class(std::move(*other.ptr<mpz_class>(1)));
            break;
        case PayloadTag::Name:
            new (storage_) std::string(std::move(*other.ptr<std::string>(0)));
            break;
    }
    tag_ = other.tag_;
    other.reset();
    return *this;
}

void NodePayload::set_integer(const mpz_class& value) {
    reset();
    new (storage_) mpz_class(value);
    tag_ = PayloadTag::Integer;
}

void NodePayload::set_integer(mpz_class&& value) {
    reset();
    new (storage_) mpz_class(std::move(value));
    tag_ = PayloadTag::Integer;
}

void NodePayload::set_rational(const mpz_class& numerator, const mpz_class& denominator) {
    reset();
    new (storage_) mpz_class(numerator);
    // If copying the denominator throws, the numerator already built is destroyed; reset has left
    // the tag at None, so no half-built Rational remains.
    try {
        new (storage_ + sizeof(mpz_class)) mpz_class(denominator);
    } catch (...) {
        ptr<mpz_class>(0)->~mpz_class();
        throw;
    }
    tag_ = PayloadTag::Rational;
}

void NodePayload::set_name(std::string&& name) {
    reset();
    new (storage_) std::string(std::move(name));
    tag_ = PayloadTag::Name;
}

void NodePayload::reset() noexcept {
    // Destroys whatever the tag says storage_ holds; a second call finds None and does nothing.
    switch (tag_) {
        case PayloadTag::None: break;
        case PayloadTag::Integer: ptr<mpz_class>(0)->~mpz_class(); break;
        case PayloadTag::Rational:
            ptr<mpz_class>(0)->~mpz_class();
            ptr<mpz_class>(1)->~mpz_class();
            break;
        case PayloadTag::Name: ptr<std::string>(0)->~basic_string(); break;
    }
    tag_ = PayloadTag::None;
}

void ExprNode::set_span(const SourceSpan& span) noexcept {
    // The span fields are 16-bit, so positions past 65535 are clamped: begin 70000 is stored as
    // 65535.
    span_begin = static_cast<std::uint16_t>(span.begin > 65535 ? 65535 : span.begin);
    span_end = static_cast<std::uint16_t>(span.end > 65535 ? 65535 : span.end);
}

// ---------------------------------------------------------------------------
// Structural hash

namespace {

// Packs bytes eight at a time into a word, first byte highest, and stirs each word into the state;
// a tail under eight bytes is packed the same way and XORed in with no further round. Example: a
// 10-byte text gives one full word, then its last 2 bytes as the tail. The state returned is
// unfinished.
std::uint64_t hash_state(const char* s, std::size_t n) noexcept {
    std::uint64_t st = kStateSeed;
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t w = 0;
        for (std::size_t j = 0; j < 8; ++j) w = (w << 8) | static_cast<unsigned char>(s[i + j]);
        st = (st ^ w) * kStateMul;
        st ^= st >> 33;
    }
    if (i < n) {
        std::uint64_t t = 0;
        for (; i < n; ++i) t = (t << 8) | static_cast<unsigned char>(s[i]);
        st ^= t;
    }
    return st;
}

std::uint64_t finish_hash_state(std::uint64_t st) noexcept {
    // Two multiply-then-xorshift rounds spread the state's bits before it is used as a hash.
    st *= kFinalMul1;
    st ^= st >> 33;
    st *= kFinalMul2;
    st ^= st >> 33;
    return st;
}

std::uint64_t hash_text(const char* s, std::size_t n) noexcept { return finish_hash_state(hash_state(s, n)); }

// Integers of more limbs than this hash their limbs instead of their decimal
// text: the text of a number of n limbs costs far more than reading its n
// limbs (seconds for the millions of digits a power or a series coefficient
// reaches), and the order of terms among such numbers is arbitrary anyway.
constexpr std::size_t kDecimalHashLimbs = 64;

// The hash state of an integer: of its decimal text (with "-" when
// negative) up to kDecimalHashLimbs limbs, of its sign and limbs beyond.
std::uint64_t integer_hash_state(const mpz_class& v) {
    const __mpz_struct* z = v.get_mpz_t();
    // A value that fits in a long is written by to_chars, the same decimal text mpz_get_str gives,
    // so it hashes as the general path would.
    if (mpz_fits_slong_p(z)) {
        char small[32];
        auto r = std::to_chars(small, small + sizeof small, mpz_get_si(z));
        return hash_state(small, static_cast<std::size_t>(r.ptr - small));
    }
    const std::size_t limbs = mpz_size(z);
    if (limbs <= kDecimalHashLimbs) {
        // Room for 20 decimal digits per limb of up to 64 bits, plus the sign and the terminating
        // NUL.
        char text[kDecimalHashLimbs * 20 + 2];
        mpz_get_str(text, 10, z);
        return hash_state(text, std::char_traits<char>::length(text));
    }
    // Past kDecimalHashLimbs the sign picks the seed, so v and -v differ; limbs are stirred from
    // the least significant up, and the limb count is XORed in at the end.
    std::uint64_t st = kStateSeed ^ (sgn(v) < 0 ? kFinalMul1 : kFinalMul2);
    for (std::size_t i = 0; i < limbs; ++i) {
        st = (st ^ static_cast<std::uint64_t>(z->_mp_d[i])) * kStateMul;
        st ^= st >> 33;
    }
    return st ^ limbs;
}

}  // namespace

void expr_set_size_depth_hash(ExprNode& node) {
    const SmallOperands& ops = node.operands;
    // size is this node plus its operands' sizes, wrapped by kNodeSizeMask; depth is one more than
    // the deepest operand. Example: x+1 built from two leaves gets size 3 and depth 2.
    std::uint32_t size = 1;
    std::uint32_t depth = 1;
    auto count = [&size, &depth](const ExprNode* o) {
        size = (size + o->size) & kNodeSizeMask;
        if (o->depth + 1 > depth) depth = o->depth + 1;
    };
    // Sums, products and powers hash their operands' hashes alone, so one
    // pass over the operands gives size, depth and hash together.
    switch (node.kind) {
        case ExprKind::Add:
        case ExprKind::Mul: {
            // Seeded by the kind, so an Add and a Mul of the same operands differ. The combine
            // depends on order: x*y and y*x hash differently unless their operands come in the
            // same order. A null operand still stirs the hash, with c = 0.
            std::uint64_t h = static_cast<std::uint64_t>(node.kind);
            for (const Expr& op : ops) {
                const ExprNode* o = op.get();
                std::uint64_t c = 0;
                if (o) {
                    count(o);
                    c = o->hash;
                }
                h ^= (h << 6) + (h >> 2) + kGolden + c;
            }
            node.size = size;
            node.depth = depth;
            node.hash = h;
            return;
        }
        case ExprKind::Pow: {
            // Mixed operand hashes are XORed, so swapping base and exponent gives the same hash;
            // node_equal still tells x^y from y^x.
            std::uint64_t h = 5;
            for (const Expr& op : ops) {
                if (const ExprNode* o = op.get()) {
                    count(o);
                    h ^= hash_mix64(o->hash);
                }
            }
            node.size = size;
            node.depth = depth;
            node.hash = h;
            return;
        }
        case ExprKind::Integer:
        case ExprKind::Rational:
        case ExprKind::Symbol:
        case ExprKind::Function: break;
    }
    // The hash of a leaf or a call starts from its size.
    for (const Expr& op : ops)
        if (const ExprNode* o = op.get()) count(o);
    node.size = size;
    node.depth = depth;
    // Leaves and calls start from their mixed size combined with their kind rank plus 17.
    std::uint64_t h = hash_mix64(node.size) ^ (expr_kind_class(node.kind) + 17);
    switch (node.payload.tag()) {
        case PayloadTag::Integer: {
            h ^= finish_hash_state(integer_hash_state(node.payload.integer()));
            break;
        }
        case PayloadTag::Rational: {
            // Numerator and denominator are stirred differently before they are combined, so the
            // two sides do not enter the hash symmetrically.
            std::uint64_t A = integer_hash_state(node.payload.numerator()) * kStateMul;
            A ^= A >> 33;
            std::uint64_t q = A ^ finish_hash_state(integer_hash_state(node.payload.denominator()));
            h ^= hash_mix64(q);
            break;
        }
        case PayloadTag::Name: {
            const std::string& s = node.payload.name();
            h ^= hash_text(s.data(), s.size());
            break;
        }
        case PayloadTag::None: break;
    }
    // A call's arguments are XORed in as mixed hashes, independent of their order; equality still
    // compares them position by position.
    for (const Expr& op : ops)
        if (op) h ^= hash_mix64(op.get()->hash);
    node.hash = h;
}

std::uint32_t expr_sort_key(ExprKind kind, std::uint64_t hash) noexcept {
    // Kind rank in the top 8 bits, the hash's low 24 bits below: a Symbol (rank 2) whose hash ends
    // in 0xABCDEF gets 0x02ABCDEF.
    return (expr_kind_class(kind) << 24) | static_cast<std::uint32_t>(hash & 0xFFFFFFu);
}

// ---------------------------------------------------------------------------
// Equality

namespace {

// Compares everything but the operands' contents; sets *deep when operand
// pairs remain that must be compared structurally (pushed onto work).
bool shallow_equal(const ExprNode& a, const ExprNode& b,
                   std::vector<std::pair<const ExprNode*, const ExprNode*>>& work) {
    // Cheap field tests come first; names are compared by length, then bytes.
    if (a.sort_key != b.sort_key || (a.size & kNodeSizeMask) != (b.size & kNodeSizeMask) ||
        a.kind != b.kind || a.payload.tag() != b.payload.tag())
        return false;
    switch (a.payload.tag()) {
        case PayloadTag::Integer:
            if (a.payload.integer() != b.payload.integer()) return false;
            break;
        case PayloadTag::Rational:
            if (a.payload.numerator() != b.payload.numerator() ||
                a.payload.denominator() != b.payload.denominator())
                return false;
            break;
        case PayloadTag::Name: {
            const std::string& x = a.payload.name();
            const std::string& y = b.payload.name();
            if (x.size() != y.size() || std::memcmp(x.data(), y.data(), x.size()) != 0) return false;
            break;
        }
        case PayloadTag::None: break;
    }
    const std::size_t n = a.operands.size();
    if (n != b.operands.size()) return false;
    for (std::size_t i = 0; i < n; ++i) {
        const ExprNode* x = a.operands[i].get();
        const ExprNode* y = b.operands[i].get();
        // An operand node shared by both sides is equal without a look; operands with different
        // hashes make the pair unequal at once; any other pair is left on work for the caller's
        // loop.
        if (x == y) continue;
        if (!x || !y) return false;
        if (x->hash != y->hash) return false;
        work.emplace_back(x, y);
    }
    return true;
}

}  // namespace

bool node_equal(const ExprNode& a, const ExprNode& b) {
    if (&a == &b) return true;
    // An explicit stack of node pairs stands in for recursion, so comparing deep trees does not
    // add a call frame per level.
    std::vector<std::pair<const ExprNode*, const ExprNode*>> work;
    if (!shallow_equal(a, b, work)) return false;
    while (!work.empty()) {
        auto [x, y] = work.back();
        work.pop_back();
        if (!shallow_equal(*x, *y, work)) return false;
    }
    return true;
}

bool operator==(const Expr& a, const Expr& b) {
    const ExprNode* x = a.get();
    const ExprNode* y = b.get();
    // The same node, or two empty handles, is equal; exactly one empty is not; different hashes
    // rule out equality before the structural walk.
    if (x == y) return true;
    if (!x || !y) return false;
    expr_check_magic(x);
    expr_check_magic(y);
    if (x->hash != y->hash) return false;
    return node_equal(*x, *y);
}

// ---------------------------------------------------------------------------
// Order

bool expr_less(const Expr& a_in, const Expr& b_in) {
    // Follows the first differing operand pair in a loop instead of recursing. Equal nodes give
    // false. Otherwise order goes by sort key, then value among Integers, Rationals and names,
    // then hash, then the header's sequence number, then the first operand pair that differs.
    const Expr* a = &a_in;
    const Expr* b = &b_in;
    for (;;) {
        const ExprNode* x = a->get();
        const ExprNode* y = b->get();
        if (x == y) return false;
        if (x && y) {
            expr_check_magic(x);
            expr_check_magic(y);
            if (x->hash == y->hash && node_equal(*x, *y)) return false;
        }
        // node() throws "invalid expression" here when exactly one side is empty.
        const ExprNode& na = a->node();
        const ExprNode& nb = b->node();
        // A different sort key decides even when the values would compare the other way; values
        // only break ties between nodes whose keys agree.
        if (na.sort_key != nb.sort_key) return na.sort_key < nb.sort_key;
        switch (na.kind) {
            case ExprKind::Integer:
                if (nb.kind == ExprKind::Integer) {
                    int c = cmp(na.payload.integer(), nb.payload.integer());
                    if (c != 0) return c < 0;
                }
                break;
            case ExprKind::Rational:
                if (nb.kind == ExprKind::Rational) {
                    const mpz_class& an = na.payload.numerator();
                    const mpz_class& ad = na.payload.denominator();
                    const mpz_class& bn = nb.payload.numerator();
                    const mpz_class& bd = nb.payload.denominator();
                    int c;
                    // Different denominators compare by cross-multiplying: 1/3 against 2/5 becomes
                    // 1*5 = 5 against 2*3 = 6, so 1/3 sorts first.
                    if (ad == bd) {
                        c = cmp(an, bn);
                    } else {
                        mpz_class l = an * bd;
                        mpz_class r = bn * ad;
                        c = cmp(l, r);
                    }
                    if (c != 0) return c < 0;
                }
                break;
            case ExprKind::Symbol:
            case ExprKind::Function:
                if (nb.payload.tag() == PayloadTag::Name && na.payload.tag() == PayloadTag::Name) {
                    int c = na.payload.name().compare(nb.payload.name());
                    if (c != 0) return c < 0;
                }
                break;
            case ExprKind::Add:
            case ExprKind::Mul:
            case ExprKind::Pow: break;
        }
        if (na.hash != nb.hash) return na.hash < nb.hash;
        const std::int32_t sa = node_header(&na)->sequence;
        const std::int32_t sb = node_header(&nb)->sequence;
        if (sa != sb) return sa < sb;
        const std::size_t ca = na.operands.size();
        const std::size_t cb = nb.operands.size();
        const std::size_t n = ca < cb ? ca : cb;
        const Expr* next_a = nullptr;
        const Expr* next_b = nullptr;
        for (std::size_t i = 0; i < n; ++i) {
            const Expr& p = na.operands[i];
            const Expr& q = nb.operands[i];
            if (p.get() == q.get()) continue;
            if (p && q && p.get()->hash == q.get()->hash && node_equal(*p.get(), *q.get())) continue;
            next_a = &p;
            next_b = &q;
            break;
        }
        // All common operands are equal, so the node with fewer operands sorts first.
        if (!next_a) return ca < cb;
        a = next_a;
        b = next_b;
    }
}

bool expr_sort_less(const Expr& a, const Expr& b) {
    const ExprNode* x = a.get();
    const ExprNode* y = b.get();
    // Different sort keys settle the order without the equality test that expr_less begins with.
    if (x && y && x->sort_key != y->sort_key) return x->sort_key < y->sort_key;
    return expr_less(a, b);
}

// ---------------------------------------------------------------------------
// Numeric value

namespace {

// Small enough to build in a moment on the first use in a process (the
// first integral a session asks for pays for it).
constexpr long kTableNum = 64;
constexpr long kTableDen = 64;

struct FractionTable {
    // Index (n + 64) * 65 + d for -64 <= n <= 64, 1 <= d <= 64; only
    // entries in lowest terms with n != 0 are filled.
    std::vector<Rational> entries;
    FractionTable() {
        // Index (n + 64) * 65 + d: n = -1, d = 2 lands at 63 * 65 + 2 = 4097. The table has 129 *
        // 65 = 8385 slots, with the d = 0 column unused.
        entries.resize(static_cast<std::size_t>((2 * kTableNum + 1) * (kTableDen + 1)));
        for (long n = -kTableNum; n <= kTableNum; ++n) {
            if (n == 0) continue;
            for (long d = 1; d <= kTableDen; ++d) {
                long g = std::gcd(n < 0 ? -n : n, d);
                if (g != 1) continue;
                Rational r(n, d);
                (void)r.to_string();
                (void)r.hash();
                entries[index(n, d)] = std::move(r);
            }
        }
    }
    static std::size_t index(long n, long d) { return static_cast<std::size_t>((n + kTableNum) * (kTableDen + 1) + d); }
};

const FractionTable& fraction_table() {
    // Built once, on the first call; the language makes concurrent first callers wait for that
    // single construction.
    static const FractionTable table;
    return table;
}

}  // namespace

Rational expr_numeric_value(const Expr& e) {
    // kind() throws on an empty handle before the node is read.
    ExprKind k = e.kind();
    const ExprNode& n = *e.get();
    if (k == ExprKind::Integer) return Rational(n.payload.integer());
    if (k == ExprKind::Rational) {
        const mpz_class& num = n.payload.numerator();
        const mpz_class& den = n.payload.denominator();
        if (mpz_fits_slong_p(num.get_mpz_t()) && mpz_fits_slong_p(den.get_mpz_t())) {
            long a = mpz_get_si(num.get_mpz_t());
            long d = mpz_get_si(den.get_mpz_t());
            // Only slots in lowest terms with a nonzero numerator are filled, so only such values
            // come from the table: 3/4 reads slot 67 * 65 + 4 = 4359. Any other rational is built
            // from copies of the payload.
            if (d >= 1 && d <= kTableDen && a >= -kTableNum && a <= kTableNum && a != 0 &&
                std::gcd(a < 0 ? -a : a, d) == 1)
                return fraction_table().entries[FractionTable::index(a, d)];
        }
        mpz_class nn = num;
        mpz_class dd = den;
        return Rational(std::move(nn), std::move(dd));
    }
    // Only Integer and Rational nodes have a numeric value; every other kind throws kDomainError.
    throw Error(ErrorCode::kDomainError, "expression is not numeric");
}

bool is_number_equal(const Expr& e, const Rational& v) { return e.is_number() && expr_numeric_value(e) == v; }

bool is_zero_number(const Expr& e) { return e.is_number() && expr_numeric_value(e).is_zero(); }

// A power whose exponent is the number -1, whatever its base.
bool is_reciprocal(const Expr& e) { return e.is_pow() && is_number_equal(e.operand(1), -1); }

bool is_call(const Expr& e, std::string_view name, std::size_t arity) {
    // Requires a Function node with exactly this name and this number of arguments.
    return e.is_function() && e.name() == name && e.operand_count() == arity;
}

}  // namespace tovalix
