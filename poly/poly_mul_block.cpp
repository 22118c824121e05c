// The block product kernel: leading variables packed in a key, trailing ones summed in a dense block of cells.
#include "poly/poly_mul_detail.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <unordered_map>

#include "base/deadline.h"
#include "base/memory_budget.h"
#include "base/scratch_mpz.h"

namespace tovalix::poly_mul_detail {

namespace {

// 2^15 cells (256 KiB of word or 512 KiB of 128-bit accumulators): large
// enough that three trailing variables of degree up to 30 share one block, so
// products of dense total-degree polynomials run long inner loops instead of
// many tiny group pairs; small enough to stay in a core's L2 cache.
constexpr std::size_t kMaxBlockCells = std::size_t(1) << 15;

uint64_t pack_prefix(const Layout& L, const Monomial& m) {
    uint64_t k = 0;
    const uint32_t* e = m.data();
    for (std::size_t i = 0; i < L.prefix_vars; ++i) k |= uint64_t(e[i]) << L.shift[i];
    return k;
}

uint32_t inner_index(const Layout& L, const Monomial& m) {
    uint64_t x = 0;
    const uint32_t* e = m.data();
    for (std::size_t i = L.prefix_vars; i < L.n; ++i) x += uint64_t(e[i]) * L.radix[i - L.prefix_vars];
    return static_cast<uint32_t>(x);
}

// Writes the exponents of result prefix `prefix` and cell `inner` to e[0 ..
// L.n). A cell index is below kMaxBlockCells, so each division by a range is
// a multiplication by its reciprocal rounded up to 48 bits (exact for both
// below 2^16), and none for the first inner variable, which takes what the
// others leave. The prefix part is written apart: a run of cells of one
// prefix decodes it once.
struct CellDecoder {
    const Layout* L;
    std::vector<uint64_t> reciprocal;  // ceil(2^48 / range) of each inner variable

