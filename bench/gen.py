#!/usr/bin/env python3
"""Writes a realistic minipas program of about N source lines to stdout.

    bench/gen.py LINES [SEED]

The program has global scalars and arrays, a bounded number of procedures
and functions (parameters, locals, loops, ifs, array elements, calls, mixed
integer/real expressions, recursion) whose bodies grow with N, and a long
main body. The number of subprograms grows only slowly with N, as in real
programs: the listing printed after each subprogram repeats the globals."""
import random
import sys


def main():
    target = int(sys.argv[1])
    rng = random.Random(int(sys.argv[2]) if len(sys.argv) > 2 else 1)
    out = []
    ints = ['g%d' % i for i in range(16)]
    reals = ['r%d' % i for i in range(16)]
    arrays = ['ga%d' % i for i in range(4)]   # array [1..100] of integer
    rarrays = ['gr%d' % i for i in range(2)]  # array [0..49] of real
    out.append('program bench(input, output);')
    out.append('var %s: integer;' % ', '.join(ints))
    out.append('var %s: real;' % ', '.join(reals))
    out.append('var %s: array [1..100] of integer;' % ', '.join(arrays))
    out.append('var %s: array [0..49] of real;' % ', '.join(rarrays))

    subprograms = max(4, min(400, target // 2500))
    body_share = 0.4
    per_body = max(5, int(target * body_share / subprograms))
    funcs = []   # (name, result type) taking (integer, real)
    procs = []   # names taking (array [1..100] of integer, integer)

    def iexpr(scope, depth=0):
        iv, rv, av = scope
        c = rng.random()
        if depth > 2 or c < 0.3:
            return rng.choice(iv + [str(rng.randint(0, 99))])
        if c < 0.45:
            return '%s[%s mod 100 + 1]' % (rng.choice(av), rng.choice(iv))
        op = rng.choice(['+', '-', '*', 'div', 'mod'])
        if op in ('div', 'mod'):
            return '%s %s %d' % (iexpr(scope, depth + 1), op, rng.randint(1, 9))
        return '%s %s %s' % (iexpr(scope, depth + 1), op, iexpr(scope, depth + 1))

    def rexpr(scope, depth=0):
        iv, rv, av = scope
        c = rng.random()
        if depth > 2 or c < 0.3:
            return rng.choice(rv + ['%d.%d' % (rng.randint(0, 9), rng.randint(1, 9))])
        if c < 0.4:
            return '%s[%s mod 50]' % (rng.choice(rarrays), rng.choice(iv))
        if c < 0.5 and funcs:
            f, _ = rng.choice(funcs)
            return '%s(%s, %s)' % (f, rng.choice(iv), rng.choice(rv))
        op = rng.choice(['+', '-', '*', '/'])
        # integer operands mixed in: converted with inttoreal
        left = rexpr(scope, depth + 1) if rng.random() < 0.7 else iexpr(scope, depth + 1)
        return '(%s) %s %s' % (left, op, rexpr(scope, depth + 1))

    def cond(scope):
        iv, rv, av = scope
        if rng.random() < 0.7:
            c = '%s %s %s' % (iexpr(scope, 1), rng.choice(['<', '<=', '>', '>=', '=', '<>']), iexpr(scope, 1))
        else:
            c = '%s < %s' % (rng.choice(rv), rexpr(scope, 2))
        if rng.random() < 0.2:
            c = 'not (%s) or (%s > 0)' % (c, rng.choice(iv))
        return c

    def statement(scope, lines, indent, budget):
        iv, rv, av = scope
        c = rng.random()
        pad = '  ' * indent
        if c < 0.30:
            lines.append('%s%s := %s' % (pad, rng.choice(iv), iexpr(scope)))
        elif c < 0.50:
            lines.append('%s%s := %s' % (pad, rng.choice(rv), rexpr(scope)))
        elif c < 0.58:
            lines.append('%s%s[%s mod 100 + 1] := %s' % (pad, rng.choice(av), rng.choice(iv), iexpr(scope)))
        elif c < 0.70:
            lines.append('%sif %s then %s := %s else %s := %s' % (
                pad, cond(scope), rng.choice(iv), iexpr(scope, 1), rng.choice(rv), rexpr(scope, 1)))
        elif c < 0.80 and budget > 6:
            v = rng.choice(iv)
            lines.append('%s%s := 0;' % (pad, v))
            lines.append('%swhile %s < %d do' % (pad, v, rng.randint(2, 20)))
            lines.append('%sbegin' % pad)
            inner = []
            for _ in range(rng.randint(1, 3)):
                statement(scope, inner, indent + 1, 0)
            inner.append('%s  %s := %s + 1' % (pad, v, v))
            lines.append(';\n'.join(inner))
            lines.append('%send' % pad)
        elif c < 0.88 and procs:
            lines.append('%s%s(%s, %s)' % (pad, rng.choice(procs), rng.choice(av), rng.choice(iv)))
        elif c < 0.94:
            lines.append('%swrite(%s, %s)' % (pad, rng.choice(iv), rng.choice(rv)))
        else:
            lines.append('%sread(%s)' % (pad, rng.choice(iv)))

    def body(scope, n, result=None):
        stmts = []
        count = 0
        while count < n:
            chunk = []
            statement(scope, chunk, 1, n - count)
            count += sum(s.count('\n') + 1 for s in chunk)
            stmts.append('\n'.join(chunk))
        if result:
            stmts.append('  %s := %s' % result)
        return ['begin', ';\n'.join(stmts), 'end;']

    for k in range(subprograms):
        if k % 2 == 0:
            name = 'f%d' % k
            out.append('function %s(n: integer; x: real): real;' % name)
            out.append('var i, j: integer; var t: real; var v: array [1..100] of integer;')
            scope = (['n', 'i', 'j'] + ints[:4], ['x', 't'] + reals[:4], ['v'] + arrays[:1])
            rec = 'if n > 0 then t := %s(n - 1, x) else t := x' % name
            lines = body(scope, per_body, (name, 't + x'))
            lines.insert(1, '  ' + rec + ';')
            out.extend(lines)
            funcs.append((name, 'real'))
        else:
            name = 'p%d' % k
            out.append('procedure %s(a: array [1..100] of integer; m: integer);' % name)
            out.append('var i: integer; var s: real;')
            scope = (['m', 'i'] + ints[4:8], ['s'] + reals[4:8], ['a'] + arrays[1:2])
            out.extend(body(scope, per_body))
            procs.append(name)

    main_lines = max(5, target - sum(s.count('\n') + 1 for s in out) - 2)
    scope = (ints, reals, arrays)
    b = body(scope, main_lines)
    b[-1] = 'end.'
    out.extend(b)
    sys.stdout.write('\n'.join(out) + '\n')


if __name__ == '__main__':
    main()
