// Instruction and label lines: columns, operand notation, number text, the
// body buffer, and the two operand errors.
#include <functional>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "codegen/emit.h"
#include "support.h"
#include "symtab/symtab.h"

namespace {

// Checks the text that gencode and genlabel produce for entries built by hand in the symbol table.
// An entry's kind, type, scope, offset and reference flag, together with the mode passed for it,
// decide both its machine operand and its comment operand. Lines go straight to the captured
// output while generatemem is false and into storage while it is true, until flush_storage moves
// them out. Tests that turn the flag on must turn it off again before they expect direct output.
entry& at(int index) { return symtab[static_cast<unsigned>(index)]; }

// Gives each test a table with read at index 0, helpers that add entries with chosen fields, and a
// capture of the output. The helpers set fields directly, so offsets need not follow from any
// allocation.
class emit_test : public unit::compiler_test {
protected:
    void SetUp() override {
        // Runs before the add, since read has to be the first entry of the table.
        compiler_test::SetUp();
        // Index 0 is always the built-in read, as in every compilation.
        at(symtab.add_id("read", true, true)).kind = ek_procedure;
    }

    // A new entry in the scope `global` names, with the given fields.
    int variable(const char* name, bool global, variable_type vt, int offset, bool reference = false) {
        // The scope comes from the parameter and not from the compiler's own flag of that name, so
        // one test can mix global and local entries freely. The kind stays as add_id leaves it.
        int i = symtab.add_id(name, global, true);
        at(i).vartype = vt;
        at(i).offset = offset;
        at(i).reference = reference;
        return i;
    }
    int label(const char* name, bool global = true) {
        int i = symtab.add_id(name, global, true);
        at(i).kind = ek_label;
        // A label is typed as integer, which gives a jump its .i suffix.
        at(i).vartype = vt_integer;
        return i;
    }
    int subprogram(const char* name, entry_kind kind, variable_type vt = vt_integer) {
        int i = symtab.add_id(name, true, true);
        at(i).kind = kind;
        at(i).vartype = vt;
        return i;
    }