    explicit CellDecoder(const Layout& layout) : L(&layout), reciprocal(layout.range.size(), 0) {
        for (std::size_t j = 0; j < layout.range.size(); ++j) {
            reciprocal[j] = ((uint64_t(1) << 48) + layout.range[j] - 1) / layout.range[j];
        }
    }
    void prefix(uint64_t key, uint32_t* e) const {
        for (std::size_t i = 0; i < L->prefix_vars; ++i) e[i] = static_cast<uint32_t>((key >> L->shift[i]) & L->mask[i]);
    }
    void inner(uint32_t x, uint32_t* e) const {
        const std::size_t p = L->prefix_vars;
        if (L->n == p) return;
        uint64_t rest = x;
        for (std::size_t i = L->n - 1; i > p; --i) {
            const uint64_t q = (rest * reciprocal[i - p]) >> 48;
            e[i] = static_cast<uint32_t>(rest - q * L->range[i - p]);
            rest = q;
        }
        e[p] = static_cast<uint32_t>(rest);
    }
};
static_assert(kMaxBlockCells <= (std::size_t(1) << 16));

}  // namespace

// Chooses the block of trailing variables (at most kMaxBlockCells cells) and
// packs the rest; false when the prefix does not fit 64 bits.
bool make_layout(const std::vector<uint64_t>& bound, Layout& L) {
    L.n = bound.size();
    std::size_t k = 0;
    std::size_t cells = 1;
    while (k < L.n) {
        uint64_t r = bound[L.n - 1 - k] + 1;
        if (cells * r > kMaxBlockCells) break;
        cells *= r;
        ++k;
    }
    // Keep at least one packed variable when there are several, so that the
    // work can be split by result prefix.
    if (k == L.n && L.n > 1) {
        cells /= bound[0] + 1;
        --k;
    }
    L.prefix_vars = L.n - k;
    L.cells = cells;
    L.range.assign(k, 0);
    L.radix.assign(k, 0);
    uint64_t mult = 1;
    for (std::size_t j = k; j-- > 0;) {
        L.range[j] = bound[L.prefix_vars + j] + 1;
        L.radix[j] = mult;
        mult *= L.range[j];
    }
    unsigned total = 0;
    L.shift.assign(L.prefix_vars, 0);
    L.mask.assign(L.prefix_vars, 0);
    for (std::size_t i = L.prefix_vars; i-- > 0;) {
        unsigned w = bits_for(bound[i]);
        L.shift[i] = w == 0 ? 0 : total;
        L.mask[i] = w == 0 ? 0 : (w >= 64 ? ~0ull : ((1ull << w) - 1));
        total += w;
        if (total > 64) return false;
    }
    L.prefix_weight.assign(L.prefix_vars, 0);
    uint64_t weight = 1;
    for (std::size_t i = L.prefix_vars; i-- > 0;) {
        L.prefix_weight[i] = weight;
        if (bound[i] + 1 > (uint64_t(1) << 40) / weight) {
            L.prefix_weight.clear();
            break;
        }
        weight *= bound[i] + 1;
    }
    return true;
}

namespace {

// Operand prepared for the block kernel: prefix keys, inner indices, groups of
// equal prefix (contiguous, as the terms are sorted).
struct Prepared {
    std::vector<uint64_t> prefix;
    std::vector<uint32_t> inner;
    std::vector<std::size_t> group_start;  // group g spans [group_start[g], group_start[g+1])
    std::vector<uint64_t> group_key;
    std::vector<uint64_t> group_rank;  // when the layout has prefix weights
};

Prepared prepare(const Layout& L, const Poly<Rational>& p) {
    Prepared r;
    const std::size_t n = p.terms.size();
    r.prefix.resize(n);
    r.inner.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        r.prefix[i] = pack_prefix(L, p.terms[i].monomial);
        r.inner[i] = inner_index(L, p.terms[i].monomial);
        if (i == 0 || r.prefix[i] != r.prefix[i - 1]) {
            r.group_start.push_back(i);
            r.group_key.push_back(r.prefix[i]);
            if (!L.prefix_weight.empty()) {
                const uint32_t* e = p.terms[i].monomial.data();
                uint64_t rank = 0;
                for (std::size_t v = 0; v < L.prefix_vars; ++v) rank += e[v] * L.prefix_weight[v];
                r.group_rank.push_back(rank);
            }
        }
    }
    r.group_start.push_back(n);
    return r;
}

struct GroupPair {
    uint64_t key;  // result prefix
    uint32_t ga, gb;
};

// Compact output of one range of result prefixes: the terms are built in
// their final place afterwards. A word record names its result prefix by
// index (the key is in the job) and holds the value when it fits 63 bits;
// otherwise its value is kWide and the next record holds the 128-bit value.
struct WordOut {
    uint32_t prefix;
    uint32_t idx;
    int64_t value;
};
constexpr int64_t kWide = INT64_MIN;
struct BigOut {
    uint64_t key;
    uint32_t idx;
    mpz_class value;
};
static_assert(sizeof(WordOut) == sizeof(__int128));
// Word records are written to segments of kSegmentRecords records (256 KiB)
// that a product gives back and the next one takes again: a segment keeps its
// pages, so the records of a product are not written to fresh memory that the
// kernel maps and clears page by page (on some hypervisors a fault costs tens
// of microseconds, and the threads of one product fault in turn). A segment
// is taken as the records come: the bound room_for gives can exceed the
// terms a chunk yields a hundredfold (a homogeneous product reaches few cells
// of each block).
constexpr std::size_t kSegmentRecords = std::size_t(1) << 14;

// The segments kept between products: at most kKeptSegments (32 MiB), shared
// by every thread under a lock taken once per segment.
class SegmentPool {
public:
    static SegmentPool& instance() {
        // Never destroyed: a product may still run while the program exits.
        static SegmentPool* const pool = new SegmentPool();
        return *pool;
    }
    // A kept segment, or null when none is kept.
    WordOut* take_kept() noexcept {
        std::lock_guard<std::mutex> lock(mutex_);
        if (kept_.empty()) return nullptr;
        WordOut* s = kept_.back();
        kept_.pop_back();
        return s;
    }
    void give(WordOut* s) noexcept {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Reserved in full up front: push_back never reallocates here.
            if (kept_.size() < kKeptSegments) {
                kept_.push_back(s);
                return;
            }
        }
        ::operator delete(s);
    }

private:
    static constexpr std::size_t kKeptSegments = 128;
    SegmentPool() { kept_.reserve(kKeptSegments); }
    std::mutex mutex_;
    std::vector<WordOut*> kept_;
};

// The word records of one chunk, segment after segment.
class RecordSegments {
public:
    RecordSegments() = default;
    RecordSegments(const RecordSegments&) = delete;
    RecordSegments& operator=(const RecordSegments&) = delete;
    ~RecordSegments() { release(); }

    // Room for k (1 or 2) consecutive records: a 128-bit value and its
    // header stay in one segment.
    WordOut* room(std::size_t k) {
        if (static_cast<std::size_t>(end_ - cur_) < k) next_segment();
        WordOut* p = cur_;
        cur_ += k;
        return p;
    }
    // Ends writing; the records of segment s are then segment(s)[0 .. used(s)).
    void finish() noexcept {
        if (!segments_.empty()) used_.back() = static_cast<std::size_t>(cur_ - segments_.back());
    }
    std::size_t count() const noexcept { return segments_.size(); }
    const WordOut* segment(std::size_t s) const noexcept { return segments_[s]; }
    std::size_t used(std::size_t s) const noexcept { return used_[s]; }
    // Gives the segments back once the records are read.
    void release() noexcept {
        for (WordOut* seg : segments_) SegmentPool::instance().give(seg);
        segments_.clear();
        used_.clear();
        cur_ = end_ = nullptr;
    }

private:
    void next_segment() {
        finish();
        segments_.reserve(segments_.size() + 1);
        used_.reserve(segments_.size() + 1);
        WordOut* seg = SegmentPool::instance().take_kept();
        if (!seg) {
            growth_.add(kSegmentRecords * sizeof(WordOut));
            seg = static_cast<WordOut*>(::operator new(kSegmentRecords * sizeof(WordOut)));
        }
        segments_.push_back(seg);
        used_.push_back(0);
        cur_ = seg;
        end_ = seg + kSegmentRecords;
    }
    std::vector<WordOut*> segments_;
    std::vector<std::size_t> used_;
    WordOut* cur_ = nullptr;
    WordOut* end_ = nullptr;
    MemoryGrowth growth_{"the product's terms"};
};

