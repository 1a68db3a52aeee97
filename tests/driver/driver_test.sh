#!/usr/bin/env bash
# The driver's command line, streams, error lines and exit statuses.
#   driver_test.sh MINIPAS
set -u
minipas=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
passed=0 failed=0

check() {  # check NAME EXPECTED ACTUAL
    if [ "$2" == "$3" ]; then passed=$((passed + 1)); else
        failed=$((failed + 1)); printf 'FAIL %s\n  expected: %q\n  actual:   %q\n' "$1" "$2" "$3"; fi
}

# Built with the sanitizers, which cannot run under an address-space limit.
sanitized=$(nm -D "$minipas" 2>/dev/null | grep -m1 __asan_init)
smallest=$'program p(input, output);\nbegin\nend.\n'
# An older output file, longer than any new one below: the new assembly
# replaces all of it.
older() { yes 'an older line' | head -c "${2:-100000}" > "$1"; }
smallest_asm=$'        jump.i  #lab0                   ;jump.i  lab0\nlab0:\n        exit                            ;exit    '
printf '%s' "$smallest" > ok.pas

# No arguments: standard input to output.asm.
rm -f output.asm
printf '%s' "$smallest" | "$minipas" > out.txt 2> err.txt
check "stdin: status" 0 $?
check "stdin: output.asm" "$smallest_asm" "$(cat output.asm)"
check "stdin: stderr" "" "$(cat err.txt)"

# --as-defined, before the files: the plain translation, which accepts a
# procedure spelt like a generated label; alone it still reads standard input.
labnamed=$'program p(input, output);\nprocedure lab1;\nbegin\nend;\nbegin\nend.\n'
labnamed_asm=$'        jump.i  #lab0                   ;jump.i  lab0\nlab1:\n        enter.i #0                      ;enter.i 0\n        leave                           ;leave   \n        return                          ;return  \nlab0:\n        exit                            ;exit    '
rm -f output.asm
printf '%s' "$labnamed" | "$minipas" --as-defined > /dev/null 2> err.txt
check "as-defined stdin: status" 0 $?
check "as-defined stdin: output.asm" "$labnamed_asm" "$(cat output.asm)"
check "as-defined stdin: stderr" "" "$(cat err.txt)"
printf '%s' "$labnamed" > lab.pas
"$minipas" --as-defined lab.pas lab.asm > /dev/null 2> err.txt
check "as-defined two args: status" 0 $?
check "as-defined two args: lab.asm" "$labnamed_asm" "$(cat lab.asm)"
"$minipas" lab.pas lab.asm > /dev/null 2> err.txt
check "without --as-defined: status" 1 $?
check "without --as-defined: stderr" "Error:Reserved subprogram name lab1 in line 2" "$(cat err.txt)"

# One argument: the file, to output.asm; a third argument is ignored.
rm -f output.asm
"$minipas" ok.pas > /dev/null; check "one arg: status" 0 $?
check "one arg: output.asm" "$smallest_asm" "$(cat output.asm)"
older named.asm
"$minipas" ok.pas named.asm extra > /dev/null; check "three args: status" 0 $?
check "three args: named output" "$smallest_asm" "$(cat named.asm)"

# A missing source: the exact line, status 1, an existing output.asm untouched.
echo keep > output.asm
"$minipas" missing.pas > out.txt 2> err.txt; status=$?
check "missing input: status" 1 $status
check "missing input: stderr" "Error: cannot open input file " "$(cat err.txt)"
check "missing input: trailing space kept" 30 "$(head -c -1 err.txt | wc -c)"
check "missing input: output.asm untouched" keep "$(cat output.asm)"
check "missing input: stdout" "" "$(cat out.txt)"

# An output path that cannot be created.
"$minipas" ok.pas no/such/dir/x.asm > out.txt 2> err.txt; status=$?
check "bad output: status" 1 $status
check "bad output: stderr" "Error: cannot open output file " "$(cat err.txt)"

