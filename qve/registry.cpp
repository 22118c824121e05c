// Registration of types, operators and overloads, and the per-call error state of libqve.
#include "qve/registry.h"

#include <cstdlib>
#include <cstring>
#include <exception>
#include <map>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#include "qve/array.h"
#include "qve/qve_host.h"

namespace tovalix::qve {
namespace {

// Shared state behind one mutex. Type ids are indexes into types and are handed out in
// registration order. Only qvHostReset clears them. fail_next holds the function name armed by
// qvHostFailNext. error, declined and message are reset at the start of each qvHostCall and read
// after the entry point returns.
struct Registry {
    std::mutex mutex;
    std::vector<TypeInfo> types;                                   // index = type id
    std::map<std::pair<int, int>, qvFunction> operators;           // (type id, op id)
    std::map<std::pair<std::string, std::string>, qvFunction> overloads;  // (package, name)
    std::string fail_next;

    // Error state of the current call.
    bool error = false;
    // Set by qvReturnOverloadFailure and read only when qvHostCall finishes; an error recorded in
    // the same call wins over it.
    bool declined = false;
    // Keeps only the first message of a call, because record_error writes it only while error is
    // still false.
    std::string message;
};

Registry& registry() {
    static Registry* r = new Registry;  // never destroyed: values may outlive static destructors
    return *r;
}

// Indexed by operator id: qvHostOperatorId returns the position of a symbol, so "+" is 0 and "-"
// is 1. qvHostOperatorSymbol does the reverse lookup. The order must stay in step with enum
// qvOperatorId.
constexpr const char* kOperatorSymbols[QV_OP_COUNT] = {
    "+", "-", "*", "/", "\\", "^", ".*", "./", ".\\", ".^", "==", "~=", "<", "<=", ">", ">=",
    "&", "|", "~", "[,]", "[;]", "-x", "+x", "'", ".'"};

// True (and disarms) when the named function was armed to fail. Caller holds the lock.
bool should_fail(Registry& r, const char* function) {
    // The emptiness test keeps a disarmed state from matching anything. Clearing the name makes
    // the armed failure fire only once, even if the caller's arguments were invalid anyway.
    if (!r.fail_next.empty() && r.fail_next == function) {
        r.fail_next.clear();
        return true;
    }
    return false;
}

bool valid_type(const Registry& r, int type_id) {
    return type_id >= 0 && static_cast<std::size_t>(type_id) < r.types.size();
}

}  // namespace

// Copies the entry while the lock is held, so the caller can run the callbacks after the lock is
// released. If a callback calls back into the registry, it cannot deadlock on the non-recursive
// mutex.
bool find_type(int type_id, TypeInfo& out) {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    if (!valid_type(r, type_id)) return false;
    out = r.types[static_cast<std::size_t>(type_id)];
    return true;
}

// Only the first error of a call keeps its text; later calls only find the flag already set.
void record_error(const std::string& message) {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    if (!r.error) {
        r.error = true;
        r.message = message;
    }
}

}  // namespace tovalix::qve

using tovalix::qve::registry;
using tovalix::qve::Registry;