struct alignas(64) ChunkOut {
    RecordSegments words;
    std::size_t word_terms = 0;
    std::vector<BigOut> big;
    std::size_t size() const { return word_terms + big.size(); }
};

// The result prefixes of a product, or of a slice of its group pairs, in
// ascending order.
struct PrefixTable {
    std::vector<std::size_t> prefix_start;   // pairs of result prefix q: [prefix_start[q], prefix_start[q+1])
    std::vector<uint64_t> work;              // term products per result prefix
    std::vector<uint64_t> rows;              // rows (terms of a times a group of b) per result prefix
    std::vector<uint32_t> lo, hi;            // least and greatest cell a result prefix can reach
    std::vector<uint64_t> cost;              // time per result prefix (see prefix_cost)

    std::size_t size() const { return work.size(); }
    // Room for up to `prefixes` prefixes taken ahead, so that resize does not allocate.
    void reserve(std::size_t prefixes) {
        prefix_start.reserve(prefixes + 1);
        for_each_column([prefixes](auto& column) { column.reserve(prefixes); });
    }
    // Room for `prefixes` prefixes (prefix_start has one entry more).
    void resize(std::size_t prefixes) {
        prefix_start.resize(prefixes + 1);
        for_each_column([prefixes](auto& column) { column.resize(prefixes); });
    }
    // Copies the prefixes of t to positions at, at + 1, ...
    void copy_from(const PrefixTable& t, std::size_t at) {
        std::copy(t.prefix_start.begin(), t.prefix_start.end() - 1, prefix_start.begin() + at);
        std::copy(t.work.begin(), t.work.end(), work.begin() + at);
        std::copy(t.rows.begin(), t.rows.end(), rows.begin() + at);
        std::copy(t.lo.begin(), t.lo.end(), lo.begin() + at);
        std::copy(t.hi.begin(), t.hi.end(), hi.begin() + at);
        std::copy(t.cost.begin(), t.cost.end(), cost.begin() + at);
    }

private:
    // Calls f on each column of one entry a prefix.
    template <typename F>
    void for_each_column(F&& f) {
        f(work);
        f(rows);
        f(lo);
        f(hi);
        f(cost);
    }
};

struct BlockJob : PrefixTable {
    const Layout* L;
    const Prepared* A;
    const Prepared* B;
    const ClearedCoeffs* ca;
    const ClearedCoeffs* cb;
    mpz_class denom;  // product of the two lcms
    bool small = true;
    bool word = false;  // every partial sum fits 63 bits
    std::unique_ptr<GroupPair[]> pairs;  // sorted by key
};

// Accumulator cells of one thread, kept from product to product (at most
// kMaxBlockCells cells of each type, 768 KiB per thread for both): every
// kernel leaves its cells zero, as it clears each cell when reading it out,
// so a product neither allocates nor clears them again. Only the owning
// thread sets and reads them; a kernel that stops on an exception leaves
// `clean` false and the next one clears them first.
template <typename Acc>
struct CellScratch {
    std::vector<Acc> cell;
    std::vector<uint8_t> flag;
    bool clean = true;
};

template <typename Acc>
CellScratch<Acc>& cell_scratch(std::size_t cells) {
    thread_local CellScratch<Acc> scratch;
    if (!scratch.clean) {
        std::fill(scratch.cell.begin(), scratch.cell.end(), Acc(0));
        std::fill(scratch.flag.begin(), scratch.flag.end(), uint8_t(0));
    }
    if (scratch.cell.size() < cells) scratch.cell.resize(cells, Acc(0));
    scratch.clean = false;
    return scratch;
}

inline void emit(ChunkOut& out, std::size_t q, uint32_t idx, int64_t v) {
    *out.words.room(1) = WordOut{static_cast<uint32_t>(q), idx, v};
    ++out.word_terms;
}
inline void emit(ChunkOut& out, std::size_t q, uint32_t idx, __int128 v) {
    ++out.word_terms;
    if (v > INT64_MIN && v <= INT64_MAX) {
        *out.words.room(1) = WordOut{static_cast<uint32_t>(q), idx, static_cast<int64_t>(v)};
        return;
    }
    WordOut* r = out.words.room(2);
    r[0] = WordOut{static_cast<uint32_t>(q), idx, kWide};
    std::memcpy(static_cast<void*>(r + 1), &v, sizeof v);
}

// True when the cells of result prefix q are read by scanning its span of
// cells, which its products fill densely enough; otherwise the touched
// cells are listed as they are reached.
inline bool scans_span(const PrefixTable& t, std::size_t q) {
    return uint64_t(t.hi[q]) - t.lo[q] + 1 <= 4 * t.work[q] + 64;
}

