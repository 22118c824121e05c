/* Plain C interface of the host extension library libqve: host arrays, type, operator and overload registration, errors. */
#ifndef TOVALIX_QVE_QVE_H
#define TOVALIX_QVE_QVE_H

#include <stddef.h>

/* Functions of libqve are exported whatever the default visibility of the caller. */
#define QV_API __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

/* ------------------------------------------------------------------------
 * Host arrays
 *
 * A qvArray is an opaque host value. It is one of:
 *   - a real double matrix, M x N, elements stored column-major
 *     (element (i, j), counted from 0, is element i + j*M);
 *   - a character matrix, M x N, one byte per character, column-major;
 *     a string created from text is 1 x N (0 x 0 when the text is empty);
 *   - a cell matrix, M x N, each element a host array owned by the cell;
 *   - a C-struct value: a 1 x 1 value of a type registered by a plug-in,
 *     holding an opaque payload that the type's callbacks copy and free.
 *
 * Arguments handed to an entry point (prhs) belong to the host: read them,
 * never free or keep them past the call. Arrays created with qvCreate* belong
 * to the caller until they are written to an output slot (plhs), from which
 * the host takes them over.
 * ------------------------------------------------------------------------ */
typedef struct qvArray qvArray;

/* A host entry point: every command, operator and overload has this form.
 * nlhs: number of outputs the caller asked for (0 for a bare statement);
 * plhs: the output slots, at least max(nlhs, 1) of them, all null on entry;
 *       the entry point stores its results there (normally only plhs[0]);
 * nrhs, prhs: the arguments, in order. */
typedef void (*qvFunction)(int nlhs, qvArray** plhs, int nrhs, const qvArray** prhs);

/* One row of a plug-in's command table. The table ends with a row whose name
 * is the empty string and whose function and help are null. */
typedef struct qvFunctionEntry {
    const char* name; /* registered name, "package::command" */
    qvFunction function;
    const char* help; /* one help line, shown by the host's `help name` */
} qvFunctionEntry;

/* Callbacks of a registered C-struct type; each receives the payload. */
typedef void* (*qvCStructCopyFn)(const void* payload);       /* new heap copy */
typedef void (*qvCStructDeleteFn)(void* payload);            /* free a payload */
typedef char* (*qvCStructToStringFn)(const void* payload);   /* display text, or null */
typedef void (*qvCStructToStringDeleteFn)(char* text);       /* free such a text */

/* ------------------------------------------------------------------------
 * Plug-in entry points: functions with these names and C linkage are looked
 * up in the plug-in's shared object by the host. The declarations carry
 * default visibility, so a plug-in that includes this header and defines them
 * exports them.
 *
 * Order of calls by the host: qvPluginInitLib (if present), qvPluginInit
 * (must return 0), qvPluginFunctions; at exit qvPluginFini (if present).
 * ------------------------------------------------------------------------ */
QV_API int qvPluginInit(void);
QV_API const qvFunctionEntry* qvPluginFunctions(void);
QV_API int qvPluginInitLib(void);
QV_API int qvPluginFini(void);

typedef int (*qvPluginInitFn)(void);
typedef const qvFunctionEntry* (*qvPluginFunctionsFn)(void);
typedef int (*qvPluginInitLibFn)(void);
typedef int (*qvPluginFiniFn)(void);

/* ------------------------------------------------------------------------
 * Registration (called from qvPluginInit)
 * ------------------------------------------------------------------------ */

/* Registers a C-struct type of the package with its copy and delete
 * callbacks. Returns the new type id (>= 0), or a negative value on failure
 * (null or empty package, null callback). */
QV_API int qvRegisterCStruct(const char* package, qvCStructCopyFn copy, qvCStructDeleteFn destroy);

/* Names a registered type (the class name the host shows, e.g. "sym").
 * Returns 0 on success, non-zero on failure (unknown id, null or empty name,
 * name already taken by another type). */
QV_API int qvSetCStructName(int type_id, const char* name);

/* Installs the display callbacks of a registered type. Returns 0 on success,
 * non-zero on failure (unknown id, null to_string). to_string_delete may be
 * null, in which case the host releases the text with free(). */
QV_API int qvSetCStructToString(int type_id, qvCStructToStringFn to_string,
                                qvCStructToStringDeleteFn to_string_delete);

/* Host operator ids. qvRegisterOperator takes the operator's symbol text,
 * qvRegisterOperatorID its id; both name the same table. */
enum qvOperatorId {
    QV_OP_PLUS = 0,       /* "+"  */
    QV_OP_MINUS = 1,      /* "-"  */
    QV_OP_MTIMES = 2,     /* "*"  */
    QV_OP_MRDIVIDE = 3,   /* "/"  */
    QV_OP_MLDIVIDE = 4,   /* "\\" */
    QV_OP_MPOWER = 5,     /* "^"  */
    QV_OP_TIMES = 6,      /* ".*" */
    QV_OP_RDIVIDE = 7,    /* "./" */
    QV_OP_LDIVIDE = 8,    /* ".\\" */
    QV_OP_POWER = 9,      /* ".^" */
    QV_OP_EQ = 10,        /* "==" */
    QV_OP_NE = 11,        /* "~=" */
    QV_OP_LT = 12,        /* "<"  */
    QV_OP_LE = 13,        /* "<=" */
    QV_OP_GT = 14,        /* ">"  */
    QV_OP_GE = 15,        /* ">=" */
    QV_OP_AND = 16,       /* "&"  */
    QV_OP_OR = 17,        /* "|"  */
    QV_OP_NOT = 18,       /* "~" (unary) */
    QV_OP_HORZCAT = 19,   /* [a, b]: all elements of one row, in order */
    QV_OP_VERTCAT = 20,   /* [a; b]: all rows, in order */
    QV_OP_UMINUS = 21,    /* -a */
    QV_OP_UPLUS = 22,     /* +a */
    QV_OP_CTRANSPOSE = 23, /* a' */
    QV_OP_TRANSPOSE = 24, /* a.' */
    QV_OP_COUNT = 25
};

