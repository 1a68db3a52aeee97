// The text of every compile error, in one place.  Each is thrown as `error`
// (some followed by a name) and reported once by the driver.
#pragma once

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
}  // namespace msg