// Calls row(i, b0, b1) for every row of the group pairs [p0, p1): term i
// of a times b's terms [b0, b1).
template <typename Row>
inline void for_each_row(const BlockJob& job, std::size_t p0, std::size_t p1, Row&& row) {
    const Prepared& A = *job.A;
    const Prepared& B = *job.B;
    for (std::size_t p = p0; p < p1; ++p) {
        const GroupPair& gp = job.pairs[p];
        const std::size_t b0 = B.group_start[gp.gb], b1 = B.group_start[gp.gb + 1];
        for (std::size_t i = A.group_start[gp.ga]; i < A.group_start[gp.ga + 1]; ++i) row(i, b0, b1);
    }
}

// Sums the products of the result prefixes [q0, q1) in accumulators of type
// Acc (int64_t when the coefficient bound allows it, else __int128; both
// exact by that bound) and appends the nonzero cells to out.words.
template <typename Acc>
void accumulate_small(const BlockJob& job, std::size_t q0, std::size_t q1, ChunkOut& out) {
    const Layout& L = *job.L;
    const Prepared& A = *job.A;
    const Prepared& B = *job.B;
    CellScratch<Acc>& scratch = cell_scratch<Acc>(L.cells);
    std::vector<Acc>& cell = scratch.cell;
    std::vector<uint8_t>& touched_flag = scratch.flag;
    std::vector<uint32_t> touched;
    const int64_t* xa = job.ca->small.data();
    const int64_t* xb = job.cb->small.data();
    const uint32_t* ia = A.inner.data();
    const uint32_t* ib = B.inner.data();
    for (std::size_t q = q0; q < q1; ++q) {
        const std::size_t p0 = job.prefix_start[q], p1 = job.prefix_start[q + 1];
        const uint32_t lo = job.lo[q], hi = job.hi[q];
        check_wall_clock_limit(job.work[q] + (uint64_t(hi) - lo + 1));
        if (scans_span(job, q)) {
            Acc* c = cell.data();
            for_each_row(job, p0, p1, [&](std::size_t i, std::size_t b0, std::size_t b1) {
                const Acc x = xa[i];
                Acc* base = c + ia[i];
                for (std::size_t j = b0; j < b1; ++j) base[ib[j]] += x * xb[j];
            });
            // Most cells of the span stay zero: runs of eight are tested at once.
            uint32_t idx = lo;
            for (; uint64_t(idx) + 8 <= uint64_t(hi) + 1; idx += 8) {
                Acc any = 0;
                for (uint32_t k = 0; k < 8; ++k) any |= c[idx + k];
                if (any == 0) continue;
                for (uint32_t k = idx; k < idx + 8; ++k) {
                    if (c[k] != 0) {
                        emit(out, q, k, c[k]);
                        c[k] = 0;
                    }
                }
            }
            for (; idx <= hi; ++idx) {
                if (c[idx] != 0) {
                    emit(out, q, idx, c[idx]);
                    c[idx] = 0;
                }
            }
        } else {
            if (touched_flag.size() < L.cells) touched_flag.resize(L.cells, 0);
            Acc* c = cell.data();
            for_each_row(job, p0, p1, [&](std::size_t i, std::size_t b0, std::size_t b1) {
                const Acc x = xa[i];
                for (std::size_t j = b0; j < b1; ++j) {
                    uint32_t idx = ia[i] + ib[j];
                    if (!touched_flag[idx]) {
                        touched_flag[idx] = 1;
                        touched.push_back(idx);
                    }
                    c[idx] += x * xb[j];
                }
            });
            std::sort(touched.begin(), touched.end());
            for (uint32_t idx : touched) {
                if (c[idx] != 0) emit(out, q, idx, c[idx]);
                c[idx] = 0;
                touched_flag[idx] = 0;
            }
            touched.clear();
        }
    }
    scratch.clean = true;
}

// The most terms the result prefixes [q0, q1) can have.
std::size_t room_for(const BlockJob& job, std::size_t q0, std::size_t q1) {
    uint64_t room = 0;
    for (std::size_t q = q0; q < q1; ++q) {
        room += std::min<uint64_t>(uint64_t(job.hi[q]) - job.lo[q] + 1, job.work[q]);
    }
    return static_cast<std::size_t>(room);
}