# An empty source: syntax error in line 1.
: > empty.pas
older e.asm
"$minipas" empty.pas e.asm > out.txt 2> err.txt; status=$?
check "empty: status" 1 $status
check "empty: stderr" "Error:syntax error in line 1" "$(cat err.txt)"
check "empty: no assembly" 0 "$(wc -c < e.asm)"

# An error at the end of input names the line after the last newline.
printf 'program p(input, output);\nbegin\nend\n' > nodot.pas
"$minipas" nodot.pas n.asm > out.txt 2> err.txt; status=$?
check "no final dot: status" 1 $status
check "no final dot: stderr" "Error:syntax error in line 4" "$(cat err.txt)"

# A newline inside a comment: status 2, the bare message, output kept.
printf 'program p(input, output);\nbegin { a comment\n that runs on }\nend.\n' > jam.pas
older j.asm
"$minipas" jam.pas j.asm > out.txt 2> err.txt; status=$?
check "jammed: status" 2 $status
check "jammed: stderr" "flex scanner jammed" "$(cat err.txt)"
check "jammed: output kept" $'        jump.i  #lab0                   ;jump.i  lab0\nlab0:' "$(cat j.asm)"

# An error after output: the file holds exactly the lines emitted before it.
printf 'program p(input, output);\nvar x: integer;\nbegin\n x := 1;\n x := y\nend.\n' > undeclared.pas
older u.asm
"$minipas" undeclared.pas u.asm > out.txt 2> err.txt; status=$?
check "undeclared: status" 1 $status
check "undeclared: stderr" "Error:Undeclared variable y in line 5" "$(cat err.txt)"
check "undeclared: partial output" $'        jump.i  #lab0                   ;jump.i  lab0\nlab0:\n        mov.i   #1,0                    ;mov.i   1,x' "$(cat u.asm)"

# A directory named as the source cannot be opened as one.
mkdir -p adir; echo keep > output.asm
"$minipas" adir > out.txt 2> err.txt; status=$?
check "directory: status" 1 $status
check "directory: stderr" "Error: cannot open input file " "$(cat err.txt)"
check "directory: output.asm untouched" keep "$(cat output.asm)"

# A source on a pipe that closes early: the end of input is a syntax error.
printf 'program p(input, output);\nbegin\n' | "$minipas" > out.txt 2> err.txt; status=$?
check "early close on stdin: status" 1 $status
check "early close on stdin: stderr" "Error:syntax error in line 3" "$(cat err.txt)"

# A long procedure: its body and listing cross many output blocks, and its
# entries fill three blocks of the table.  Standard output and error share
# one file: the listing is complete before the error line.
n=70000
{
    printf 'program p(input, output);\nprocedure q;\nvar i: integer;\nbegin\n'
    for ((k = 1; k < n; k++)); do printf ' i := 1;\n'; done
    printf ' i := 1\nend;\nbegin\n'
} > long_head.pas
{ cat long_head.pas; printf ' y := 1\nend.\n'; } > long_undeclared.pas
{ cat long_head.pas; printf ' { a comment\n } y := 1\nend.\n'; } > long_jammed.pas
{
    printf '        %-8s%-24s;%-8s%s\n' jump.i '#lab0' jump.i lab0
    printf 'q:\n'
    printf '        %-8s%-24s;%-8s%s\n' enter.i '#4' enter.i 4
    for ((k = 0; k < n; k++)); do printf '        %-8s%-24s;%-8s%s\n' mov.i '#1,BP-4' mov.i '1,i'; done
    printf '        %-8s%-24s;%-8s\n' leave '' leave
    printf '        %-8s%-24s;%-8s\n' return '' return
    printf 'lab0:\n'
} > long.asm.expect
{
    printf '; Symbol table dump for function q\n'
    printf '; 0 Global procedure read \n; 1 Global procedure write \n; 2 Global label lab0 \n; 3 Global procedure q \n'
    printf '; 4 Local variable i integer offset=-4\n'
    for ((k = 5; k < n + 5; k++)); do printf '; %d Local number 1 integer\n' $k; done
    printf '; %d Local number 4 integer\n\n' $((n + 5))
} > long.lst.expect
older long.asm 8000000
"$minipas" long_undeclared.pas long.asm > both.txt 2>&1; status=$?
check "long, undeclared: status" 1 $status
check "long, undeclared: assembly" ok "$(cmp -s long.asm.expect long.asm && echo ok)"
{ cat long.lst.expect; printf 'Error:Undeclared variable y in line %d\n' $((n + 7)); } > both.expect
check "long, undeclared: listing, then the error" ok "$(cmp -s both.expect both.txt && echo ok)"
older long.asm 8000000
"$minipas" long_jammed.pas long.asm 2>&1 | cat > both.txt; status=${PIPESTATUS[0]}
check "long, jammed: status" 2 $status
check "long, jammed: assembly" ok "$(cmp -s long.asm.expect long.asm && echo ok)"
{ cat long.lst.expect; printf 'flex scanner jammed\n'; } > both.expect
check "long, jammed: listing through a pipe, then the message" ok "$(cmp -s both.expect both.txt && echo ok)"

