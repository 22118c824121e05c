// A small plug-in used as a test fixture of the host shell: a type "sym", operators, overloads and commands.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "qve/qve.h"

namespace {

// Holds the type handle from qvRegisterCStruct. It is -1 until qvPluginInit succeeds, and as_sym
// and make_sym both rely on it.
int g_sym_type = -1;

// The host's copy and delete callbacks: every sym payload is a std::string allocated with new,
// which these two pair with.
void* sym_copy(const void* p) { return new std::string(*static_cast<const std::string*>(p)); }
void sym_delete(void* p) { delete static_cast<std::string*>(p); }
// Returns a malloc'd copy that includes the terminator, or null if malloc fails;
// sym_to_string_delete frees it with the matching free.
char* sym_to_string(const void* p) {
    const auto* s = static_cast<const std::string*>(p);
    char* out = static_cast<char*>(std::malloc(s->size() + 1));
    if (out != nullptr) std::memcpy(out, s->c_str(), s->size() + 1);
    return out;
}
void sym_to_string_delete(char* text) { std::free(text); }

// Used as a type test: the callers treat a null result as "not a sym".
const std::string* as_sym(const qvArray* a) { return static_cast<const std::string*>(qvGetCStruct(g_sym_type, a)); }

// The new string matches sym_delete, which is how the payload is later released.
qvArray* make_sym(const std::string& text) { return qvCreateCStruct(g_sym_type, new std::string(text)); }

// %.17g gives enough significant digits to round-trip a double, so 0.1 prints as
// 0.10000000000000001.
std::string number_text(double x) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.17g", x);
    return buffer;
}

// Text of an operand: sym text, a double scalar, or a char row; false otherwise.
bool operand_text(const qvArray* a, std::string& out) {
    // Sym is checked first, then a one-element double, then a char array of any shape.
    if (const std::string* s = as_sym(a)) {
        out = *s;
        return true;
    }
    if (qvGetDoublesRO(a) != nullptr && qvGetNumberOfElements(a) == 1) {
        out = number_text(qvGetDoublesRO(a)[0]);
        return true;
    }
    if (qvIsChar(a)) {
        // The characters are taken in storage order, all elements joined into one string.
        out.assign(qvGetCharsRO(a), qvGetNumberOfElements(a));
        return true;
    }
    return false;
}

// Operators: "(a)op(b)", declining operands of other kinds.
template <const char* Op>
void binary_op(int, qvArray** plhs, int nrhs, const qvArray** prhs) {
    // Too few arguments is an error; operands of the wrong kind are declined instead.
    if (nrhs < 2) {
        qvErrMsgTxt("operator: expected two arguments");
        return;
    }
    std::string a, b;
    if (!operand_text(prhs[0], a) || !operand_text(prhs[1], b)) {
        qvReturnOverloadFailure();
        return;
    }
    // For example, sym x plus 2 gives "(x)+(2)".
    plhs[0] = make_sym("(" + a + ")" + Op + "(" + b + ")");
}

// A string literal cannot be a template argument, but a named constexpr array can, so each
// operator's text gets one.
constexpr char kPlus[] = "+";
constexpr char kMinus[] = "-";
constexpr char kTimes[] = "*";
constexpr char kDivide[] = "/";
constexpr char kPower[] = "^";
constexpr char kEq[] = "==";
constexpr char kNe[] = "~=";

// Horizontal concatenation of sym a and 2 gives "[a, 2]", and vertical gives "[a; 2]". With no
// operands the result is "[]", and any unusable operand declines the whole call.
template <const char* Sep>
void concat_op(int, qvArray** plhs, int nrhs, const qvArray** prhs) {
    std::string text = "[";
    for (int i = 0; i < nrhs; ++i) {
        std::string piece;
        if (!operand_text(prhs[i], piece)) {
            qvReturnOverloadFailure();
            return;
        }
        text += (i ? std::string(Sep) + " " : "") + piece;
    }
    plhs[0] = make_sym(text + "]");
}
constexpr char kComma[] = ",";
constexpr char kSemicolon[] = ";";

// Only a sym operand is negated; anything else is declined.
void op_uminus(int, qvArray** plhs, int nrhs, const qvArray** prhs) {
    const std::string* s = nrhs >= 1 ? as_sym(prhs[0]) : nullptr;
    if (s == nullptr) {
        qvReturnOverloadFailure();
        return;
    }
    plhs[0] = make_sym("-(" + *s + ")");
}