// Accumulates the result prefixes [q0, q1) into out.
void run_block_range(const BlockJob& job, std::size_t q0, std::size_t q1, ChunkOut& out) {
    const Layout& L = *job.L;
    const Prepared& A = *job.A;
    const Prepared& B = *job.B;
    if (job.small) {
        if (job.word) {
            accumulate_small<int64_t>(job, q0, q1, out);
        } else {
            accumulate_small<__int128>(job, q0, q1, out);
        }
        out.words.finish();
        return;
    }
    // Large coefficients: GMP accumulators, touched cells tracked.
    out.big.reserve(room_for(job, q0, q1));
    std::vector<mpz_class> cell(L.cells);
    std::vector<uint8_t> touched_flag(L.cells, 0);
    std::vector<uint32_t> touched;
    const std::vector<mpz_class>& xa = job.ca->big;
    const std::vector<mpz_class>& xb = job.cb->big;
    for (std::size_t q = q0; q < q1; ++q) {
        const std::size_t p0 = job.prefix_start[q], p1 = job.prefix_start[q + 1];
        const uint64_t key = job.pairs[p0].key;
        check_wall_clock_limit(job.work[q]);
        for_each_row(job, p0, p1, [&](std::size_t i, std::size_t b0, std::size_t b1) {
            for (std::size_t j = b0; j < b1; ++j) {
                uint32_t idx = A.inner[i] + B.inner[j];
                if (!touched_flag[idx]) {
                    touched_flag[idx] = 1;
                    touched.push_back(idx);
                }
                mpz_addmul(cell[idx].get_mpz_t(), xa[i].get_mpz_t(), xb[j].get_mpz_t());
            }
        });
        std::sort(touched.begin(), touched.end());
        for (uint32_t idx : touched) {
            if (sgn(cell[idx]) != 0) {
                out.big.push_back(BigOut{key, idx, mpz_class()});
                mpz_swap(out.big.back().value.get_mpz_t(), cell[idx].get_mpz_t());
            }
            cell[idx] = 0;
            touched_flag[idx] = 0;
        }
        touched.clear();
    }
}

// Sorts the group pairs by result prefix. They are many (tens of thousands
// for operands of a thousand terms) and their keys short, so a radix sort on
// the bits in use runs in a fraction of a comparison sort's time.
void sort_pairs(GroupPair* pairs, std::size_t n) {
    uint64_t used = 0;
    for (std::size_t i = 0; i < n; ++i) used |= pairs[i].key;
    constexpr unsigned kDigit = 11;
    const unsigned bits = bits_for(used);
    if (n < 1024 || bits > 4 * kDigit) {
        std::sort(pairs, pairs + n, [](const GroupPair& x, const GroupPair& y) { return x.key < y.key; });
        return;
    }
    std::unique_ptr<GroupPair[]> other = std::make_unique_for_overwrite<GroupPair[]>(n);
    GroupPair* from = pairs;
    GroupPair* to = other.get();
    constexpr uint64_t kMask = (uint64_t(1) << kDigit) - 1;
    std::size_t start[(std::size_t(1) << kDigit) + 1];
    for (unsigned shift = 0; shift < bits; shift += kDigit) {
        std::fill(std::begin(start), std::end(start), std::size_t(0));
        for (std::size_t i = 0; i < n; ++i) ++start[((from[i].key >> shift) & kMask) + 1];
        for (std::size_t d = 1; d <= kMask + 1; ++d) start[d] += start[d - 1];
        for (std::size_t i = 0; i < n; ++i) to[start[(from[i].key >> shift) & kMask]++] = from[i];
        std::swap(from, to);
    }
    if (from != pairs) std::copy(from, from + n, pairs);
}

// The time of result prefix q in units of a term product, for sharing the
// prefixes among the threads. Setting up a row costs about 16 products and
// a scanned cell about 2 (measured on the word kernel); the term products
// alone leave a prefix with a wide span and few products, as the last
// prefixes of a sparse product are, at a fraction of its time.
// `small` tells whether the product accumulates in words.
uint64_t prefix_cost(const PrefixTable& t, std::size_t q, bool small) {
    uint64_t cost = t.work[q] + 16 * t.rows[q];
    if (small && scans_span(t, q)) cost += 2 * (uint64_t(t.hi[q]) - t.lo[q] + 1);
    return cost;
}

// Splits [0, count) into contiguous ranges (chunks) for `threads` threads
// that claim them in order. A chunk takes a share of the work still left, so
// the chunks shrink as the work runs out, down to a least size: the chunk
// that finishes last then ends soon after the others however the estimates
// or the threads' speeds differ, while the first chunks are large (few
// claims, few output buffers).
std::vector<std::size_t> balance(const std::vector<uint64_t>& work, std::size_t threads) {
    // A chunk takes 1/(kLeftShare * threads) of the work left, and at least
    // 1/(kLeastShare * threads) of the whole.
    constexpr uint64_t kLeftShare = 2, kLeastShare = 64;
    uint64_t total = 0;
    for (uint64_t w : work) total += w;
    std::vector<std::size_t> cuts{0};
    if (threads <= 1 || work.empty()) {
        cuts.push_back(work.size());
        return cuts;
    }
    const uint64_t least = std::max<uint64_t>(1, total / (kLeastShare * threads));
    uint64_t left = total, acc = 0;
    uint64_t target = std::max(least, left / (kLeftShare * threads));
    for (std::size_t q = 0; q + 1 < work.size(); ++q) {
        acc += work[q];
        if (acc >= target) {
            cuts.push_back(q + 1);
            left -= acc;
            acc = 0;
            target = std::max(least, left / (kLeftShare * threads));
        }
    }
    cuts.push_back(work.size());
    return cuts;
}