# The listing's reader goes away early: the run ends on the closed pipe, and
# the assembly file holds a beginning of the program's assembly, nothing of
# the older, longer file it replaced.
older long.asm 8000000
"$minipas" long_undeclared.pas long.asm | head -c 100 > /dev/null; status=${PIPESTATUS[0]}
check "long, closed pipe: ended by the signal" 141 $status
check "long, closed pipe: no older line left" 0 "$(grep -c 'an older line' long.asm)"
check "long, closed pipe: assembly begun" ok "$(cmp -s -n "$(wc -c < long.asm)" long.asm long.asm.expect && echo ok)"

# ---- No failure is reported as success ----
# One table.  Each row runs the compiler one way (a function below), then
# names the exit status, the one line on standard error, the output file and
# what it must hold afterwards: "exact:FILE" its bytes are FILE's; "prefix:FILE"
# it is a beginning of FILE (possibly empty) with no byte of the older file it
# replaced; "-" nothing to read (a device).
smallest_asm_file=smallest.asm.expect
printf '%s\n' "$smallest_asm" > "$smallest_asm_file"
cp ok.pas ok.pas.orig
printf 'program p(input, output);\nvar x: integer;\nbegin\n x := 1;\n x := y\nend.\n' > undeclared.pas
printf '%s\n' $'        jump.i  #lab0                   ;jump.i  lab0\nlab0:\n        mov.i   #1,0                    ;mov.i   1,x' > undeclared.asm.expect
# 5000 globals: a listing far longer than its three lines of assembly.
{ printf 'program p(input, output);\nvar '; seq -s, -f 'v%.0f' 1 5000; printf ': integer;\nbegin\nend.\n'; } > many_globals.pas
# A million names on line 2: more table than 40 MB of address space holds.
{ printf 'program p(input, output);\nvar '; seq -s, -f 'v%.0f' 1 1000000; printf ': integer;\nbegin\nend.\n'; } > million.pas
printf '%s\n' '        jump.i  #lab0                   ;jump.i  lab0' > jump_only.asm.expect
printf 'Error: output file is standard error \n' > stderr_line.expect
# A main body of many statements, which reach the file while it compiles.
m=70000
{ printf 'program p(input, output);\nvar i: integer;\nbegin\n'; for ((k = 0; k < m; k++)); do printf ' i := 1;\n'; done; } > main_head.pas
{
    printf '        %-8s%-24s;%-8s%s\n' jump.i '#lab0' jump.i lab0
    printf 'lab0:\n'
    for ((k = 0; k < m; k++)); do printf '        %-8s%-24s;%-8s%s\n' mov.i '#1,0' mov.i '1,i'; done
} > main_head.asm.expect
# Its first 64 KiB in whole lines: the jump line (54 bytes), lab0 (6) and
# 1235 assignments of 53 bytes make 65,515; one more would make 65,568.
head -n 1237 main_head.asm.expect > size_limit.asm.expect

