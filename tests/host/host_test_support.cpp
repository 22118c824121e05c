// Host values and entry point calls for the host binding tests.
#include "host_test_support.h"

#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

#include "host/host_values.h"

namespace tovalix::test {

// Destroys each array still owned; items moved into a cell were dropped from owned_, so they are
// destroyed only through their cell.
Arrays::~Arrays() {
    for (qvArray* a : owned_) qvDestroyArray(a);
}

qvArray* Arrays::keep(qvArray* a) {
    owned_.push_back(a);
    return a;
}

qvArray* Arrays::sym(const std::string& text) { return keep(make_sym_expr(text)); }
qvArray* Arrays::chars(const std::string& text) {
    // An empty text gets zero rows; any other text is one row of text.size() characters.
    return keep(qvHostCreateChars(text.empty() ? 0 : 1, text.size(), text.data()));
}
qvArray* Arrays::num(double value) { return keep(qvCreateDoubleScalar(value)); }

// Values are copied in the given order, which is column-major: for a 2 x 2 matrix, {1, 3, 2, 4}
// gives the first row 1 2.
qvArray* Arrays::matrix(std::size_t m, std::size_t n, const std::vector<double>& column_major) {
    qvArray* a = qvCreateDoubleMatrix(m, n);
    double* data = qvGetDoublesRW(a);
    for (std::size_t i = 0; i < column_major.size(); ++i) data[i] = column_major[i];
    return keep(a);
}

// Builds a 1 x n cell. Each item is first removed from owned_, so the destructor does not free it
// a second time after the cell has.
qvArray* Arrays::cell(const std::vector<qvArray*>& items) {
    qvArray* c = qvHostCreateCell(1, items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        // The cell takes the item over: stop owning it here.
        for (auto it = owned_.begin(); it != owned_.end(); ++it)
            if (*it == items[i]) {
                owned_.erase(it);
                break;
            }
        qvHostSetCell(c, i, items[i]);
    }
    return keep(c);
}

namespace {

// The entry point under test, called through a trampoline that notices an
// exception leaving it (the host stand-in would turn one into an error).
thread_local qvFunction g_target = nullptr;
// thread_local so that calls made on separate threads each track their own target and escape flag.
thread_local bool g_escaped = false;

void trampoline(int nlhs, qvArray** plhs, int nrhs, const qvArray** prhs) {
    try {
        g_target(nlhs, plhs, nrhs, prhs);
    } catch (...) {
        g_escaped = true;
        // The exception is rethrown so the host still receives it; the flag only records that it
        // crossed.
        throw;
    }
}

}  // namespace

// At least one output slot is made even when nlhs < 1, so plhs[0] can always be read. The last
// error is read only for QV_CALL_ERROR; char output fills text, double output keeps its first
// element in number, and any other output is turned into a string, which is then freed.
CallResult call(qvFunction fn, const std::vector<qvArray*>& args, int nlhs) {
    std::vector<const qvArray*> prhs(args.begin(), args.end());
    std::vector<qvArray*> plhs(static_cast<std::size_t>(nlhs < 1 ? 1 : nlhs), nullptr);
    CallResult r;
    g_target = fn;
    g_escaped = false;
    r.status = qvHostCall(trampoline, nlhs, plhs.data(), static_cast<int>(prhs.size()), prhs.data());
    if (g_escaped) ADD_FAILURE() << "an exception crossed into the host";
    if (r.status == QV_CALL_ERROR) r.message = qvHostLastError();
    qvArray* out = plhs[0];
    if (out != nullptr) {
        r.has_output = true;
        r.klass = qvHostClassName(out);
        if (const char* chars = qvGetCharsRO(out)) {
            r.text.assign(chars, qvGetNumberOfElements(out));
        } else if (const double* d = qvGetDoublesRO(out)) {
            if (qvGetNumberOfElements(out) > 0) r.number = d[0];
        } else if (char* s = qvHostCStructToString(out)) {
            r.text = s;
            std::free(s);
        }
    }
    // Every output slot is released here, so a CallResult holds only copied text and numbers.
    for (qvArray* a : plhs) qvDestroyArray(a);
    return r;
}

}  // namespace tovalix::test


namespace tovalix::test {

// ASSERT_EQ in a void function returns only from init_plugin; the calling test goes on with its
// fatal failure recorded.
void init_plugin() {
    qvHostReset();
    qvHostClearError();
    ASSERT_EQ(qvPluginInit(), 0);
}

}  // namespace tovalix::test
