// Tests of libqve's C interface: arrays, type/operator/overload registration, and the call protocol.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "qve/qve_host.h"

namespace {

// Net count of payload strings created minus destroyed. make_value and copy_payload raise it and
// delete_payload lowers it, so a leaked payload or one deleted twice leaves it nonzero when
// TearDown checks it.
int g_live = 0;  // payloads alive

// Copy callback for the registered type. The tests expect qvHostDuplicate to go through it, since
// g_live rises by one for each C-struct value duplicated.
void* copy_payload(const void* p) {
    ++g_live;
    return new std::string(*static_cast<const std::string*>(p));
}
// Delete callback that qvDestroyArray is expected to reach for C-struct values; without that call
// TearDown sees a nonzero count.
void delete_payload(void* p) {
    --g_live;
    delete static_cast<std::string*>(p);
}
// Allocates with strdup so that payload_text_delete can release the text with free; the two
// callbacks must agree on the allocator. CStructValues frees the result of qvHostCStructToString
// with std::free in the same way.
char* payload_text(const void* p) { return strdup(static_cast<const std::string*>(p)->c_str()); }
void payload_text_delete(char* t) { std::free(t); }

// Counts the new string itself, because the payload goes to qvCreateCStruct directly rather than
// through copy_payload.
qvArray* make_value(int type, const char* text) {
    ++g_live;
    return qvCreateCStruct(type, new std::string(text));
}

class QveApi : public ::testing::Test {
protected:
    void SetUp() override {
        // Clears every registration from earlier tests. On this clean registry the first type
        // registered gets id 0, which CallProtocol and the error entries rely on.
        qvHostReset();
        g_live = 0;
        type_ = qvRegisterCStruct("pkg", copy_payload, delete_payload);
        ASSERT_GE(type_, 0);
        // The name "thing" is what qvHostClassName reports in CStructValues, and holding it here
        // makes RegistrationRefusals' attempt to reuse it fail.
        ASSERT_EQ(qvSetCStructName(type_, "thing"), 0);
        ASSERT_EQ(qvSetCStructToString(type_, payload_text, payload_text_delete), 0);
    }
    void TearDown() override {
        EXPECT_EQ(g_live, 0) << "payloads leaked or freed twice";
        qvHostReset();
    }
    int type_ = -1;
};

TEST_F(QveApi, DoubleAndCharArrays) {
    qvArray* m = qvCreateDoubleMatrix(2, 3);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(qvGetM(m), 2u);
    EXPECT_EQ(qvGetN(m), 3u);
    EXPECT_EQ(qvGetNumberOfElements(m), 6u);
    double* w = qvGetDoublesRW(m);
    // A new double matrix is expected to be zero-filled.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(w[i], 0.0);
    w[1] = 5;  // element (1, 0): column-major
    EXPECT_EQ(qvGetDoublesRO(m)[1], 5.0);
    // Typed getters answer null when the array holds another type instead of reinterpreting its
    // data.
    EXPECT_EQ(qvGetCharsRO(m), nullptr);
    EXPECT_FALSE(qvIsChar(m));
    qvDestroyArray(m);

    // Empty arrays still answer "I hold doubles" / "I hold characters".
    qvArray* empty = qvCreateDoubleMatrix(0, 0);
    // Even with zero elements the data pointer is non-null, so a caller can tell the element type
    // from the pointer alone.
    EXPECT_NE(qvGetDoublesRO(empty), nullptr);
    qvDestroyArray(empty);
    qvArray* none = qvCreateString("");
    EXPECT_TRUE(qvIsChar(none));
    EXPECT_NE(qvGetCharsRO(none), nullptr);
    EXPECT_EQ(qvGetNumberOfElements(none), 0u);
    qvDestroyArray(none);

    qvArray* s = qvCreateString("abc");
    EXPECT_TRUE(qvIsChar(s));
    EXPECT_EQ(qvGetM(s), 1u);
    // The characters are read with the element count as the length, not as a null-terminated
    // string; a string is a 1-by-N row, here 1 by 3.
    EXPECT_EQ(std::string(qvGetCharsRO(s), qvGetNumberOfElements(s)), "abc");
    EXPECT_EQ(qvGetDoublesRO(s), nullptr);
    qvDestroyArray(s);

    qvArray* x = qvCreateDoubleScalar(2.5);
    EXPECT_EQ(qvGetDoublesRO(x)[0], 2.5);
    qvDestroyArray(x);

    // Sizes that cannot be allocated are refused, not wrapped around.
    EXPECT_EQ(qvCreateDoubleMatrix(SIZE_MAX / 2, 4), nullptr);

    // Null arrays are answered, not dereferenced.
    EXPECT_EQ(qvGetM(nullptr), 0u);
    // Each query on a null array returns a neutral answer (0, null or false), and destroying null
    // does nothing.
    EXPECT_EQ(qvGetDoublesRO(nullptr), nullptr);
    EXPECT_FALSE(qvIsCell(nullptr));
    qvDestroyArray(nullptr);
}

TEST_F(QveApi, CellsOwnTheirElements) {
    qvArray* c = qvHostCreateCell(1, 2);
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(qvIsCell(c));
    // Fresh elements are empty doubles, never null.
    ASSERT_NE(qvGetCellRO(c, 0), nullptr);
    EXPECT_EQ(qvGetNumberOfElements(qvGetCellRO(c, 0)), 0u);
    // A return of 0 means the cell took ownership of the value, so the test never destroys it
    // separately.
    EXPECT_EQ(qvHostSetCell(c, 1, make_value(type_, "v")), 0);
    EXPECT_EQ(qvHostCStructType(qvGetCellRO(c, 1)), type_);
    // Index 2 is past the two elements of a 1-by-2 cell, so the lookup gives null.
    EXPECT_EQ(qvGetCellRO(c, 2), nullptr);
    EXPECT_NE(qvHostSetCell(c, 5, make_value(type_, "dropped")), 0);  // the value is freed
    // The duplicate copies its C-struct element through copy_payload. The one in c plus its copy
    // make 2, because the refused "dropped" value was already freed.
    qvArray* copy = qvHostDuplicate(c);
    EXPECT_EQ(g_live, 2);
    qvDestroyArray(copy);
    qvDestroyArray(c);
}

TEST_F(QveApi, CStructValues) {
    qvArray* v = make_value(type_, "hello");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(qvGetM(v), 1u);
    EXPECT_EQ(qvGetN(v), 1u);
    // The payload is fetched by its type id and is the same std::string object that make_value
    // handed over.
    EXPECT_EQ(*static_cast<std::string*>(qvGetCStruct(type_, v)), "hello");
    // Asking with a different type id gives null rather than the payload.
    EXPECT_EQ(qvGetCStruct(type_ + 1, v), nullptr);
    EXPECT_EQ(qvGetDoublesRO(v), nullptr);
    EXPECT_STREQ(qvHostClassName(v), "thing");
    char* text = qvHostCStructToString(v);
    EXPECT_STREQ(text, "hello");
    std::free(text);

    qvArray* dup = qvHostDuplicate(v);
    // The duplicate owns a separate payload, so the pointers differ and the count reaches 2.
    EXPECT_NE(qvGetCStruct(type_, dup), qvGetCStruct(type_, v));
    EXPECT_EQ(g_live, 2);
    qvDestroyArray(dup);
    qvDestroyArray(v);

    // An unknown type leaves the payload with the caller.
    std::string orphan = "x";
    // orphan lives on the stack and was never counted; the refused call must neither store nor
    // delete it.
    EXPECT_EQ(qvCreateCStruct(type_ + 7, &orphan), nullptr);
}

TEST_F(QveApi, RegistrationRefusals) {
    // A null or empty package name or a missing copy callback gives a negative id.
    EXPECT_LT(qvRegisterCStruct(nullptr, copy_payload, delete_payload), 0);
    EXPECT_LT(qvRegisterCStruct("", copy_payload, delete_payload), 0);
    EXPECT_LT(qvRegisterCStruct("pkg", nullptr, delete_payload), 0);
    int other = qvRegisterCStruct("pkg2", copy_payload, delete_payload);
    ASSERT_GE(other, 0);
    EXPECT_NE(other, type_);
    // "thing" is already held by the fixture's type, and names must be unique across types.
    EXPECT_NE(qvSetCStructName(other, "thing"), 0);  // taken
    EXPECT_NE(qvSetCStructName(other, ""), 0);
    // Id 99 was never registered.
    EXPECT_NE(qvSetCStructName(99, "x"), 0);
    EXPECT_NE(qvSetCStructToString(other, nullptr, nullptr), 0);
    // A null array has the empty string as its class name.
    EXPECT_STREQ(qvHostClassName(nullptr), "");

    // Armed failures, one call each.
    qvHostFailNext("qvSetCStructToString");
    EXPECT_NE(qvSetCStructToString(other, payload_text, payload_text_delete), 0);
    EXPECT_EQ(qvSetCStructToString(other, payload_text, payload_text_delete), 0);
    qvHostFailNext("qvRegisterCStruct");
    EXPECT_LT(qvRegisterCStruct("pkg3", copy_payload, delete_payload), 0);
    EXPECT_GE(qvRegisterCStruct("pkg3", copy_payload, delete_payload), 0);
}

// entry_a and entry_b differ only in their result, so a lookup shows which registration won.
void entry_a(int, qvArray** plhs, int, const qvArray**) { plhs[0] = qvCreateDoubleScalar(1); }
void entry_b(int, qvArray** plhs, int, const qvArray**) { plhs[0] = qvCreateDoubleScalar(2); }

TEST_F(QveApi, OperatorsBySymbolAndId) {
    const char* symbols[] = {"+", "-", "*", "/", "^", ".*", "./", ".^", "==", "~="};
    for (const char* s : symbols) {
        SCOPED_TRACE(s);
        EXPECT_EQ(qvRegisterOperator("pkg", s, type_, entry_a), 0);
        // The symbol is mapped to its numeric id, and the entry registered by symbol is found
        // under that id.
        EXPECT_EQ(qvHostFindOperator(type_, qvHostOperatorId(s)), entry_a);
    }
    EXPECT_EQ(qvHostOperatorId("+"), QV_OP_PLUS);
    // The dotted power symbol maps to QV_OP_POWER.
    EXPECT_EQ(qvHostOperatorId(".^"), QV_OP_POWER);
    EXPECT_EQ(qvHostOperatorId("~="), QV_OP_NE);
    // An unknown symbol, an unregistered type and a null entry are each refused.
    EXPECT_NE(qvRegisterOperator("pkg", "**", type_, entry_a), 0);
    EXPECT_NE(qvRegisterOperator("pkg", "+", type_ + 5, entry_a), 0);
    EXPECT_NE(qvRegisterOperator("pkg", "+", type_, nullptr), 0);
    for (int id : {19, 20, 21, 22}) {
        // Ids 19 to 22 start with no entry, so each lookup after registration shows
        // qvRegisterOperatorID adding one.
        EXPECT_EQ(qvHostFindOperator(type_, id), nullptr);
        EXPECT_EQ(qvRegisterOperatorID("pkg", id, type_, entry_b), 0);
        EXPECT_EQ(qvHostFindOperator(type_, id), entry_b);
    }
    // The count itself and negative ids fall outside the accepted ids.
    EXPECT_NE(qvRegisterOperatorID("pkg", QV_OP_COUNT, type_, entry_b), 0);
    EXPECT_NE(qvRegisterOperatorID("pkg", -1, type_, entry_b), 0);
    // A later registration replaces the earlier one.
    EXPECT_EQ(qvRegisterOperatorID("pkg", QV_OP_PLUS, type_, entry_b), 0);
    EXPECT_EQ(qvHostFindOperator(type_, QV_OP_PLUS), entry_b);
}

TEST_F(QveApi, OverloadsApplyToValuesOfTheirPackage) {
    // A type in a different package, used to show that overloads do not cross packages.
    int foreign = qvRegisterCStruct("other", copy_payload, delete_payload);
    ASSERT_EQ(qvOverloadFunction("pkg", "sin", entry_a), 0);
    EXPECT_NE(qvOverloadFunction("pkg", "", entry_a), 0);
    EXPECT_NE(qvOverloadFunction("pkg", "cos", nullptr), 0);

    qvArray* mine = make_value(type_, "m");
    qvArray* theirs = make_value(foreign, "t");
    qvArray* number = qvCreateDoubleScalar(1);
    const qvArray* only_number[] = {number};
    const qvArray* number_then_mine[] = {number, mine};
    const qvArray* only_theirs[] = {theirs};
    // An overload is chosen only when an argument is a C-struct of the overloading package; a
    // plain double alone selects nothing.
    EXPECT_EQ(qvHostFindOverload("sin", 1, only_number), nullptr);
    // The matching value is in second position, so every argument is checked, not just the first.
    EXPECT_EQ(qvHostFindOverload("sin", 2, number_then_mine), entry_a);
    EXPECT_EQ(qvHostFindOverload("sin", 1, only_theirs), nullptr);
    EXPECT_EQ(qvHostFindOverload("cos", 2, number_then_mine), nullptr);
    // Direct lookup by package and name, without any arguments.
    EXPECT_EQ(qvHostFindPackageOverload("pkg", "sin"), entry_a);
    qvDestroyArray(mine);
    qvDestroyArray(theirs);
    qvDestroyArray(number);
}

// Creates an output before the error, so the host must destroy it. The host reports only "first",
// and a later message is expected to leave it unchanged.
void entry_error_after_output(int, qvArray** plhs, int, const qvArray**) {
    plhs[0] = make_value(0, "orphan");  // type 0 is the fixture's type
    qvErrMsgTxt("first");
    qvErrMsgTxt("second");
}
// Declining after creating an output also has to leave the output to the host to destroy.
void entry_decline_after_output(int, qvArray** plhs, int, const qvArray**) {
    plhs[0] = make_value(0, "orphan");
    qvReturnOverloadFailure();
}
void entry_throw(int, qvArray**, int, const qvArray**) { throw std::runtime_error("bad thing"); }
void entry_throw_other(int, qvArray**, int, const qvArray**) { throw 42; }
void entry_null_message(int, qvArray**, int, const qvArray**) { qvErrMsgTxt(nullptr); }
// Encodes both counts in one number: nlhs 0 and nrhs 1 give 1, and nlhs 2 and nrhs 0 give 20.
void entry_count(int nlhs, qvArray** plhs, int nrhs, const qvArray**) {
    plhs[0] = qvCreateDoubleScalar(nlhs * 10 + nrhs);
}

TEST_F(QveApi, CallProtocol) {
    // The error entries create payloads with type 0, so the fixture's type must have received id
    // 0.
    ASSERT_EQ(type_, 0);
    qvArray* out[2] = {nullptr, nullptr};
    qvArray* arg = qvCreateDoubleScalar(3);
    const qvArray* args[] = {arg};

    EXPECT_EQ(qvHostCall(entry_count, 0, out, 1, args), QV_CALL_OK);
    EXPECT_EQ(qvGetDoublesRO(out[0])[0], 1.0);
    qvDestroyArray(out[0]);
    // A successful call leaves the last error empty.
    EXPECT_STREQ(qvHostLastError(), "");

    // An error keeps its first message and the outputs are discarded.
    EXPECT_EQ(qvHostCall(entry_error_after_output, 1, out, 0, args), QV_CALL_ERROR);
    // The host destroys the discarded output and sets the slot to null; g_live back at 0 shows its
    // payload went through delete_payload.
    EXPECT_EQ(out[0], nullptr);
    EXPECT_STREQ(qvHostLastError(), "first");
    EXPECT_EQ(g_live, 0);

    EXPECT_EQ(qvHostCall(entry_decline_after_output, 1, out, 0, args), QV_CALL_DECLINED);
    EXPECT_EQ(out[0], nullptr);
    EXPECT_EQ(g_live, 0);

    // The next call starts clean.
    EXPECT_EQ(qvHostCall(entry_count, 2, out, 0, args), QV_CALL_OK);
    EXPECT_EQ(qvGetDoublesRO(out[0])[0], 20.0);
    qvDestroyArray(out[0]);

    // Exceptions do not cross into the host.
    EXPECT_EQ(qvHostCall(entry_throw, 1, out, 0, args), QV_CALL_ERROR);
    // A std::exception's what() text follows the fixed prefix.
    EXPECT_STREQ(qvHostLastError(), "the plug-in raised an exception: bad thing");
    EXPECT_EQ(qvHostCall(entry_throw_other, 1, out, 0, args), QV_CALL_ERROR);
    // A thrown non-std value gets the prefix alone, with no text after it.
    EXPECT_STREQ(qvHostLastError(), "the plug-in raised an exception");
    EXPECT_EQ(qvHostCall(entry_null_message, 1, out, 0, args), QV_CALL_ERROR);
    // A null message is reported as "unknown error".
    EXPECT_STREQ(qvHostLastError(), "unknown error");

    // An error recorded outside a call (as during qvPluginInit) stays pending.
    qvErrMsgTxt("outside");
    // The pending error persists until qvHostClearError removes it.
    EXPECT_TRUE(qvHostErrorPending());
    qvHostClearError();
    EXPECT_FALSE(qvHostErrorPending());
    qvDestroyArray(arg);
}

}  // namespace