    unit::assembly_capture out;
};

// Joins the lines with a newline after each, the last one included, as the emitter writes them.
std::string lines(std::initializer_list<const char*> l) {
    std::string s;
    for (const char* x : l) (s += x) += '\n';
    return s;
}

TEST_F(emit_test, LinesOfTheMainProgram) {
    int write = subprogram("write", ek_procedure);
    int lab0 = label("lab0");
    int x = variable("x", true, vt_real, 0);
    int i = variable("i", true, vt_integer, 8);
    int f = subprogram("f", ek_function, vt_real);
    int t0 = variable("$t0", true, vt_real, 12);
    int t1 = variable("$t1", true, vt_integer, 20);
    int two_and_a_half = symtab.add_real(2.5, true);
    int one = symtab.add_integer(1, true);
    // The entry at index 0 gets no comment operand, so the test makes sure that its own entries
    // start after it.
    EXPECT_EQ(write, 1);

    gencode(isa::opcode::jump, lab0, vm_value);
    genlabel(lab0);
    // The first operand is real, so the suffix is .r.
    gencode(isa::opcode::mov, two_and_a_half, vm_value, x, vm_value);
    // The suffix follows the integer source even though the result is real.
    gencode(isa::opcode::inttoreal, i, vm_value, t0, vm_value);
    gencode(isa::opcode::add, i, vm_value, one, vm_value, t1, vm_value);
    gencode(isa::opcode::push, t1, vm_address);
    // The function returns a real, but its address is passed, and an address gives the suffix .i.
    gencode(isa::opcode::call, f, vm_address);
    gencode(isa::opcode::exit);

    //                   1         2         3         4         5         6
    //          123456789012345678901234567890123456789012345678901234567890
    EXPECT_EQ(out.text(), lines({"        jump.i  #lab0                   ;jump.i  lab0",
                                 "lab0:",
                                 "        mov.r   #2.5,0                  ;mov.r   2.5,x",
                                 "        inttoreal.i 8,12                ;inttoreal.i i,$t0",
                                 "        add.i   8,#1,20                 ;add.i   i,1,$t1",
                                 "        push.i  #20                     ;push.i  &$t1",
                                 "        call.i  #f                      ;call.i  &f",
                                 "        exit                            ;exit    "}));
    EXPECT_EQ(storage, "");
}

TEST_F(emit_test, LinesOfASubprogramBodyAreHeldUntilFlushed) {
    subprogram("write", ek_procedure);
    // One line is written directly so that the later checks can tell text already out from text
    // held back.
    gencode(isa::opcode::jump, label("lab0"), vm_value);  // before the body: straight out
    const std::string before = out.text();

    // The body's scope: parameter a, local array v, temporaries, a constant, a label.
    int a = variable("a", false, vt_integer, 12, 1);
    int v = variable("v", false, vt_integer, -20);
    // The bounds do not show in the output: the address of an array is written from its offset
    // alone, as #BP-20.
    at(v).isarray = true;
    at(v).low = 1;
    at(v).high = 5;
    int t2 = variable("$t2", false, vt_integer, -24);
    int t3 = variable("$t3", false, vt_integer, -28);
    int zero = symtab.add_integer(0, false);
    int lab1 = label("lab1", false);

    // From here on lines collect in storage, and the captured output must stay as it is.
    generatemem = true;
    gencode(isa::opcode::add, v, vm_address, t2, vm_value, t3, vm_value);
    // Set only after the add, whose result goes into the temporary itself and is written BP-28.
    // With the flag on, the same operand in value mode becomes *BP-28, so setting it earlier would
    // change the add line.
    at(t3).reference = 1;  // now holds the element's address
    gencode(isa::opcode::mov, a, vm_value, t3, vm_value);
    gencode(isa::opcode::je, a, vm_value, zero, vm_value, lab1, vm_value);
    // The parameter's slot already holds an address, so passing it on means pushing the slot's
    // content: BP+12 with neither # nor *.
    gencode(isa::opcode::push, a, vm_address);
    genlabel(lab1);
    gencode(isa::opcode::leave);
    gencode(isa::opcode::return_);
    generatemem = false;

    const std::string body = lines({"        add.i   #BP-20,BP-24,BP-28      ;add.i   &v,$t2,$t3",
                                    "        mov.i   *BP+12,*BP-28           ;mov.i   a,$t3",
                                    "        je.i    *BP+12,#0,#lab1         ;je.i    a,0,lab1",
                                    "        push.i  BP+12                   ;push.i  &a",
                                    "lab1:",
                                    "        leave                           ;leave   ",
                                    "        return                          ;return  "});
    EXPECT_EQ(out.text(), before);
    EXPECT_EQ(storage, body);

    // The subprogram's label goes out ahead of its body although the body was generated first;
    // this is what the buffer is for.
    write_line("p:");
    flush_storage();
    EXPECT_EQ(out.text(), before + "p:\n" + body);
    EXPECT_EQ(storage, "");
    // A second flush adds nothing, which shows that the first one emptied the buffer and the body
    // cannot appear twice.
    flush_storage();
    EXPECT_EQ(out.text(), before + "p:\n" + body);

    gencode(isa::opcode::exit);
    EXPECT_EQ(out.text(), before + "p:\n" + body + "        exit                            ;exit    \n");
}

// Operands start at column 17, the comment at column 41 and its operands at column 50. A piece
// that already reaches its column is followed by one space instead, and the rest of the line
// shifts right without being cut.
TEST_F(emit_test, FieldWidthsAndOverlongPieces) {
    int i = variable("i", true, vt_integer, 8);
    int x = variable("x", true, vt_real, 8);
    int t4 = variable("$t4", true, vt_real, 128);
    int t5 = variable("$t5", true, vt_integer, 136);
    // The offsets are picked for the length of their text: *BP-1000000 has 11 characters and
    // *BP-10000000 has 12. After the 16 columns for the mnemonic, two operands and a comma make 39
    // or 40 characters, one on each side of the comment's column.
    int a = variable("a", false, vt_integer, -1000000, 1);
    int b = variable("b", false, vt_integer, -10000000, 1);
    int c = variable("c", false, vt_integer, -1000001, 1);
    // Each instruction is wrapped in a callable so that it is emitted in the loop, once that
    // case's own capture is in place.
    const struct { const char* label; std::function<void()> emit; const char* line; } cases[] = {
        {"no operands: padded to 49", [] { gencode(isa::opcode::leave); }, "        leave                           ;leave   "},
        {"no operands, longest comment mnemonic", [] { gencode(isa::opcode::return_); },
         "        return                          ;return  "},
        {"mnemonic of 11 characters", [&] { gencode(isa::opcode::inttoreal, i, vm_value, t4, vm_value); },
         "        inttoreal.i 8,128               ;inttoreal.i i,$t4"},
        {"real to integer", [&] { gencode(isa::opcode::realtoint, t4, vm_value, t5, vm_value); },
         "        realtoint.r 128,136             ;realtoint.r $t4,$t5"},
        {"machine part of 39 characters", [&] { gencode(isa::opcode::mov, a, vm_value, c, vm_value); },
         "        mov.i   *BP-1000000,*BP-1000001 ;mov.i   a,c"},
        {"machine part of 40 characters", [&] { gencode(isa::opcode::mov, a, vm_value, b, vm_value); },
         "        mov.i   *BP-1000000,*BP-10000000 ;mov.i  a,b"},
        {"machine part past column 49", [&] { gencode(isa::opcode::add, a, vm_value, c, vm_value, b, vm_value); },
         "        add.i   *BP-1000000,*BP-1000001,*BP-10000000 ;add.i a,c,b"},
        {"suffix from a real first operand", [&] { gencode(isa::opcode::write, x, vm_value); },
         "        write.r 8                       ;write.r x"},
        {"address mode gives the integer suffix", [&] { gencode(isa::opcode::push, x, vm_address); },
         "        push.i  #8                      ;push.i  &x"},
    };
    for (const auto& cs : cases) {
        SCOPED_TRACE(cs.label);
        // A fresh capture for each case keeps its line apart from those of the other cases.
        unit::assembly_capture line;
        cs.emit();
        EXPECT_EQ(line.text(), std::string(cs.line) + "\n");
    }
    // No mnemonic of the set fills its field of 8 exactly; the padding rule
    // is the same for one that would: a field reached gets one space.
    std::string field = "abcdef.i";
    padstring(field, 8);
    EXPECT_EQ(field, "abcdef.i ");
    // The columns named for the two conversions.
    unit::assembly_capture line;
    gencode(isa::opcode::inttoreal, i, vm_value, t4, vm_value);
    EXPECT_EQ(line.text().find("8,128"), 20u);  // column 21
    // 8 blanks and the 11 characters of inttoreal.i reach 19, so one space puts the operands at
    // index 20. The comment still starts at 40; its longer mnemonic ends at 52, and one space puts
    // its operands at 53 instead of 49.
    EXPECT_EQ(line.text().find(";"), 40u);
    EXPECT_EQ(line.text().find("i,$t4"), 53u);  // column 54
}

TEST_F(emit_test, OperandNotation) {
    struct row {
        const char* label;
        std::function<int()> make;
        varmode mode;
        const char* machine;
        const char* comment;
    };
    // Returns a maker for one row. It copies the arguments because it runs later in the loop, when
    // the parameters of this call no longer exist.
    auto var = [this](bool global, int offset, int reference) {
        return [=, this] { return variable("x", global, vt_integer, offset, reference); };
    };
    // A global is written as its bare address and a local as BP with a signed offset, where 0
    // becomes +0. Value mode adds * for a reference; address mode adds # for a plain variable and
    // nothing for a reference, whose cell already holds the address. A local at 8 is thus BP+8 by
    // value, and a local reference at 8 is *BP+8.
    const row rows[] = {
        {"label", [this] { return label("lab3"); }, vm_value, "#lab3", "lab3"},
        {"label, address mode", [this] { return label("lab3"); }, vm_address, "#lab3", "&lab3"},
        {"integer number", [] { return symtab.add_integer(7, true); }, vm_value, "#7", "7"},
        {"negative integer number", [] { return symtab.add_integer(-3, false); }, vm_value, "#-3", "-3"},
        {"real number", [] { return symtab.add_real(2.5, true); }, vm_value, "#2.5", "2.5"},
        {"procedure, address mode", [this] { return subprogram("p", ek_procedure); }, vm_address, "#p", "&p"},
        {"function, address mode", [this] { return subprogram("f", ek_function); }, vm_address, "#f", "&f"},
        {"global value", var(true, 8, 0), vm_value, "8", "x"},
        {"local value", var(false, -4, 0), vm_value, "BP-4", "x"},
        {"global value through a reference", var(true, 20, 1), vm_value, "*20", "x"},
        {"local value through a reference", var(false, 8, 1), vm_value, "*BP+8", "x"},
        {"global address", var(true, 8, 0), vm_address, "#8", "&x"},
        {"local address", var(false, -4, 0), vm_address, "#BP-4", "&x"},
        {"global address held in a reference", var(true, 20, 1), vm_address, "20", "&x"},
        {"local address held in a reference", var(false, 8, 1), vm_address, "BP+8", "&x"},
        {"local at offset 0", var(false, 0, 0), vm_value, "BP+0", "x"},
        {"local address at offset 0", var(false, 0, 0), vm_address, "#BP+0", "&x"},
        {"global at address 0", var(true, 0, 0), vm_value, "0", "x"},
        {"local reference at offset 0", var(false, 0, 1), vm_value, "*BP+0", "x"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.label);
        // Drops the local entries of earlier rows; the global ones stay in the table.
        symtab.resetlocal();
        int index = r.make();
        // The prefixes must survive, which shows that both functions append to the string and do
        // not replace it.
        std::string machine = "m:", comment = "c:";
        addrfield(machine, index, r.mode);
        filltxtarg(comment, index, r.mode);
        EXPECT_EQ(machine, std::string("m:") + r.machine);
        EXPECT_EQ(comment, std::string("c:") + r.comment);
    }
}

// The bad operand is tried in each of the three positions, because with the second and third the
// earlier operands are valid and part of the line could already exist when the error is thrown.
TEST_F(emit_test, OperandErrorsWriteNothing) {
    int x = variable("x", true, vt_integer, 8);
    int y = variable("y", true, vt_integer, 12);
    int n = symtab.add_integer(5, true);
    int r = symtab.add_real(1.5, true);
    int p = subprogram("p", ek_procedure);
    int f = subprogram("f", ek_function);
    const char* const constant = "Address of constant taken during code generation";
    const char* const subprogram_value = "Trying to get value of a function or a procedure";
    const struct { const char* label; std::function<void()> emit; const char* message; } cases[] = {
        {"integer number, first operand", [&] { gencode(isa::opcode::push, n, vm_address); }, constant},
        {"real number, second operand", [&] { gencode(isa::opcode::mov, x, vm_value, r, vm_address); }, constant},
        {"number, third operand", [&] { gencode(isa::opcode::add, x, vm_value, y, vm_value, n, vm_address); }, constant},
        {"procedure, first operand", [&] { gencode(isa::opcode::call, p, vm_value); }, subprogram_value},
        {"function, second operand", [&] { gencode(isa::opcode::mov, x, vm_value, f, vm_value); }, subprogram_value},
        {"function, third operand", [&] { gencode(isa::opcode::add, x, vm_value, y, vm_value, f, vm_value); }, subprogram_value},
        {"number through addrfield", [&] { std::string s; addrfield(s, n, vm_address); }, constant},
        {"procedure through addrfield", [&] { std::string s; addrfield(s, p, vm_value); }, subprogram_value},
    };
    // Both destinations are tried, as direct and buffered lines end up in different places and
    // each has to be left unchanged by the error.
    for (bool buffered : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.label) + (buffered ? ", buffered" : ", direct"));
            unit::assembly_capture capture;
            generatemem = buffered;
            storage.clear();
            // Gives the buffer some earlier content, so that losing held lines would be noticed as
            // well as adding to them.
            storage.append("        exit                            ;exit    \n");
            gencode(isa::opcode::mov, x, vm_value, y, vm_value);
            // The good line just emitted is part of the snapshot, so the comparison covers the
            // text right before the failed line.
            const std::string out_before = capture.text(), storage_before(storage);
            try {
                // Reached only if nothing was thrown; without it a missing error would pass
                // unnoticed.
                c.emit();
                ADD_FAILURE() << "no error";
            } catch (const error& e) {
                EXPECT_EQ(e.message, c.message);
            }
            EXPECT_EQ(capture.text(), out_before);
            EXPECT_EQ(storage, storage_before);
            // The next line comes out whole.
            gencode(isa::opcode::mov, y, vm_value, x, vm_value);
            const std::string next = "        mov.i   12,8                    ;mov.i   y,x\n";
            // Only the active destination is compared: its old content plus exactly one new line,
            // with no remains of the failed one in between.
            EXPECT_EQ(buffered ? std::string(storage) : capture.text(),
                      (buffered ? storage_before : out_before) + next);
            // Back to direct output before the next case sets its own mode.
            generatemem = false;
        }
    }
}