Rational small_coefficient(__int128 v, const mpz_class& denom) {
    if (denom == 1 && v >= INT64_MIN && v <= INT64_MAX) return Rational(static_cast<long>(v));
    return make_coefficient(mpz_from_int128(v), denom);
}

// Group g of an operand: its term count and the cells of its first and last
// terms (the least and greatest, as the cells ascend within a group).
struct GroupSpan {
    uint32_t terms, lo, hi;
};

std::vector<GroupSpan> group_spans(const Prepared& P) {
    std::vector<GroupSpan> g(P.group_key.size());
    for (std::size_t k = 0; k < g.size(); ++k) {
        const std::size_t s = P.group_start[k], e = P.group_start[k + 1];
        g[k] = GroupSpan{static_cast<uint32_t>(e - s), P.inner[s], P.inner[e - 1]};
    }
    return g;
}

// Fills t with the result prefixes of the sorted pairs [first, last): where
// each prefix's pairs start, its term products, rows, reach of cells and
// time (`small` as for prefix_cost).
void summarize_prefixes(const std::vector<GroupSpan>& ga, const std::vector<GroupSpan>& gb, const GroupPair* pairs,
                        std::size_t first, std::size_t last, bool small, PrefixTable& t) {
    std::size_t prefixes = 0;
    for (std::size_t p = first; p < last; ++p) prefixes += p == first || pairs[p].key != pairs[p - 1].key;
    t.resize(prefixes);
    std::size_t q = 0;
    for (std::size_t p = first; p < last;) {
        const uint64_t key = pairs[p].key;
        t.prefix_start[q] = p;
        uint64_t work = 0, rows = 0;
        uint32_t lo = UINT32_MAX, hi = 0;
        for (; p < last && pairs[p].key == key; ++p) {
            const GroupSpan& x = ga[pairs[p].ga];
            const GroupSpan& y = gb[pairs[p].gb];
            work += uint64_t(x.terms) * y.terms;
            rows += x.terms;
            lo = std::min(lo, x.lo + y.lo);
            hi = std::max(hi, x.hi + y.hi);
        }
        t.work[q] = work;
        t.rows[q] = rows;
        t.lo[q] = lo;
        t.hi[q] = hi;
        t.cost[q] = prefix_cost(t, q, small);
        ++q;
    }
    t.prefix_start[q] = last;
}

// The group pairs cut by result prefix into slices of about equal pair
// counts, to be made, sorted and summed up on several threads: slice t takes
// a's group i with b's groups [first[t * ga + i], first[(t + 1) * ga + i]),
// and its pairs go to [offset[t], offset[t + 1]) of the sorted pairs.
struct PairSlices {
    std::vector<uint32_t> first;
    std::vector<std::size_t> offset;
};

PairSlices slice_pairs(const Prepared& A, const Prepared& B, std::size_t parts) {
    const std::vector<uint64_t>& ka = A.group_key;
    const std::vector<uint64_t>& kb = B.group_key;
    const std::size_t ga = ka.size(), gb = kb.size();
    PairSlices S;
    S.first.assign((parts + 1) * ga, 0);
    for (std::size_t i = 0; i < ga; ++i) S.first[parts * ga + i] = static_cast<uint32_t>(gb);
    if (parts > 1) {
        // The cutting keys are quantiles of the keys of a grid of pairs;
        // b's keys ascend, so each cut of a group of a is found by bisection.
        constexpr std::size_t kSide = 16;
        const std::size_t si = std::min(ga, kSide), sj = std::min(gb, kSide);
        std::vector<uint64_t> sample;
        sample.reserve(si * sj);
        for (std::size_t i = 0; i < si; ++i) {
            for (std::size_t j = 0; j < sj; ++j) sample.push_back(ka[i * ga / si] + kb[j * gb / sj]);
        }
        std::sort(sample.begin(), sample.end());
        for (std::size_t t = 1; t < parts; ++t) {
            const uint64_t cut = sample[t * sample.size() / parts];
            for (std::size_t i = 0; i < ga; ++i) {
                S.first[t * ga + i] =
                    cut <= ka[i] ? 0u : static_cast<uint32_t>(std::lower_bound(kb.begin(), kb.end(), cut - ka[i]) - kb.begin());
            }
        }
    }
    S.offset.assign(parts + 1, 0);
    for (std::size_t t = 0; t < parts; ++t) {
        std::size_t n = 0;
        for (std::size_t i = 0; i < ga; ++i) n += S.first[(t + 1) * ga + i] - S.first[t * ga + i];
        S.offset[t + 1] = S.offset[t] + n;
    }
    return S;
}

// Makes the pairs of slice t in their place, sorted by result prefix (pairs
// of one prefix in the order of their groups). When the ranks of the
// slice's prefixes span a range not much wider than its pairs are many, the
// pairs are counted by rank and written straight to their sorted places;
// otherwise they are made in order and sorted.
// The most counts by rank a thread keeps between products (4 MB).
constexpr std::size_t kKeptRankCounts = std::size_t(1) << 20;

