// The echelon form of integer matrices under unimodular row operations (the
// Hermite normal form), with the transform that produces it.
#pragma once

#include "matrix/rational_matrix.h"

namespace tovalix {

// U a = H with U an integer matrix of determinant +1 or -1. H is in row
// echelon form; each pivot is positive and every entry above a pivot lies in
// [0, pivot). `ok` is true for an input with at least one row and one column;
// otherwise H and U are 0 x 0 and ok is false.
struct IntegerEchelonResult {
    RationalMatrix H;
    RationalMatrix U;
    bool ok = false;
};

// Column by column: the first non-zero entry at or below the pivot row
// becomes the pivot, each entry below it is cleared by the Bezout
// combination of the two rows from the extended Euclidean algorithm (a 2 x 2
// step of determinant -1), the pivot is made positive, and the rows
// above are reduced modulo the pivot. Every step is a row operation recorded
// in U. Error 400 "integer echelon form needs integer entries" for an entry
// with a denominator. Polls the thread's wall-clock deadline.
IntegerEchelonResult integer_echelon_with_transform(const RationalMatrix& a);

}  // namespace tovalix
