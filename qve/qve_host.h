/* Host-side interface of libqve: calling entry points, inspecting registrations, building cells; used by qvhost and tests. */
#ifndef TOVALIX_QVE_QVE_HOST_H
#define TOVALIX_QVE_QVE_HOST_H

#include "qve/qve.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Outcome of qvHostCall. */
enum qvCallStatus {
    QV_CALL_OK = 0,       /* the entry point returned normally */
    QV_CALL_ERROR = 1,    /* it reported an error (qvErrMsgTxt) or threw */
    QV_CALL_DECLINED = 2  /* it called qvReturnOverloadFailure */
};

/* Calls an entry point with fresh error state. plhs must have at least
 * max(nlhs, 1) slots; they are set to null before the call. On ERROR or
 * DECLINED every output the entry point stored is destroyed and its slot set
 * to null. An exception escaping the entry point is caught and reported as
 * an error. An error takes precedence over a decline. */
QV_API int qvHostCall(qvFunction fn, int nlhs, qvArray** plhs, int nrhs, const qvArray** prhs);

/* Message of the last error recorded by qvErrMsgTxt (or by qvHostCall for an
 * escaped exception); empty when none. Valid until the next qvHostCall. */
QV_API const char* qvHostLastError(void);

/* Returns 1 when an error was recorded since the last qvHostCall or
 * qvHostClearError (for instance during qvPluginInit), else 0. */
QV_API int qvHostErrorPending(void);
QV_API void qvHostClearError(void);

/* Cells and characters. */
QV_API qvArray* qvHostCreateCell(size_t m, size_t n); /* elements are empty doubles */
/* Stores value (taking ownership) as element index of the cell; returns 0,
 * or non-zero (value destroyed) when cell is not a cell, index is out of
 * range, or cells would nest more than 1000 deep. */
QV_API int qvHostSetCell(qvArray* cell, size_t index, qvArray* value);
/* An M x N character array from M*N bytes in column-major order (data may be
 * null when M*N is 0). */
QV_API qvArray* qvHostCreateChars(size_t m, size_t n, const char* data);
/* A deep copy (C-struct payloads through the type's copy callback); null on failure. */
QV_API qvArray* qvHostDuplicate(const qvArray* a);

/* Types. */
QV_API int qvHostCStructType(const qvArray* a); /* type id of a C-struct value, else -1 */
QV_API const char* qvHostTypeName(int type_id);    /* name set by qvSetCStructName, or null */
QV_API const char* qvHostTypePackage(int type_id); /* package of the type, or null */
/* Class name of a value: "double", "char", "cell", the type's name, or
 * "cstruct" for an unnamed type; "" for null. */
QV_API const char* qvHostClassName(const qvArray* a);
/* Display text of a C-struct value through its to-string callback, as a
 * block to release with free(); null when a is not a C-struct value, its
 * type has no callback, or the callback returned null. */
QV_API char* qvHostCStructToString(const qvArray* a);

/* Operators. */
QV_API int qvHostOperatorId(const char* symbol);  /* enum qvOperatorId, or -1 */
QV_API const char* qvHostOperatorSymbol(int op_id); /* symbol text, or null */
QV_API qvFunction qvHostFindOperator(int type_id, int op_id);

/* Overloads: the entry point registered for `name` by the package of the
 * first argument that is a C-struct value with such an overload; null when none. */
QV_API qvFunction qvHostFindOverload(const char* name, int nargs, const qvArray* const* args);
/* The overload registered for `name` by `package`, or null. */
QV_API qvFunction qvHostFindPackageOverload(const char* package, const char* name);

/* Tests: forget every type, operator and overload. Arrays of forgotten types
 * must not exist any more. */
QV_API void qvHostReset(void);
/* Tests: the next call of the named registration function
 * ("qvRegisterCStruct", "qvSetCStructName", "qvSetCStructToString",
 * "qvRegisterOperator", "qvRegisterOperatorID", "qvOverloadFunction") fails
 * as if refused. Null disarms. */
QV_API void qvHostFailNext(const char* function_name);

#ifdef __cplusplus
}
#endif

#endif /* TOVALIX_QVE_QVE_HOST_H */