// Lines are built in place in the block on its way out when they fit; longer
// ones (around the 4096-character limit, and past the 64 KiB block) are
// built aside.  A body's lines are built in place in its buffer, which grows
// under them.  Either way every line comes out whole and in order.
TEST_F(emit_test, LinesOfEveryLengthKeepTheirOrderAcrossBlocks) {
    // Builds the expected line without padstring, so the two cannot share a mistake. The name l0
    // gives 19 characters, padded to 40; a name of 100 gives 117, already past the column, and
    // gets one space.
    auto jump_line = [](const std::string& name) {
        std::string s = "        jump.i  #";
        s.append(name);
        s.append(s.size() < 40 ? 40 - s.size() : 1, ' ');
        s.append(";jump.i");
        s.append(s.size() < 49 ? 49 - s.size() : 1, ' ');
        return s.append(name).append("\n");
    };
    // Collects the text of both modes in one string, so the final comparison also checks that
    // buffered lines come after the direct ones.
    std::string expected;
    int k = 0;
    for (bool buffered : {false, true}) {
        generatemem = buffered;
        for (int round = 0; round < 4; ++round) {
            // With a long name the jump line has twice the name's length plus 27 characters,
            // newline included: 2030 gives 4087 and 2100 gives 4227, on either side of 4096. For
            // 70000 even the label line alone exceeds 64 KiB.
            for (std::size_t length : {1, 100, 2000, 2030, 2100, 5000, 70000}) {
                std::string name = "l";
                // The running number keeps the names distinct across lengths, rounds and modes.
                name.append(std::to_string(k++));
                // The test guards an unsigned subtraction: length 1 is less than the two
                // characters of l0, and the difference would wrap to a huge count.
                name.append(length > name.size() ? length - name.size() : 0, 'x');
                int lab = label(name.c_str());
                gencode(isa::opcode::jump, lab);
                genlabel(lab);
                expected.append(jump_line(name)).append(name).append(":\n");
            }
        }
        generatemem = false;
        // After the direct pass the buffer is empty and this adds nothing; after the buffered pass
        // it moves all the held lines out.
        flush_storage();
    }
    flush_output();
    EXPECT_EQ(out.text(), expected);
}