void make_slice(const Prepared& A, const Prepared& B, const PairSlices& S, std::size_t t, GroupPair* pairs) {
    const std::size_t ga = A.group_key.size();
    const std::size_t n = S.offset[t + 1] - S.offset[t];
    const uint32_t* j0 = S.first.data() + t * ga;
    const uint32_t* j1 = j0 + ga;
    GroupPair* out = pairs + S.offset[t];
    if (n > 0 && !A.group_rank.empty()) {
        const uint64_t* ra = A.group_rank.data();
        const uint64_t* rb = B.group_rank.data();
        uint64_t lo = UINT64_MAX, hi = 0;
        for (std::size_t i = 0; i < ga; ++i) {
            if (j0[i] == j1[i]) continue;
            lo = std::min(lo, ra[i] + rb[j0[i]]);
            hi = std::max(hi, ra[i] + rb[j1[i] - 1]);
        }
        if (hi - lo < 8 * uint64_t(n) + 4096) {
            // Kept by the thread from product to product, as fresh pages
            // cost a fault each.
            thread_local std::vector<uint32_t> at;
            at.assign(hi - lo + 2, 0);
            for (std::size_t i = 0; i < ga; ++i) {
                const uint64_t r = ra[i] - lo + 1;
                for (uint32_t j = j0[i]; j < j1[i]; ++j) ++at[r + rb[j]];
            }
            for (std::size_t d = 1; d < at.size(); ++d) at[d] += at[d - 1];
            for (uint32_t i = 0; i < ga; ++i) {
                const uint64_t key = A.group_key[i];
                const uint64_t r = ra[i] - lo;
                for (uint32_t j = j0[i]; j < j1[i]; ++j) out[at[r + rb[j]]++] = GroupPair{key + B.group_key[j], i, j};
            }
            // Only a small table stays with the thread: one of a huge
            // product would otherwise be held by every pool thread for good.
            if (at.capacity() > kKeptRankCounts) std::vector<uint32_t>().swap(at);
            return;
        }
    }
    for (uint32_t i = 0; i < ga; ++i) {
        const uint64_t key = A.group_key[i];
        for (uint32_t j = j0[i]; j < j1[i]; ++j) *out++ = GroupPair{key + B.group_key[j], i, j};
    }
    sort_pairs(pairs + S.offset[t], n);
}

// Slices of group pairs are made and summed up on several threads from this
// many pairs a slice on, two slices a thread at most: a helper that wakes
// late finds the others' slices done instead of holding up the next stage.
constexpr std::size_t kPairsPerSlice = 2048;
constexpr std::size_t kSlicesPerThread = 2;
// From this many term products on, a product on several threads wakes its
// helpers before it prepares the operands: it will take at least a
// millisecond, and it needs every helper.
constexpr uint64_t kEarlyHelperProducts = uint64_t(1) << 20;

}  // namespace