run_dev_full_output() { "$minipas" ok.pas /dev/full > out.txt 2> err.txt; }
run_dev_full_stdout() { older f.asm; "$minipas" ok.pas f.asm > /dev/full 2> err.txt; }
run_closed_pipe_stdout() {  # SIGPIPE ignored, so the write itself fails
    older f.asm
    (trap '' PIPE; sleep 0.3; exec "$minipas" ok.pas f.asm 2> err.txt) | true
    return "${PIPESTATUS[0]}"
}
run_full_filesystem() {
    mkdir -p small
    mount -t tmpfs -o size=64k minipas-test small || return 99
    "$minipas" main_head.pas small/f.asm > out.txt 2> err.txt; local status=$?
    cp small/f.asm f.asm; umount small
    return $status
}
run_killed() {  # SIGNAL: the compile waits for the rest of its source on a pipe
    older f.asm 8000000
    rm -f src.fifo; mkfifo src.fifo
    # A shell starts a background command with SIGQUIT ignored: undo that.
    env --default-signal=QUIT "$minipas" src.fifo f.asm > out.txt 2> err.txt & local pid=$!
    # Opened for reading too, so that the open cannot wait for a reader.
    exec 3<> src.fifo; cat main_head.pas >&3
    for ((t = 0; t < 200 && $(grep -c 'an older line' f.asm) > 0; t++)); do sleep 0.05; done
    for ((t = 0; t < 200 && $(wc -c < f.asm) == 0; t++)); do sleep 0.05; done
    kill -"$1" $pid; wait $pid 2> /dev/null; local status=$?
    exec 3>&-
    cp f.asm killed.asm
    return $status
}
run_sigkill() { run_killed KILL; }
run_sigquit() { run_killed QUIT; }
run_unreadable_source() { older f.asm; "$minipas" /proc/self/mem f.asm > out.txt 2> err.txt; }
run_unreadable_stdin() { older output.asm; "$minipas" < . > out.txt 2> err.txt; }
run_output_is_source() { "$minipas" ok.pas ok.pas > out.txt 2> err.txt; }
run_output_links_to_source() { ln -sf ok.pas link.asm; "$minipas" ok.pas link.asm > out.txt 2> err.txt; }
run_output_is_stdin_source() { cp ok.pas output.asm; "$minipas" < output.asm > out.txt 2> err.txt; }
run_file_size_limit_assembly() { older f.asm; (ulimit -f 64; exec "$minipas" main_head.pas f.asm > out.txt 2> err.txt); }
run_file_size_limit_listing() {
    older f.asm
    (ulimit -f 64; exec "$minipas" many_globals.pas f.asm > listing.txt 2> err.txt)
}
run_output_is_stdout() { older f.asm; "$minipas" ok.pas f.asm > f.asm 2> err.txt; }
run_output_is_stderr() { older f.asm; "$minipas" ok.pas f.asm > out.txt 2> f.asm; local status=$?; cp f.asm err.txt; return $status; }
run_memory_limit() { older f.asm; (ulimit -v 40000; exec "$minipas" million.pas f.asm > out.txt 2> err.txt); }
run_output_same_inode_elsewhere() {  # the first file of two fresh filesystems: one inode number, two devices
    mkdir -p fs1 fs2
    mount -t tmpfs -o size=64k minipas-test fs1 || return 99
    mount -t tmpfs -o size=64k minipas-test fs2 || { umount fs1; return 99; }
    cp ok.pas fs1/ok.pas; older fs2/f.asm 1000
    [ "$(stat -c %i fs1/ok.pas)" = "$(stat -c %i fs2/f.asm)" ] ||
        echo "note: the source and output got different inode numbers here; the row runs all the same"
    "$minipas" fs1/ok.pas fs2/f.asm > out.txt 2> err.txt; local status=$?
    cp fs2/f.asm f.asm; umount fs1 fs2
    return $status
}
run_stdin_closed() { older output.asm; "$minipas" <&- > out.txt 2> err.txt; }  # read as an empty source
run_stdout_closed() { older output.asm; "$minipas" < ok.pas 2> err.txt >&-; }
run_stderr_closed() { older output.asm; : > err.txt; "$minipas" < undeclared.pas > out.txt 2>&-; }

