// Helpers of the host binding tests: a registered sym type, host values, calls.
#pragma once

#include <string>
#include <vector>

#include "qve/qve.h"
#include "qve/qve_host.h"

namespace tovalix::test {

// Owns host arrays made for a test and destroys them at the end.
class Arrays {
public:
    Arrays() = default;
    Arrays(const Arrays&) = delete;
    Arrays& operator=(const Arrays&) = delete;
    ~Arrays();

    qvArray* keep(qvArray* a);
    qvArray* sym(const std::string& text);
    qvArray* chars(const std::string& text);
    qvArray* num(double value);
    // An M x N double matrix from its elements in column-major order.
    qvArray* matrix(std::size_t m, std::size_t n, const std::vector<double>& column_major);
    // A cell holding the given values (taken over by the cell).
    qvArray* cell(const std::vector<qvArray*>& items);

private:
    std::vector<qvArray*> owned_;
};

// What an entry point answered.
struct CallResult {
    int status = -1;      // qvCallStatus
    std::string message;  // the error message on QV_CALL_ERROR
    std::string klass;    // class name of the first output ("" when none)
    std::string text;     // its text: sym text, characters, or first number
    double number = 0;    // its first number, for double results
    bool has_output = false;
};

CallResult call(qvFunction fn, const std::vector<qvArray*>& args, int nlhs = 1);

// Resets the host stand-in and runs the plug-in's initialisation.
void init_plugin();

}  // namespace tovalix::test
