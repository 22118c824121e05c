// Host arrays of libqve: creation, reading, copying and destruction.
#include "qve/array.h"

#include <cstring>
#include <new>

#include "qve/qve_host.h"
#include "qve/registry.h"

namespace tovalix::qve {

// A zero dimension always fits. Dividing kMaxElements by n instead of multiplying keeps m*n from
// overflowing; for example, n = 2^14 admits m up to 2^14.
bool size_ok(std::size_t m, std::size_t n) {
    if (m == 0 || n == 0) return true;
    return m <= kMaxElements / n;
}

namespace {

// Valid pointers handed out for empty arrays, so that "no elements" is not
// confused with "not this kind".
const double kNoDoubles[1] = {0.0};
const char kNoChars[1] = {'\0'};

// Returns null when the size is refused, the struct cannot be allocated, or the element vector
// throws on allocation. Otherwise every element is 0.0, '\0' or null, and a CStruct gets no
// element storage.
qvArray* new_array(ArrayKind kind, std::size_t m, std::size_t n) {
    if (!size_ok(m, n)) return nullptr;
    qvArray* a = new (std::nothrow) qvArray;
    if (a == nullptr) return nullptr;
    a->kind = kind;
    a->m = m;
    a->n = n;
    try {
        switch (kind) {
            case ArrayKind::Double: a->doubles.assign(m * n, 0.0); break;
            case ArrayKind::Char: a->chars.assign(m * n, '\0'); break;
            case ArrayKind::Cell: a->cells.assign(m * n, nullptr); break;
            case ArrayKind::CStruct: break;
        }
    } catch (...) {
        delete a;
        return nullptr;
    }
    return a;
}

}  // namespace
}  // namespace tovalix::qve

using tovalix::qve::ArrayKind;