rows=(
  # function                    status stderr                                    file        holds
  "run_dev_full_output          1 Error: cannot write output file |/dev/full|-"
  "run_dev_full_stdout          1 Error: cannot write listing |f.asm|exact:$smallest_asm_file"
  "run_closed_pipe_stdout       1 Error: cannot write listing |f.asm|exact:$smallest_asm_file"
  "run_full_filesystem          1 Error: cannot write output file |f.asm|lines:main_head.asm.expect"
  "run_file_size_limit_assembly 1 Error: cannot write output file |f.asm|exact:size_limit.asm.expect"
  "run_file_size_limit_listing  1 Error: cannot write listing |f.asm|exact:$smallest_asm_file"
  "run_output_is_stdout         1 Error: output file is standard output |f.asm|exact:/dev/null"
  "run_output_is_stderr         1 Error: output file is standard error |f.asm|exact:stderr_line.expect"
  "run_memory_limit             1 Error:memory exhausted in line 2|f.asm|exact:jump_only.asm.expect"
  "run_sigkill                  137 |f.asm|prefix:main_head.asm.expect"
  "run_sigquit                  131 |f.asm|prefix:main_head.asm.expect"
  "run_unreadable_source        1 Error: cannot read input file |f.asm|exact:/dev/null"
  "run_unreadable_stdin         1 Error: cannot read input file |output.asm|exact:/dev/null"
  "run_output_is_source         1 Error: output file is the input file |ok.pas|exact:ok.pas.orig"
  "run_output_links_to_source   1 Error: output file is the input file |ok.pas|exact:ok.pas.orig"
  "run_output_is_stdin_source   1 Error: output file is the input file |output.asm|exact:ok.pas.orig"
  "run_output_same_inode_elsewhere 0 |f.asm|exact:$smallest_asm_file"
  "run_stdin_closed             1 Error:syntax error in line 1|output.asm|exact:/dev/null"
  "run_stdout_closed            0 |output.asm|exact:$smallest_asm_file"
  "run_stderr_closed            1 |output.asm|exact:undeclared.asm.expect"
)
for row in "${rows[@]}"; do
    IFS='|' read -r head file holds <<< "$row"
    read -r name want_status want_err <<< "$head"
    # The messages of the files ("Error: " and a space) end in a space: the
    # row keeps it before the bar.  A compile error's line has none.
    case $want_err in "Error: "*) want_err="$want_err " ;; esac
    case $name in run_full_filesystem | run_output_same_inode_elsewhere)
        if [ "$(id -u)" != 0 ]; then echo "skipped $name: mounting a small filesystem needs root"; continue; fi ;;
    esac
    if [ "$name" = run_memory_limit ] && [ -n "$sanitized" ]; then
        echo "skipped $name: the sanitizers reserve more address space than the limit"; continue
    fi
    : > err.txt
    "$name"; status=$?
    check "$name: status" "$want_status" "$status"
    check "$name: stderr" "$want_err" "$(cat err.txt)"
    case "$holds" in
    exact:*) check "$name: output bytes" ok "$(cmp -s "${holds#exact:}" "$file" && echo ok)" ;;
    prefix:* | lines:*)
        check "$name: no older line" 0 "$(grep -c 'an older line' "$file")"
        check "$name: a beginning of the assembly" ok "$(cmp -s -n "$(wc -c < "$file")" "$file" "${holds#*:}" && echo ok)"
        # "lines:": nothing but whole lines.
        [ "${holds%%:*}" = lines ] && check "$name: whole lines" ok "$( [ ! -s "$file" ] || [ "$(tail -c 1 "$file")" = "" ] && echo ok)" ;;
    esac
done
# The killed compiles were caught mid-way, with lines out and more to come.
check "killed mid-compile: lines were out" 1 "$([ -s killed.asm ] && echo 1)"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
