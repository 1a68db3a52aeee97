// Every way a compile stops, and the text of every message, in one place.
//
// A compile error is thrown as `error` with one of the fixed messages below
// (some followed by a name); anything else that ends a compile early (a
// fatal scanner error, a source that cannot be read) is a `stop`, which
// carries its own report line and exit status.  Both are caught once, by
// `compile` (compiler/compile.h).  A fault that input cannot cause is not a stop:
// it is a failed internal check, which ends the process.
#pragma once

#include <string>

// A compile error: reported as "Error:" + message + " in line " + line, status 1.
class error {
public:
    explicit error(const std::string& message) : message(message) {}
    std::string message;
};

// The end of a compile that is not a compile error: its line goes to
// standard error as it is.
struct stop {
    int status;
    std::string line;
};

// A failed internal check: prints "minipas: internal check failed: " and the
// condition on standard error, then aborts.
[[noreturn]] void check_failed(const char* condition);

// The report line of a compile error.
std::string error_line(const std::string& message, int line);

namespace msg {
// scanner and symbol table
inline constexpr const char* undeclared_variable = "Undeclared variable ";  // + name
inline constexpr const char* global_insertion =
    "Internal error - local stack not empty during global variable insertion";
// parse engine
inline constexpr const char* syntax_error = "syntax error";
inline constexpr const char* memory_exhausted = "memory exhausted";
// emitter
inline constexpr const char* address_of_constant = "Address of constant taken during code generation";
inline constexpr const char* value_of_subprogram = "Trying to get value of a function or a procedure";
inline constexpr const char* array_as_value = "Array used as a value";
// declarations and storage
inline constexpr const char* reversed_bounds = "Array upper bound below lower bound";
inline constexpr const char* storage_too_large = "Storage too large";
inline constexpr const char* duplicate_subprogram = "Duplicate subprogram ";    // + name
inline constexpr const char* reserved_subprogram = "Reserved subprogram name ";  // + name
inline constexpr const char* parameter_function_name = "Parameter has the function's name";
// expressions
inline constexpr const char* not_an_array = "Variable is not an array";
inline constexpr const char* bad_relop = "Bad relop";
// calls
inline constexpr const char* procedure_parameters_missing = "Parameters missing in procedure call";
inline constexpr const char* function_parameters_missing = "Parameters missing in function call";
inline constexpr const char* wrong_argument_count = "Procedure called with wrong number of arguments";
inline constexpr const char* parameter_mismatch = "Parameter mismatch";
inline constexpr const char* variable_called = "Attempt to call variable as a function";
inline constexpr const char* read_not_variable = "Read argument is not a variable";
inline constexpr const char* variable_as_statement = "Variable called as a procedure";

// The driver's lines, printed as they stand (a trailing space, no file name).
inline constexpr const char* cannot_open_input = "Error: cannot open input file ";
inline constexpr const char* cannot_open_output = "Error: cannot open output file ";
inline constexpr const char* cannot_read_input = "Error: cannot read input file ";
inline constexpr const char* cannot_write_output = "Error: cannot write output file ";
inline constexpr const char* cannot_write_listing = "Error: cannot write listing ";
inline constexpr const char* output_is_input = "Error: output file is the input file ";
inline constexpr const char* output_is_stdout = "Error: output file is standard output ";
inline constexpr const char* output_is_stderr = "Error: output file is standard error ";
}  // namespace msg
