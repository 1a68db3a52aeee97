# What the native build and the playground's build share: the source lists,
# the warning flags and the step that builds the parse tables.  Included by
# the root CMakeLists.txt and by web/CMakeLists.txt, with MINIPAS_ROOT set to
# the project's root.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE Release)
endif()

option(MINIPAS_WERROR "Treat warnings as errors" ON)
add_compile_options(-Wall -Wextra -Wpedantic -Wconversion -Wno-sign-conversion)
if(MINIPAS_WERROR)
  add_compile_options(-Werror)
endif()

# The compiler without its driver: scanner, parser and actions, emitter,
# symbol table, and the one compile path with its rule for how a compile ends.
set(MINIPAS_COMPILER_SOURCES
  src/errors/errors.cpp
  src/main/streams.cpp
  src/compiler/compile.cpp
  src/compiler/endings.cpp
  src/lexer/lexer.cpp
  src/parser/grammar.cpp
  src/parser/lalr.cpp
  src/parser/engine.cpp
  src/parser/actions_program.cpp
  src/parser/actions_subprogram.cpp
  src/parser/actions_expression.cpp
  src/parser/actions_statement.cpp
  src/parser/actions_call.cpp
  src/codegen/emit.cpp
  src/codegen/codegen.cpp
  src/codegen/alloc.cpp
  src/codegen/guards.cpp
  src/symtab/symtab.cpp
  src/symtab/dump.cpp
  src/symtab/numfmt.cpp
  src/symtab/storage_map.cpp
  src/explain/source_text.cpp
  src/explain/diagnostic.cpp
  src/explain/expected.cpp
  src/explain/hints.cpp
  src/explain/explain.cpp
  src/explain/warnings.cpp
  src/explain/declarations.cpp
  src/explain/warn_subprograms.cpp
  src/explain/warn_statements.cpp
  src/explain/bare_calls.cpp
  src/explain/call_details.cpp
)
list(TRANSFORM MINIPAS_COMPILER_SOURCES PREPEND ${MINIPAS_ROOT}/)

# The machine without its command line: loader, interpreter, number input
# and output, trace and the shared run.
set(MINIPAS_VM_SOURCES
  src/vm/checks.cpp
  src/vm/loader.cpp
  src/vm/machine.cpp
  src/vm/numio.cpp
  src/vm/run.cpp
  src/vm/trace.cpp
)
list(TRANSFORM MINIPAS_VM_SOURCES PREPEND ${MINIPAS_ROOT}/)

# What both take: the instruction set, and the file checks both tools make.
set(MINIPAS_SHARED_SOURCES ${MINIPAS_ROOT}/src/isa/isa.cpp ${MINIPAS_ROOT}/src/port/files.cpp)

# What a compile tells a run of its program, the frames and cell names, and
# the rules of a line step: both take it, and it takes neither.
set(MINIPAS_DEBUG_SOURCES src/debug/info.cpp src/debug/cells.cpp src/debug/code_lines.cpp src/debug/line_help.cpp
  src/debug/held_seek.cpp)
list(TRANSFORM MINIPAS_DEBUG_SOURCES PREPEND ${MINIPAS_ROOT}/)
# A run kept step by step for the playground and its tests: takes both.
set(MINIPAS_SESSION_SOURCES ${MINIPAS_ROOT}/src/debug/session.cpp)

# The table generator and its sources.
set(MINIPAS_TABLE_SOURCES
  ${MINIPAS_ROOT}/src/parser/make_tables.cpp
  ${MINIPAS_ROOT}/src/parser/action_bindings.cpp
  ${MINIPAS_ROOT}/src/parser/grammar.cpp
  ${MINIPAS_ROOT}/src/parser/lalr.cpp)

# The parse tables, and the action each rule runs, are built from the grammar
# at build time by the project's own LALR(1) construction, so the compiler
# starts without building them and no rule number is kept by hand.
# `runner` runs the generator (empty natively; node for the playground).
set(MINIPAS_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
set(MINIPAS_GENERATED_SOURCES ${MINIPAS_GENERATED_DIR}/parse_tables.inc ${MINIPAS_GENERATED_DIR}/rule_actions.inc)
function(minipas_parse_tables runner)
  add_executable(make_tables ${MINIPAS_TABLE_SOURCES})
  target_include_directories(make_tables PRIVATE ${MINIPAS_ROOT}/src)
  add_custom_command(
    OUTPUT ${MINIPAS_GENERATED_SOURCES}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${MINIPAS_GENERATED_DIR}
    COMMAND ${runner} $<TARGET_FILE:make_tables> ${MINIPAS_GENERATED_SOURCES}
    DEPENDS make_tables
    COMMENT "Building the parse tables")
endfunction()
