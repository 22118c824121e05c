// Values of the host shell: shared handles on host arrays, the shell's error type and small constructors.
#pragma once

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "qve/qve_host.h"

namespace tovalix::qve {

// An error raised while evaluating a statement; the shell shows "Error: " + what().
class ShellError : public std::runtime_error {
public:
    explicit ShellError(const std::string& message) : std::runtime_error(message) {}
};

// A host array shared between variables, cells and temporaries. Values are
// never changed after creation, so sharing needs no copies.
using Value = std::shared_ptr<qvArray>;

// Takes ownership of a freshly created array; throws ShellError when it is
// null (allocation refused).
Value own(qvArray* a);

// Constructors.
Value make_scalar(double x);
Value make_matrix(std::size_t m, std::size_t n, const std::vector<double>& data);  // column-major
Value make_string(const std::string& text);                                        // 1 x N (0 x 0 if empty)
Value make_chars(std::size_t m, std::size_t n, const std::string& data);           // column-major
Value make_cell(std::size_t m, std::size_t n, const std::vector<Value>& elements); // column-major, duplicated
Value make_empty();                                                                 // 0 x 0 double

// Inspection.
bool is_double(const Value& v);
bool is_char(const Value& v);
bool is_cell(const Value& v);
bool is_cstruct(const Value& v);
bool is_numeric(const Value& v);  // double or char (chars count as their codes)
std::size_t rows(const Value& v);
std::size_t cols(const Value& v);
std::size_t numel(const Value& v);
std::string class_name(const Value& v);

// The elements of a double or char array as doubles (column-major).
std::vector<double> numbers(const Value& v);
// The characters of a char array (column-major).
std::string chars(const Value& v);
// The text of a char row vector; throws ShellError naming `what` otherwise.
std::string text_argument(const Value& v, const std::string& what);
// Element i of a cell (shares the cell's storage and keeps it alive).
Value cell_element(const Value& cell, std::size_t i);

// Checks an M x N size against the largest array allowed.
void check_size(double m, double n);

}  // namespace tovalix::qve