// A line the instruction set does not take is a fault of the actions, not
// of the program: a failed internal check, never a line the machine refuses.
TEST_F(emit_test, LinesTheInstructionSetRefusesFailAnInternalCheck) {
    int i = variable("i", true, vt_integer, 8);
    int x = variable("x", true, vt_real, 12);
    int n = symtab.add_integer(5, true);
    int lab = label("lab1");
    // Each row breaks one rule. The exit row fails on its suffix and not on its count, because the
    // operand gives the instruction a type that exit does not take.
    const struct { const char* label; std::function<void()> emit; const char* check; } cases[] = {
        {"a constant read into", [&] { gencode(isa::opcode::read, n, vm_value); }, "an operand fits its role and type"},
        {"an address as a result", [&] { gencode(isa::opcode::mov, i, vm_value, i, vm_address); },
         "an operand fits its role and type"},
        {"a variable as a jump target", [&] { gencode(isa::opcode::jump, i, vm_value); }, "an operand fits its role and type"},
        {"a label as a value", [&] { gencode(isa::opcode::write, lab, vm_value); }, "an operand fits its role and type"},
        {"a value pushed", [&] { gencode(isa::opcode::push, i, vm_value); }, "an operand fits its role and type"},
        {"a real result of an integer move", [&] { gencode(isa::opcode::mov, i, vm_value, x, vm_value); },
         "an operand fits its role and type"},
        {"inttoreal of a real", [&] { gencode(isa::opcode::inttoreal, x, vm_value, x, vm_value); },
         "an operand fits its role and type"},
        {"an operand too few", [&] { gencode(isa::opcode::add, i, vm_value, i, vm_value); },
         "the instruction's operand count"},
        {"an operand too many", [&] { gencode(isa::opcode::exit, i, vm_value); }, "the instruction takes its type suffix"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The statement runs in a child process that has to die, so the table and the buffers of
        // this process stay as they were for the next case. The text is searched for in the
        // child's error output.
        EXPECT_DEATH(c.emit(), std::string("internal check failed: ") + c.check);
    }
}

TEST_F(emit_test, IndexZeroIsWrittenButNotCommented) {
    int x = variable("x", true, vt_integer, 8);
    int y = variable("y", true, vt_integer, 12);
    gencode(isa::opcode::call, 0, vm_address);
    // The machine part names the procedure as usual, while the comment ends after its padded
    // mnemonic.
    EXPECT_EQ(out.text(), lines({"        call.i  #read                   ;call.i  "}));
    // Index 0 is a procedure, which the instruction set takes only as a
    // call's target: as a second or third operand the line is refused.
    EXPECT_DEATH(gencode(isa::opcode::add, x, vm_value, 0, vm_address, y, vm_value), "an operand fits its role and type");
    EXPECT_DEATH(gencode(isa::opcode::mov, x, vm_value, 0, vm_address), "an operand fits its role and type");
    std::string comment = "c:";
    filltxtarg(comment, 0, vm_address);
    // A negative index adds nothing either and is not used to look up an entry.
    filltxtarg(comment, -1, vm_value);
    EXPECT_EQ(comment, "c:");
}

// A value and the one text expected for it in the machine part, in the comment and from numtext.
struct number_case {
    double value;
    const char* text;
};

// The machine text, the comment text and numtext of a number entry.
void check_number_text(const number_case& c, variable_type vt) {
    SCOPED_TRACE(c.text);
    symtab.resetlocal();
    int n = symtab.add_real(c.value, false);
    // The entry is always created as a real and then given the type under test, so an integer
    // entry can hold a fraction or a value beyond 32 bits.
    at(n).vartype = vt;
    std::string machine, comment, text;
    addrfield(machine, n, vm_value);
    filltxtarg(comment, n, vm_value);
    numtext(text, n);
    // The machine operand differs from the other two only by the # of an immediate value.
    EXPECT_EQ(machine, std::string("#") + c.text);
    EXPECT_EQ(comment, c.text);
    EXPECT_EQ(text, c.text);
}

// The fraction is dropped, not rounded: 2.7 gives 2 and -2.7 gives -2. -0.5 must come out as 0
// without a sign, and 2147483647.9 is above the largest integer but still truncates to it.
TEST_F(emit_test, IntegerNumberTextIsTruncatedTowardZero) {
    const double inf = std::numeric_limits<double>::infinity();
    const number_case cases[] = {
        {7, "7"},
        {-3, "-3"},
        {2.7, "2"},
        {-2.7, "-2"},
        {-0.5, "0"},
        {2147483647.9, "2147483647"},
        {-2147483648.9, "-2147483648"},
        // beyond the 32-bit range: the nearest end of it
        {3e9, "2147483647"},
        {-3e9, "-2147483648"},
        {1e300, "2147483647"},
        {inf, "2147483647"},
        {-inf, "-2147483648"},
    };
    for (const number_case& c : cases) check_number_text(c, vt_integer);
}

TEST_F(emit_test, RealNumberTextInGeneralNotation) {
    // Whole values without a decimal point, exponent form from 1e-05 down and
    // for large values, never a grouping or a decimal comma.
    const number_case cases[] = {
        {0, "0"},
        {100, "100"},
        {1e10, "1e+10"},
        {2.5, "2.5"},
        {0.5, "0.5"},
        {-2.5, "-2.5"},
        {0.1, "0.1"},
        {0.0001, "0.0001"},
        {0.00001, "1e-05"},
        {123456, "123456"},
        {std::numeric_limits<double>::infinity(), "inf"},
    };
    // Here the type matches the way the entry was created, so the stored value is written without
    // truncation.
    for (const number_case& c : cases) check_number_text(c, vt_real);
}

// At least one space is always added: abcd is filled up to 5, while abcde already has 5 characters
// and still gets one. Neighbouring pieces of a line therefore never run together.
TEST_F(emit_test, PadString) {
    const struct { const char* in; std::size_t n; const char* out; } cases[] = {
        {"", 3, "   "}, {"ab", 5, "ab   "}, {"abcd", 5, "abcd "}, {"abcde", 5, "abcde "}, {"abcdef", 5, "abcdef "},
    };
    for (const auto& c : cases) {
        std::string s = c.in;
        padstring(s, c.n);
        EXPECT_EQ(s, c.out) << '"' << c.in << "\" to " << c.n;
    }
}

}  // namespace
