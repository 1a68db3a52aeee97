// Where minipas departs from the plain translation of the language, each
// departure one switch, named for the fault it guards against.  Every one of
// them changes what some compile writes (status, listing, error line or
// assembly), so `--as-defined` turns them all off and the compiler writes
// the plain translation, faults included.  Safety of the files and the size
// and memory limits are no departures of this kind: they stay on always.
#pragma once

struct guards {
    // An integer compared with a real is converted with "inttoreal" first.
    bool convert_mixed_compare = true;
    // A generated label is always a new entry, never a source name of its spelling.
    bool keep_labels_apart = true;
    // A whole array as a single value: "Array used as a value".
    bool refuse_array_value = true;
    // An index on a name that is no array: "Variable is not an array".
    bool refuse_index_of_scalar = true;
    // Bounds high below low: "Array upper bound below lower bound".
    bool refuse_reversed_bounds = true;
    // A subprogram (read and write included) declared again.
    bool refuse_duplicate_subprogram = true;
    // A subprogram spelt like a generated label ("lab" and digits).
    bool refuse_label_named_subprogram = true;
    // A function's parameter with the function's own name.
    bool refuse_parameter_named_function = true;
    // A function named as a statement gets its result address pushed.
    bool result_for_function_statement = true;
    // A procedure called with arguments inside an expression.
    bool refuse_procedure_value = true;
    // A whole array passed to a scalar parameter: "Parameter mismatch".
    bool refuse_array_to_scalar = true;
    // A procedure or function named as an argument.
    bool refuse_subprogram_argument = true;
    // A real constant in an instruction keeps its exact value (six
    // significant digits in the plain translation).
    bool exact_real_constants = true;
    // read of a number or of a computed value: "Read argument is not a variable".
    bool refuse_read_of_value = true;
    // A variable named as a whole statement: "Variable called as a procedure".
    bool refuse_variable_statement = true;
    // Every instruction line is checked against the instruction set the
    // machine loads by; the plain translation writes lines it refuses.
    bool lines_fit_machine = true;
};

// The guards of the compile under way (defined in guards.cpp), set by
// `compile` from its options.
extern guards guard;

// Every guard off: the plain translation.
inline guards plain_translation() {
    guards g;
    g.convert_mixed_compare = g.keep_labels_apart = g.refuse_array_value = g.refuse_index_of_scalar =
        g.refuse_reversed_bounds = g.refuse_duplicate_subprogram = g.refuse_label_named_subprogram =
            g.refuse_parameter_named_function = g.result_for_function_statement = g.refuse_procedure_value =
                g.refuse_array_to_scalar = g.refuse_subprogram_argument = g.exact_real_constants =
                    g.refuse_read_of_value = g.refuse_variable_statement = g.lines_fit_machine = false;
    return g;
}