extern "C" {

// The new id is the vector index, so the first type registered gets 0 and the next gets 1. An
// armed failure or an empty package is refused with -1, and so is a missing copy or destroy
// callback. Allocation failure also returns -1.
int qvRegisterCStruct(const char* package, qvCStructCopyFn copy, qvCStructDeleteFn destroy) {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    if (tovalix::qve::should_fail(r, "qvRegisterCStruct")) return -1;
    if (package == nullptr || *package == '\0' || copy == nullptr || destroy == nullptr) return -1;
    try {
        tovalix::qve::TypeInfo info;
        info.package = package;
        info.copy = copy;
        info.destroy = destroy;
        r.types.push_back(std::move(info));
    } catch (...) {
        return -1;
    }
    return static_cast<int>(r.types.size() - 1);
}

int qvSetCStructName(int type_id, const char* name) {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    if (tovalix::qve::should_fail(r, "qvSetCStructName")) return 1;
    if (!tovalix::qve::valid_type(r, type_id) || name == nullptr || *name == '\0') return 1;
    // Names must be unique across types. The loop skips type_id itself, so setting a type's
    // current name again succeeds.
    for (std::size_t i = 0; i < r.types.size(); ++i) {
        if (static_cast<int>(i) != type_id && r.types[i].name == name) return 1;
    }
    try {
        r.types[static_cast<std::size_t>(type_id)].name = name;
    } catch (...) {
        return 1;
    }
    return 0;
}

int qvSetCStructToString(int type_id, qvCStructToStringFn to_string,
                         qvCStructToStringDeleteFn to_string_delete) {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    if (tovalix::qve::should_fail(r, "qvSetCStructToString")) return 1;
    if (!tovalix::qve::valid_type(r, type_id) || to_string == nullptr) return 1;
    auto& t = r.types[static_cast<std::size_t>(type_id)];
    // to_string_delete may be null; qvHostCStructToString then releases the text with free().
    t.to_string = to_string;
    t.to_string_delete = to_string_delete;
    return 0;
}

// Only null is checked for package, and the map key is (type id, op id) alone. A later
// registration for the same pair replaces the earlier one.
int qvRegisterOperatorID(const char* package, int op_id, int type_id, qvFunction fn) {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    if (tovalix::qve::should_fail(r, "qvRegisterOperatorID")) return 1;
    if (package == nullptr || fn == nullptr || op_id < 0 || op_id >= QV_OP_COUNT ||
        !tovalix::qve::valid_type(r, type_id)) {
        return 1;
    }
    try {
        r.operators[{type_id, op_id}] = fn;
    } catch (...) {
        return 1;
    }
    return 0;
}

int qvRegisterOperator(const char* package, const char* op, int type_id, qvFunction fn) {
    {
        // This block releases the lock before qvRegisterOperatorID takes it again, since
        // std::mutex cannot be locked twice by one thread. That callee also checks its own armed
        // name, so arming "qvRegisterOperatorID" makes this function fail too.
        Registry& r = registry();
        std::lock_guard<std::mutex> lock(r.mutex);
        if (tovalix::qve::should_fail(r, "qvRegisterOperator")) return 1;
    }
    int id = qvHostOperatorId(op);
    // Only the symbols a user can write between or before operands.
    if (id < 0 || id == QV_OP_HORZCAT || id == QV_OP_VERTCAT || id == QV_OP_UMINUS || id == QV_OP_UPLUS) {
        return 1;
    }
    return qvRegisterOperatorID(package, id, type_id, fn);
}

int qvOverloadFunction(const char* package, const char* name, qvFunction fn) {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    if (tovalix::qve::should_fail(r, "qvOverloadFunction")) return 1;
    if (package == nullptr || *package == '\0' || name == nullptr || *name == '\0' || fn == nullptr) {
        return 1;
    }
    try {
        // Registering the same package and name twice keeps the newest entry point.
        r.overloads[{std::string(package), std::string(name)}] = fn;
    } catch (...) {
        return 1;
    }
    return 0;
}

void qvReturnOverloadFailure(void) {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.declined = true;
}

void qvErrMsgTxt(const char* message) {
    try {
        // A null message is recorded as "unknown error". Building the std::string may throw, which
        // the catch below handles.
        tovalix::qve::record_error(message != nullptr ? message : "unknown error");
    } catch (...) {
        // Out of memory while copying the message: keep the flag at least.
        Registry& r = registry();
        std::lock_guard<std::mutex> lock(r.mutex);
        r.error = true;
    }
}

int qvHostCall(qvFunction fn, int nlhs, qvArray** plhs, int nrhs, const qvArray** prhs) {
    Registry& r = registry();
    {
        std::lock_guard<std::mutex> lock(r.mutex);
        r.error = false;
        r.declined = false;
        r.message.clear();
    }
    // The entry point may store one output even when nlhs is 0, so at least one slot is cleared
    // and cleaned up. For example, nlhs 0 gives 1 slot and nlhs 3 gives 3.
    int slots = nlhs > 1 ? nlhs : 1;
    for (int i = 0; i < slots; ++i) plhs[i] = nullptr;
    if (fn == nullptr) {
        // A null entry point goes through the same error path as a failing call, so the caller
        // sees QV_CALL_ERROR with a message.
        qvErrMsgTxt("no entry point");
    } else {
        try {
            fn(nlhs, plhs, nrhs, prhs);
        } catch (const std::bad_alloc&) {
            qvErrMsgTxt("out of memory in the plug-in");
        } catch (const std::exception& e) {
            std::string text = "the plug-in raised an exception: ";
            text += e.what();
            qvErrMsgTxt(text.c_str());
        } catch (...) {
            qvErrMsgTxt("the plug-in raised an exception");
        }
    }
    bool error = false;
    bool declined = false;
    {
        std::lock_guard<std::mutex> lock(r.mutex);
        error = r.error;
        declined = r.declined;
        // The flag can be set without text, either through the out-of-memory fallback in
        // qvErrMsgTxt or through an empty message. This keeps qvHostLastError non-empty whenever
        // an error is reported.
        if (error && r.message.empty()) r.message = "unknown error";
    }
    // Outputs are dropped on both error and decline, so the caller never gets partial results from
    // a failed or declined call.
    if (error || declined) {
        for (int i = 0; i < slots; ++i) {
            qvDestroyArray(plhs[i]);
            plhs[i] = nullptr;
        }
        return error ? QV_CALL_ERROR : QV_CALL_DECLINED;
    }
    return QV_CALL_OK;
}

const char* qvHostLastError(void) {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    // The pointer refers to the registry's own string, which changes with the next call that
    // resets or records an error.
    return r.message.c_str();
}

int qvHostErrorPending(void) {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    return r.error ? 1 : 0;
}

void qvHostClearError(void) {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.error = false;
    r.declined = false;
    r.message.clear();
}

int qvHostCStructType(const qvArray* a) {
    if (a == nullptr || a->kind != tovalix::qve::ArrayKind::CStruct) return -1;
    return a->type_id;
}

const char* qvHostTypeName(int type_id) {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    if (!tovalix::qve::valid_type(r, type_id)) return nullptr;
    const auto& t = r.types[static_cast<std::size_t>(type_id)];
    // An empty name counts as unset and yields null, which makes qvHostClassName report "cstruct".
    return t.name.empty() ? nullptr : t.name.c_str();
}

const char* qvHostTypePackage(int type_id) {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    if (!tovalix::qve::valid_type(r, type_id)) return nullptr;
    // Registration refuses an empty package, so this is never empty for a valid id.
    return r.types[static_cast<std::size_t>(type_id)].package.c_str();
}

const char* qvHostClassName(const qvArray* a) {
    using tovalix::qve::ArrayKind;
    if (a == nullptr) return "";
    switch (a->kind) {
        case ArrayKind::Double: return "double";
        case ArrayKind::Char: return "char";
        case ArrayKind::Cell: return "cell";
        case ArrayKind::CStruct: {
            const char* name = qvHostTypeName(a->type_id);
            return name != nullptr ? name : "cstruct";
        }
    }
    // Reached only if kind holds a value that none of the cases name.
    return "";
}

char* qvHostCStructToString(const qvArray* a) {
    if (a == nullptr || a->kind != tovalix::qve::ArrayKind::CStruct) return nullptr;
    tovalix::qve::TypeInfo info;
    // The callback runs on a copy taken by find_type, outside the lock.
    if (!tovalix::qve::find_type(a->type_id, info) || info.to_string == nullptr) return nullptr;
    char* text = info.to_string(a->payload);
    if (text == nullptr) return nullptr;
    // The text is copied with strdup so the caller can always release it with free(). The
    // plug-in's own block goes back through its delete callback when one is registered.
    char* copy = strdup(text);
    if (info.to_string_delete != nullptr) {
        info.to_string_delete(text);
    } else {
        std::free(text);
    }
    return copy;
}

int qvHostOperatorId(const char* symbol) {
    if (symbol == nullptr) return -1;
    for (int i = 0; i < QV_OP_COUNT; ++i) {
        if (std::strcmp(tovalix::qve::kOperatorSymbols[i], symbol) == 0) return i;
    }
    return -1;
}

const char* qvHostOperatorSymbol(int op_id) {
    if (op_id < 0 || op_id >= QV_OP_COUNT) return nullptr;
    return tovalix::qve::kOperatorSymbols[op_id];
}

qvFunction qvHostFindOperator(int type_id, int op_id) {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.operators.find({type_id, op_id});
    return it == r.operators.end() ? nullptr : it->second;
}

qvFunction qvHostFindPackageOverload(const char* package, const char* name) {
    if (package == nullptr || name == nullptr) return nullptr;
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    // Building the key strings may throw bad_alloc; that case is reported as no overload.
    try {
        auto it = r.overloads.find({std::string(package), std::string(name)});
        return it == r.overloads.end() ? nullptr : it->second;
    } catch (...) {
        return nullptr;
    }
}

// Arguments are tried in order, and the first C-struct argument whose package has the overload
// wins. With arguments (double, value of type A, value of type B), A's package is asked first and
// B's only if A has none.
qvFunction qvHostFindOverload(const char* name, int nargs, const qvArray* const* args) {
    if (name == nullptr || args == nullptr) return nullptr;
    for (int i = 0; i < nargs; ++i) {
        int type = qvHostCStructType(args[i]);
        if (type < 0) continue;
        const char* package = qvHostTypePackage(type);
        if (package == nullptr) continue;
        if (qvFunction fn = qvHostFindPackageOverload(package, name)) return fn;
    }
    return nullptr;
}

// Clears the pending error state as well as the registrations, so a test starts with nothing
// recorded.
void qvHostReset(void) {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.types.clear();
    r.operators.clear();
    r.overloads.clear();
    r.fail_next.clear();
    r.error = false;
    r.declined = false;
    r.message.clear();
}

void qvHostFailNext(const char* function_name) {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    // Null stores an empty name, which should_fail never matches.
    r.fail_next = function_name != nullptr ? function_name : "";
}

}  // extern "C"