// Called by name, so bad input is an error rather than a decline. Arguments after the first are
// ignored.
void fcn_sym(int, qvArray** plhs, int nrhs, const qvArray** prhs) {
    if (nrhs < 1) {
        qvErrMsgTxt("sym: expected at least one argument");
        return;
    }
    std::string text;
    if (!operand_text(prhs[0], text)) {
        qvErrMsgTxt("sym: invalid argument type");
        return;
    }
    plhs[0] = make_sym(text);
}

// sin(x) for a sym argument; declines plain numbers so the host's sin answers.
void fcn_sin(int, qvArray** plhs, int nrhs, const qvArray** prhs) {
    const std::string* s = nrhs >= 1 ? as_sym(prhs[0]) : nullptr;
    if (s == nullptr) {
        qvReturnOverloadFailure();
        return;
    }
    plhs[0] = make_sym("sin(" + *s + ")");
}

// Registered both as the cos overload and as the decline command, so every such call is declined.
void fcn_decline(int, qvArray**, int, const qvArray**) { qvReturnOverloadFailure(); }

// Accepts exactly one sym argument and returns its text as a host string.
void fcn_char(int, qvArray** plhs, int nrhs, const qvArray** prhs) {
    const std::string* s = nrhs == 1 ? as_sym(prhs[0]) : nullptr;
    if (s == nullptr) {
        qvReturnOverloadFailure();
        return;
    }
    plhs[0] = qvCreateString(s->c_str());
}

// Any operand_text kind works here, so diff('f', 'x') also builds a sym.
void fcn_diff(int, qvArray** plhs, int nrhs, const qvArray** prhs) {
    if (nrhs < 2) {
        qvErrMsgTxt("diff: usage: diff(f, x)");
        return;
    }
    std::string f, x;
    if (!operand_text(prhs[0], f) || !operand_text(prhs[1], x)) {
        qvReturnOverloadFailure();
        return;
    }
    plhs[0] = make_sym("diff(" + f + ", " + x + ")");
}

// Describes its arguments: kind, size and contents, nested into cells.
std::string describe(const qvArray* a) {
    // The size is computed up front but left out of the sym text; cells recurse through describe.
    std::string size = std::to_string(qvGetM(a)) + "x" + std::to_string(qvGetN(a));
    if (const std::string* s = as_sym(a)) return "sym " + *s;
    if (qvIsChar(a)) return "char " + size + " '" + std::string(qvGetCharsRO(a), qvGetNumberOfElements(a)) + "'";
    if (qvIsCell(a)) {
        std::string out = "cell " + size + " {";
        for (std::size_t i = 0; i < qvGetNumberOfElements(a); ++i) out += (i ? "; " : "") + describe(qvGetCellRO(a, i));
        return out + "}";
    }
    if (const double* d = qvGetDoublesRO(a)) {
        std::string out = "double " + size + " [";
        for (std::size_t i = 0; i < qvGetNumberOfElements(a); ++i) out += (i ? " " : "") + number_text(d[i]);
        return out + "]";
    }
    return "unknown";
}

// The result is a single string: "nlhs=... nrhs=..." followed by one description per argument.
void fcn_echo(int nlhs, qvArray** plhs, int nrhs, const qvArray** prhs) {
    std::string text = "nlhs=" + std::to_string(nlhs) + " nrhs=" + std::to_string(nrhs);
    for (int i = 0; i < nrhs; ++i) text += "; " + describe(prhs[i]);
    plhs[0] = qvCreateString(text.c_str());
}

// Reports an error after having stored an output: the host must drop it.
void fcn_fail(int, qvArray** plhs, int, const qvArray**) {
    plhs[0] = qvCreateDoubleScalar(1);
    qvErrMsgTxt("fail: something went wrong");
}

// The second output is stored only when the caller asks for two.
void fcn_pair(int nlhs, qvArray** plhs, int, const qvArray**) {
    plhs[0] = qvCreateDoubleScalar(1);
    if (nlhs >= 2) plhs[1] = qvCreateString("second");
}

void fcn_nothing(int, qvArray**, int, const qvArray**) {}

// Fails by throwing a C++ exception instead of calling qvErrMsgTxt.
void fcn_boom(int, qvArray**, int, const qvArray**) { throw std::runtime_error("boom"); }

