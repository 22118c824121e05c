// qvPluginInit and the other plug-in entry points: type, operators, overloads, table.
#include "host/plugin.h"

#include "engine/engine.h"
#include "host/command_table.h"
#include "host/entry_points.h"
#include "host/sym_expr.h"
#include "qve/qve.h"

namespace tovalix {
namespace {

struct OperatorBySymbol {
    const char* symbol;
    qvFunction entry;
};

constexpr OperatorBySymbol kOperators[] = {
    {"+", op_add},   {"-", op_sub},    {"*", op_mul},  {"/", op_div},  {"^", op_pow},
    {".*", op_times}, {"./", op_rdiv}, {".^", op_epow}, {"==", op_eq}, {"~=", op_ne},
};

struct OperatorById {
    int id;
    qvFunction entry;
};

constexpr OperatorById kOperatorIds[] = {
    {QV_OP_HORZCAT, op_hcat},
    {QV_OP_VERTCAT, op_vcat},
    {QV_OP_UMINUS, op_uminus},
    {QV_OP_UPLUS, op_uplus},
};

struct Overload {
    const char* name;
    qvFunction entry;
};

// Host function names that reach the plug-in when an argument is a sym value.
constexpr Overload kOverloads[kOverloadCount] = {
    {"char", fcn_char},
    {"simplify", fcn_simplify},
    {"diff", fcn_diff},
    {"int", fcn_int},
    {"gradient", fcn_gradient},
    {"jacobian", fcn_jacobian},
    {"hessian", fcn_hessian},
    {"limit", fcn_limit},
    {"taylor", fcn_taylor},
    {"factor", fcn_factor},
    {"expand", fcn_expand},
    {"gcd", fcn_gcd},
    {"lcm", fcn_lcm},
    {"isprime", fcn_isprime},
    {"nchoosek", fcn_nchoosek},
    {"resultant", fcn_resultant},
    {"solve", fcn_solve},
    {"subs", fcn_subs},
    {"det", fcn_det},
    {"inv", fcn_inv},
    {"rref", fcn_rref},
    {"eig", fcn_eig},
    {"rank", fcn_rank},
    {"trace", fcn_trace},
    {"laplace", fcn_laplace},
    {"ilaplace", fcn_ilaplace},
    {"fourier", fcn_fourier},
    {"ifourier", fcn_ifourier},
    {"dsolve", fcn_dsolve},
    {"ode_ivp", fcn_ode_ivp},
    {"ode_bvp", fcn_ode_bvp},
    {"groebner", fcn_groebner},
    {"poly_det", fcn_poly_det},
    {"latex", fcn_latex},
    {"GaloisGroup", fcn_galois_group},
    {"pAdicField", fcn_padic_field},
    {"padic", fcn_padic},
    {"Log", fcn_padic_log},
    {"Exp", fcn_padic_exp},
    {"Sqrt", fcn_padic_sqrt},
    {"Valuation", fcn_padic_valuation},
    {"dim", fcn_ideal_dimension},
    {"degree", fcn_degree},
    {"depth", fcn_depth},
    {"codim", fcn_codim},
    {"regularity", fcn_regularity},
    {"pdim", fcn_pdim},
    {"betti", fcn_betti},
    {"radical", fcn_radical},
    {"associatedPrimes", fcn_ass_primes},
    {"minimalPrimes", fcn_min_primes},
    {"primaryDecomposition", fcn_primary_dec},
    {"equidimensionalDecomposition", fcn_equidim},
    {"singularLocus", fcn_singular_locus},
    {"tangentCone", fcn_tangent_cone},
    {"hilbertSeries", fcn_hilbert_rational},
    {"koszul", fcn_koszul},
    {"Ext", fcn_ext},
    {"Tor", fcn_tor},
    {"res", fcn_res},
    {"gb", fcn_groebner},
    {"gbz", fcn_zz_groebner},
    {"gbp", fcn_gbp},
    {"singular2m", fcn_singular2m},
    {"macaulay22m", fcn_macaulay22m},
    {"sin", fcn_sin},
    {"cos", fcn_cos},
    {"tan", fcn_tan},
    {"cot", fcn_cot},
    {"sec", fcn_sec},
    {"csc", fcn_csc},
    {"asin", fcn_asin},
    {"acos", fcn_acos},
    {"atan", fcn_atan},
    {"acot", fcn_acot},
    {"asec", fcn_asec},
    {"acsc", fcn_acsc},
    {"sinh", fcn_sinh},
    {"cosh", fcn_cosh},
    {"tanh", fcn_tanh},
    {"coth", fcn_coth},
    {"sech", fcn_sech},
    {"csch", fcn_csch},
    {"asinh", fcn_asinh},
    {"acosh", fcn_acosh},
    {"atanh", fcn_atanh},
    {"acoth", fcn_acoth},
    {"asech", fcn_asech},
    {"acsch", fcn_acsch},
    {"exp", fcn_exp},
    {"log", fcn_log},
    {"log2", fcn_log2},
    {"log10", fcn_log10},
    {"sqrt", fcn_sqrt},
    {"abs", fcn_abs},
    {"sign", fcn_sign},
};

}  // namespace

int register_sym_type() {
    SymExpr::ID = qvRegisterCStruct(kPackageName, sym_cstruct_copy, sym_cstruct_delete);
    if (SymExpr::ID < 0) return -1;
    if (qvSetCStructName(SymExpr::ID, "sym") != 0) return -1;
    if (qvSetCStructToString(SymExpr::ID, sym_cstruct_to_string, sym_cstruct_to_string_delete) != 0)
        return -1;
    return SymExpr::ID;
}

}  // namespace tovalix

using namespace tovalix;

extern "C" int qvPluginInit(void) {
    register_library_services();
    if (register_sym_type() < 0) return -1;
    // A refused operator or overload leaves the others in place.
    for (const OperatorBySymbol& op : kOperators)
        qvRegisterOperator(kPackageName, op.symbol, SymExpr::ID, op.entry);
    for (const OperatorById& op : kOperatorIds)
        qvRegisterOperatorID(kPackageName, op.id, SymExpr::ID, op.entry);
    for (const Overload& overload : kOverloads)
        qvOverloadFunction(kPackageName, overload.name, overload.entry);
    return 0;
}

extern "C" const qvFunctionEntry* qvPluginFunctions(void) {
    return command_table();
}

extern "C" int qvPluginInitLib(void) {
    return 0;
}

extern "C" int qvPluginFini(void) {
    return 0;
}