// Block kernel; false when the operands do not suit it (the caller falls back).
bool block_multiply(const Poly<Rational>& a, const Poly<Rational>& b, const Layout& L,
                    std::size_t threads, TermVec& out) {
    const uint64_t products = uint64_t(a.terms.size()) * b.terms.size();
    // A large product's helpers are woken first, so that they wake while the
    // operands are prepared (in the rare case that the operands then do not
    // suit this kernel, they find the run closed and leave).
    std::optional<StagedRun> stages;
    if (threads > 1 && products >= kEarlyHelperProducts) stages.emplace(threads - 1);
    Prepared A = prepare(L, a);
    Prepared B = prepare(L, b);
    const std::size_t ga = A.group_key.size(), gb = B.group_key.size();
    // Too many tiny groups: the pair list would cost more than hashing.
    if (uint64_t(ga) * gb > (uint64_t(1) << 24) || uint64_t(ga) * gb * 4 > products) return false;

    ClearedCoeffs ca = clear_denominators(a);
    ClearedCoeffs cb = clear_denominators(b);
    BlockJob job;
    job.L = &L;
    job.A = &A;
    job.B = &B;
    job.ca = &ca;
    job.cb = &cb;
    job.denom = ca.lcm * cb.lcm;
    const std::size_t min_terms = std::min(a.terms.size(), b.terms.size());
    job.small = ca.fits64 && cb.fits64 && product_bits(ca, cb, min_terms) <= 126;
    job.word = job.small && product_bits(ca, cb, min_terms) <= 62;
    if (!job.small) {
        fill_big(ca);
        fill_big(cb);
    }

    const std::size_t npairs = ga * gb;
    job.pairs = std::make_unique_for_overwrite<GroupPair[]>(npairs);
    const std::vector<GroupSpan> spans_a = group_spans(A), spans_b = group_spans(B);

    // Many more chunks than threads, claimed in order, so that the last
    // chunks to finish end close together; cut once the prefixes are known.
    std::vector<std::size_t> cuts;
    std::size_t nchunks = 0;
    std::unique_ptr<ChunkOut[]> pieces;
    std::vector<std::size_t> offset;
    auto cut_chunks = [&]() -> std::size_t {
        cuts = balance(job.cost, threads);
        nchunks = cuts.size() - 1;
        pieces = std::make_unique<ChunkOut[]>(nchunks);
        offset.assign(nchunks + 1, 0);
        return nchunks;
    };
    // Every term is built once, in its final place, by the thread that runs
    // its chunk, straight from the exponents and the word: no temporary
    // monomial or coefficient is made and moved.
    const mpz_class& denom = job.denom;
    const bool integral = denom == 1;
    const CellDecoder cells(L);
    auto make = [&](std::size_t c, PolyTerm<Rational>*& dst) {
        std::vector<uint32_t> e(L.n);
        uint32_t decoded = UINT32_MAX;
        const RecordSegments& records = pieces[c].words;
        for (std::size_t s = 0; s < records.count(); ++s) {
            const WordOut* words = records.segment(s);
            for (std::size_t k = 0; k < records.used(s); ++k) {
                const WordOut& o = words[k];
                if (o.prefix != decoded) {
                    cells.prefix(job.pairs[job.prefix_start[o.prefix]].key, e.data());
                    decoded = o.prefix;
                }
                cells.inner(o.idx, e.data());
                if (o.value == kWide) {
                    __int128 v;
                    std::memcpy(&v, &words[++k], sizeof v);
                    ::new (static_cast<void*>(dst)) PolyTerm<Rational>{Monomial(e.data(), L.n), small_coefficient(v, denom)};
                } else if (integral) {
                    ::new (static_cast<void*>(dst)) PolyTerm<Rational>{Monomial(e.data(), L.n), Rational(static_cast<long>(o.value))};
                } else {
                    ::new (static_cast<void*>(dst)) PolyTerm<Rational>{Monomial(e.data(), L.n), word_coefficient(o.value, denom)};
                }
                ++dst;
            }
        }
        for (BigOut& o : pieces[c].big) {
            cells.prefix(o.key, e.data());
            cells.inner(o.idx, e.data());
            ::new (static_cast<void*>(dst)) PolyTerm<Rational>{Monomial(e.data(), L.n), make_coefficient(std::move(o.value), denom)};
            ++dst;
        }
        pieces[c].words.release();
        std::vector<BigOut>().swap(pieces[c].big);
    };
    // Accumulation, then, once the chunks' term counts are known, the build.
    // Nothing is allocated once `out` holds unconstructed terms.
    PolyTerm<Rational>* base = nullptr;
    const StagedRun::Stage accumulate{[&](std::size_t c) { run_block_range(job, cuts[c], cuts[c + 1], pieces[c]); },
                                      [&]() -> std::size_t {
                                          for (std::size_t c = 0; c < nchunks; ++c) {
                                              offset[c + 1] = offset[c] + pieces[c].size();
                                          }
                                          out = unconstructed_terms<Rational>(offset[nchunks]);
                                          base = out.data();
                                          return nchunks;
                                      }};
    const StagedRun::Stage build{[&](std::size_t c) { build_chunk_in_place(base, offset, c, make); }, {}};

    const std::size_t slices = threads > 1 ? std::min(kSlicesPerThread * threads, npairs / kPairsPerSlice) : 1;
    if (slices < 2) {
        // Few pairs: they are sorted and summed up here, and only as many
        // helpers as there are chunks beside this thread's are woken.
        const PairSlices whole = slice_pairs(A, B, 1);
        make_slice(A, B, whole, 0, job.pairs.get());
        summarize_prefixes(spans_a, spans_b, job.pairs.get(), 0, npairs, job.small, job);
        cut_chunks();
        if (!stages) stages.emplace(threads > 1 ? std::min(threads - 1, nchunks - 1) : 0);
        stages->run(nchunks, {accumulate, build});
        return true;
    }
    // Many pairs: the helpers, woken while the slices are planned, make,
    // sort and sum up a slice each; the slices' prefixes are then gathered
    // into the job's table, which is cut into chunks.
    if (!stages) stages.emplace(threads - 1);
    const PairSlices sliced = slice_pairs(A, B, slices);
    std::vector<PrefixTable> tables(slices);
    std::vector<std::size_t> table_at(slices + 1, 0);
    // The gathered table is taken here, from this thread's heap, where the
    // previous product's pages are kept; a helper would take fresh pages.
    job.reserve(npairs);
    const StagedRun::Stage sort_slices{
        [&](std::size_t t) {
            make_slice(A, B, sliced, t, job.pairs.get());
            summarize_prefixes(spans_a, spans_b, job.pairs.get(), sliced.offset[t], sliced.offset[t + 1], job.small,
                               tables[t]);
        },
        [&]() -> std::size_t {
            for (std::size_t t = 0; t < slices; ++t) table_at[t + 1] = table_at[t] + tables[t].size();
            job.resize(table_at[slices]);
            job.prefix_start[table_at[slices]] = npairs;
            return slices;
        }};
    const StagedRun::Stage gather{[&](std::size_t t) { job.copy_from(tables[t], table_at[t]); }, cut_chunks};
    stages->run(slices, {sort_slices, gather, accumulate, build});
    return true;
}

}  // namespace tovalix::poly_mul_detail