// The six elements get 1 to 6 in storage order.
void fcn_mat(int, qvArray** plhs, int, const qvArray**) {
    qvArray* m = qvCreateDoubleMatrix(2, 3);
    double* d = qvGetDoublesRW(m);
    for (int i = 0; i < 6; ++i) d[i] = i + 1;
    plhs[0] = m;
}

// Returns its own argument: a plug-in fault the host must refuse, not free twice.
void fcn_alias(int, qvArray** plhs, int nrhs, const qvArray** prhs) {
    if (nrhs >= 1) plhs[0] = const_cast<qvArray*>(prhs[0]);
}

// Each entry holds a name, a handler and help text, and the list ends with an empty name and a
// null handler. The nohelp entry reuses fcn_nothing with null help.
const qvFunctionEntry kTable[] = {
    {"tovalix::sym", fcn_sym, "sym('name') — make a symbol"},
    {"tovalix::diff", fcn_diff, "diff(f, x) — derivative"},
    {"tovalix::echo", fcn_echo, "echo(...) — describe the arguments"},
    {"tovalix::fail", fcn_fail, "fail() — report an error"},
    {"tovalix::pair", fcn_pair, "pair() — two outputs"},
    {"tovalix::nothing", fcn_nothing, "nothing() — no output"},
    {"tovalix::decline", fcn_decline, "decline() — decline every call"},
    {"tovalix::boom", fcn_boom, "boom() — throw"},
    {"tovalix::mat", fcn_mat, "mat() — a 2x3 matrix"},
    {"tovalix::alias", fcn_alias, "alias(a) — returns its argument"},
    {"tovalix::nohelp", fcn_nothing, nullptr},
    {"", nullptr, nullptr},
};

}  // namespace

extern "C" {

// Setting FAKE_PLUGIN_FAIL_INIT makes init report an error and return -1. Otherwise the type is
// registered and named before any operator, because each registration passes g_sym_type.
int qvPluginInit(void) {
    if (std::getenv("FAKE_PLUGIN_FAIL_INIT") != nullptr) {
        qvErrMsgTxt("fake: refused to start");
        return -1;
    }
    g_sym_type = qvRegisterCStruct("tovalix", sym_copy, sym_delete);
    if (g_sym_type < 0 || qvSetCStructName(g_sym_type, "sym") != 0 ||
        qvSetCStructToString(g_sym_type, sym_to_string, sym_to_string_delete) != 0) {
        return -1;
    }
    qvRegisterOperator("tovalix", "+", g_sym_type, binary_op<kPlus>);
    qvRegisterOperator("tovalix", "-", g_sym_type, binary_op<kMinus>);
    qvRegisterOperator("tovalix", "*", g_sym_type, binary_op<kTimes>);
    qvRegisterOperator("tovalix", "/", g_sym_type, binary_op<kDivide>);
    qvRegisterOperator("tovalix", "^", g_sym_type, binary_op<kPower>);
    // The element-wise operators share the matrix handlers, so a.*b prints as "(a)*(b)".
    qvRegisterOperator("tovalix", ".*", g_sym_type, binary_op<kTimes>);
    qvRegisterOperator("tovalix", "./", g_sym_type, binary_op<kDivide>);
    qvRegisterOperator("tovalix", ".^", g_sym_type, binary_op<kPower>);
    qvRegisterOperator("tovalix", "==", g_sym_type, binary_op<kEq>);
    qvRegisterOperator("tovalix", "~=", g_sym_type, binary_op<kNe>);
    // Concatenation and unary minus are registered by operator id rather than by symbol text.
    qvRegisterOperatorID("tovalix", QV_OP_HORZCAT, g_sym_type, concat_op<kComma>);
    qvRegisterOperatorID("tovalix", QV_OP_VERTCAT, g_sym_type, concat_op<kSemicolon>);
    qvRegisterOperatorID("tovalix", QV_OP_UMINUS, g_sym_type, op_uminus);
    // Overloads go to the host's function names; cos declines every call.
    qvOverloadFunction("tovalix", "sin", fcn_sin);
    qvOverloadFunction("tovalix", "cos", fcn_decline);
    qvOverloadFunction("tovalix", "char", fcn_char);
    qvOverloadFunction("tovalix", "diff", fcn_diff);
    qvOverloadFunction("tovalix", "echo", fcn_echo);
    return 0;
}

const qvFunctionEntry* qvPluginFunctions(void) { return kTable; }
int qvPluginInitLib(void) { return 0; }
int qvPluginFini(void) { return 0; }

}  // extern "C"