extern "C" {

int qvIsChar(const qvArray* a) { return a != nullptr && a->kind == ArrayKind::Char ? 1 : 0; }
int qvIsCell(const qvArray* a) { return a != nullptr && a->kind == ArrayKind::Cell ? 1 : 0; }
int qvIsDouble(const qvArray* a) { return a != nullptr && a->kind == ArrayKind::Double ? 1 : 0; }

size_t qvGetM(const qvArray* a) { return a == nullptr ? 0 : a->m; }
size_t qvGetN(const qvArray* a) { return a == nullptr ? 0 : a->n; }
size_t qvGetNumberOfElements(const qvArray* a) { return a == nullptr ? 0 : a->m * a->n; }

const char* qvGetCharsRO(const qvArray* a) {
    if (a == nullptr || a->kind != ArrayKind::Char) return nullptr;
    // An empty vector's data() may be null, which callers would read as the wrong kind, so the
    // static sentinel stands in.
    return a->chars.empty() ? tovalix::qve::kNoChars : a->chars.data();
}

const double* qvGetDoublesRO(const qvArray* a) {
    if (a == nullptr || a->kind != ArrayKind::Double) return nullptr;
    return a->doubles.empty() ? tovalix::qve::kNoDoubles : a->doubles.data();
}

double* qvGetDoublesRW(qvArray* a) {
    if (a == nullptr || a->kind != ArrayKind::Double) return nullptr;
    // An empty array has no element to write; hand out a pointer to nothing.
    static double no_room[1];
    return a->doubles.empty() ? no_room : a->doubles.data();
}

const qvArray* qvGetCellRO(const qvArray* a, size_t index) {
    // cells.size() is m*n, so any column-major index from 0 to M*N-1 is accepted.
    if (a == nullptr || a->kind != ArrayKind::Cell || index >= a->cells.size()) return nullptr;
    return a->cells[index];
}

void* qvGetCStruct(int type_id, const qvArray* a) {
    // The payload stays owned by the array; qvDestroyArray frees it.
    if (a == nullptr || a->kind != ArrayKind::CStruct || a->type_id != type_id) return nullptr;
    return a->payload;
}

qvArray* qvCreateString(const char* text) {
    // Exactly len bytes are copied, with no terminating NUL; empty or null text gives a 0 x 0
    // array.
    std::size_t len = text == nullptr ? 0 : std::strlen(text);
    qvArray* a = tovalix::qve::new_array(ArrayKind::Char, len == 0 ? 0 : 1, len);
    if (a != nullptr && len > 0) std::memcpy(a->chars.data(), text, len);
    return a;
}

qvArray* qvCreateDoubleMatrix(size_t m, size_t n) {
    return tovalix::qve::new_array(ArrayKind::Double, m, n);
}

qvArray* qvCreateDoubleScalar(double value) {
    qvArray* a = tovalix::qve::new_array(ArrayKind::Double, 1, 1);
    if (a != nullptr) a->doubles[0] = value;
    return a;
}

qvArray* qvCreateCStruct(int type_id, void* payload) {
    tovalix::qve::TypeInfo info;
    // The type is checked before allocating, and neither failure touches the payload, so on null
    // the caller still owns it.
    if (!tovalix::qve::find_type(type_id, info)) return nullptr;
    qvArray* a = tovalix::qve::new_array(ArrayKind::CStruct, 1, 1);
    if (a == nullptr) return nullptr;
    a->type_id = type_id;
    a->payload = payload;
    return a;
}

void qvDestroyArray(qvArray* a) {
    if (a == nullptr) return;
    // Cell elements are freed recursively, with null slots stopped by the first check. A payload
    // goes to its type's delete callback only while the type is still registered.
    if (a->kind == ArrayKind::Cell) {
        for (qvArray* e : a->cells) qvDestroyArray(e);
    } else if (a->kind == ArrayKind::CStruct && a->payload != nullptr) {
        tovalix::qve::TypeInfo info;
        if (tovalix::qve::find_type(a->type_id, info) && info.destroy != nullptr) info.destroy(a->payload);
    }
    delete a;
}

qvArray* qvHostCreateCell(size_t m, size_t n) {
    qvArray* a = tovalix::qve::new_array(ArrayKind::Cell, m, n);
    if (a == nullptr) return nullptr;
    // Every slot starts as its own 0 x 0 double, so no element is null. If one allocation fails,
    // the slots not yet filled are still null, which the destroy call skips.
    a->depth = 1;
    for (qvArray*& e : a->cells) {
        e = qvCreateDoubleMatrix(0, 0);
        if (e == nullptr) {
            qvDestroyArray(a);
            return nullptr;
        }
    }
    return a;
}

int qvHostSetCell(qvArray* cell, size_t index, qvArray* value) {
    // value is consumed on every path. On a bad target or index, or when nesting would pass
    // kMaxCellDepth (value depth 1000 or more), it is freed and 1 is returned.
    if (cell == nullptr || cell->kind != ArrayKind::Cell || index >= cell->cells.size() ||
        (value != nullptr && value->depth + 1 > tovalix::qve::kMaxCellDepth)) {
        qvDestroyArray(value);
        return 1;
    }
    // Depth only grows here, since replacing the deepest element keeps the old depth: storing a
    // depth-3 cell raises the target to at least 4.
    if (value != nullptr && value->depth + 1 > cell->depth) cell->depth = value->depth + 1;
    qvDestroyArray(cell->cells[index]);
    cell->cells[index] = value;
    return 0;
}

qvArray* qvHostCreateChars(size_t m, size_t n, const char* data) {
    qvArray* a = tovalix::qve::new_array(ArrayKind::Char, m, n);
    // data must hold m*n bytes; null data leaves the characters zero.
    if (a != nullptr && m * n > 0 && data != nullptr) std::memcpy(a->chars.data(), data, m * n);
    return a;
}

qvArray* qvHostDuplicate(const qvArray* a) {
    if (a == nullptr) return nullptr;
    qvArray* b = tovalix::qve::new_array(a->kind, a->m, a->n);
    if (b == nullptr) return nullptr;
    b->depth = a->depth;
    switch (a->kind) {
        case ArrayKind::Double: b->doubles = a->doubles; break;
        case ArrayKind::Char: b->chars = a->chars; break;
        case ArrayKind::Cell:
            for (std::size_t i = 0; i < a->cells.size(); ++i) {
                // Null elements stay null in the copy, as new_array left them.
                if (a->cells[i] == nullptr) continue;
                b->cells[i] = qvHostDuplicate(a->cells[i]);
                if (b->cells[i] == nullptr) {
                    qvDestroyArray(b);
                    return nullptr;
                }
            }
            break;
        case ArrayKind::CStruct: {
            tovalix::qve::TypeInfo info;
            // A CStruct can only be copied through its type's copy callback, and without one the
            // copy fails. A null payload stays null without calling it.
            if (!tovalix::qve::find_type(a->type_id, info) || info.copy == nullptr) {
                delete b;
                return nullptr;
            }
            b->type_id = a->type_id;
            b->payload = a->payload == nullptr ? nullptr : info.copy(a->payload);
            if (a->payload != nullptr && b->payload == nullptr) {
                delete b;
                return nullptr;
            }
            break;
        }
    }
    return b;
}

}  // extern "C"
