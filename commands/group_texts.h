// The classical group order and Lie-algebra commands as text functions that
// throw Error on failure (the host frame reports "<command>: " + message).
#pragma once

#include <string>

namespace tovalix::core {

// The orders of the symplectic ("Sp": |Sp(2a, b)|), orthogonal ("O": |GO(a, b)|,
// a and b odd), general and special linear ("GL", "SL": |GL(a, b)|, |SL(a, b)|)
// and general unitary groups (any other type text: |GU(a, b)|)
// in decimal.  a and b must be exact integers (a >= 0, b a prime power).
std::string sp_order(const std::string& m, const std::string& q);
std::string orthogonal_order_text(const std::string& n, const std::string& q);
std::string unitary_order_text(const std::string& n, const std::string& q);
std::string gl_order_text(const std::string& n, const std::string& q);
std::string sl_order_text(const std::string& n, const std::string& q);

// WeylGroupOrder: |W| in decimal; Error 100 "unknown Coxeter type".
std::string weyl_group_order_text(const std::string& type);
// LieRootSystem: the number of roots; Error 100 "unknown Lie type".
std::string lie_root_system_text(const std::string& type);
// LieRepresentationDimension: dim V(lambda); the labels as read_int64_list
// reads them.  Error 100 with "unknown Lie type", "dynkin label count
// mismatch" or "dynkin labels must be non-negative".
std::string lie_representation_dimension_text(const std::string& type, const std::string& labels);
// LieWeightMultiplicities: "{dim=" d ", weights=[" each weight "[l1,l2,...]x" m,
// joined by ", " "]}"; refused as lie_representation_dimension_text refuses.
std::string lie_weight_multiplicities_text(const std::string& type, const std::string& labels);

}  // namespace tovalix::core