/* Routes the operator given by its symbol ("+", ".*", "==", ...) to fn
 * whenever an operand is a value of type_id. Binary operators receive
 * (left, right); when both operands are C-struct values the left one's
 * registration is tried first. Returns 0 on success, non-zero on failure
 * (unknown symbol or type, null fn). A later registration replaces an earlier
 * one for the same operator and type. */
QV_API int qvRegisterOperator(const char* package, const char* op, int type_id, qvFunction fn);

/* The same by operator id (enum qvOperatorId). Concatenation (19, 20)
 * receives every element of the row, or every row, as an argument. */
QV_API int qvRegisterOperatorID(const char* package, int op_id, int type_id, qvFunction fn);

/* Overloads the host function `name` for the values of the package's types:
 * a call of `name` with at least one argument that is a C-struct value of a
 * type registered by `package` goes to fn. Returns 0 on success, non-zero on
 * failure (null or empty name, null fn). A later registration of the same
 * package and name replaces the earlier one. */
QV_API int qvOverloadFunction(const char* package, const char* name, qvFunction fn);

/* Called by an overload or operator entry point (or a command) that declines
 * the call: the host discards any outputs and handles the call itself, as it
 * would without the overload (its built-in function, or an error). The entry
 * point returns right after. */
QV_API void qvReturnOverloadFailure(void);

/* ------------------------------------------------------------------------
 * Reading host arrays (all accept null and then answer 0 / null)
 * ------------------------------------------------------------------------ */
QV_API int qvIsChar(const qvArray* a);   /* 1 for a character array, else 0 */
QV_API int qvIsCell(const qvArray* a);   /* 1 for a cell array, else 0 */
QV_API int qvIsDouble(const qvArray* a); /* 1 for a double array, else 0 */
QV_API size_t qvGetM(const qvArray* a);  /* rows (1 for a C-struct value) */
QV_API size_t qvGetN(const qvArray* a);  /* columns (1 for a C-struct value) */
QV_API size_t qvGetNumberOfElements(const qvArray* a); /* M * N */

/* The M*N characters of a character array (not NUL-terminated; an empty
 * character array gives a valid pointer to zero characters), or null when
 * the array is not a character array. */
QV_API const char* qvGetCharsRO(const qvArray* a);

/* The M*N elements of a double array (an empty double array gives a valid
 * pointer to zero elements), or null when the array holds no doubles
 * (character, cell and C-struct values). */
QV_API const double* qvGetDoublesRO(const qvArray* a);

/* Writable elements of a double array the caller created and still owns
 * (before it is written to an output slot); null when the array holds no
 * doubles. */
QV_API double* qvGetDoublesRW(qvArray* a);

/* Element `index` (column-major, from 0) of a cell array, owned by the cell;
 * null when the array is not a cell or the index is out of range. */
QV_API const qvArray* qvGetCellRO(const qvArray* a, size_t index);

/* The payload of a C-struct value of type type_id, owned by the value; null
 * when a is not a value of that type. */
QV_API void* qvGetCStruct(int type_id, const qvArray* a);

/* ------------------------------------------------------------------------
 * Creating host arrays
 * ------------------------------------------------------------------------ */

/* A character array holding the NUL-terminated text (1 x strlen(text); 0 x 0
 * for the empty text; null text gives the empty array). */
QV_API qvArray* qvCreateString(const char* text);

/* A real M x N double matrix filled with zeros; null when M * N is too large
 * to allocate. */
QV_API qvArray* qvCreateDoubleMatrix(size_t m, size_t n);

/* A real 1 x 1 double. */
QV_API qvArray* qvCreateDoubleScalar(double value);

/* A 1 x 1 value of the registered type that takes ownership of the heap
 * payload (the type's delete callback frees it). Null, with the payload left
 * to the caller, when type_id is not a registered type. */
QV_API qvArray* qvCreateCStruct(int type_id, void* payload);

/* Frees an array the caller owns (one it created and did not hand to the
 * host). Null is ignored. */
QV_API void qvDestroyArray(qvArray* a);

/* ------------------------------------------------------------------------
 * Errors
 * ------------------------------------------------------------------------ */

/* Records an error message for the current call and returns. The entry point
 * returns right after; the host then reports "Error: " followed by the
 * message and discards the outputs. Only the first message of a call is kept;
 * a null message records "unknown error". */
QV_API void qvErrMsgTxt(const char* message);

#ifdef __cplusplus
}
#endif

#endif /* TOVALIX_QVE_QVE_H */
