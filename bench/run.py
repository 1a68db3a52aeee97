#!/usr/bin/env python3
"""Compile-time benchmark: builds a release minipas and prints, for generated
programs of 10k, 100k and 1M source lines, the median compile time (wall
and CPU), source lines per second, MB/s of assembly, peak resident memory
and bytes per symbol table entry, against the floor of copying the same bytes
(read the source, write files the size of the assembly and listing with
cat). Then the smallest program against starting a trivial process.

    bench/run.py [--runs N] [--sizes 10000,100000,1000000]
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.path.join(ROOT, 'build-bench')


def build():
    subprocess.run(['cmake', '-S', ROOT, '-B', BUILD, '-G', 'Ninja', '-DCMAKE_BUILD_TYPE=Release'],
                   check=True, stdout=subprocess.DEVNULL)
    subprocess.run(['cmake', '--build', BUILD, '--target', 'minipas'], check=True, stdout=subprocess.DEVNULL)
    return os.path.join(BUILD, 'minipas')


def timed(argv, stdout_path=None, cwd=None):
    """Wall seconds, peak RSS (KiB), exit status and CPU seconds (user and
    system, all threads) of one run."""
    out = open(stdout_path, 'wb') if stdout_path else subprocess.DEVNULL
    start = time.perf_counter()
    p = subprocess.Popen(argv, stdout=out, stderr=subprocess.DEVNULL, cwd=cwd)
    _, status, usage = os.wait4(p.pid, 0)
    wall = time.perf_counter() - start
    if stdout_path:
        out.close()
    return wall, usage.ru_maxrss, os.waitstatus_to_exitcode(status), usage.ru_utime + usage.ru_stime


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--runs', type=int, default=5)
    ap.add_argument('--sizes', default='10000,100000,1000000')
    args = ap.parse_args()
    minipas = build()
    work = tempfile.mkdtemp(prefix='minipas-bench-')
    rows = []
    for n in [int(s) for s in args.sizes.split(',')]:
        src = os.path.join(BUILD, 'bench-%d.pas' % n)
        if not os.path.exists(src):
            with open(src, 'w') as f:
                subprocess.run([sys.executable, os.path.join(ROOT, 'bench', 'gen.py'), str(n)], stdout=f, check=True)
        asm = os.path.join(work, 'out.asm')
        lst = os.path.join(work, 'out.lst')
        compile_times, compile_cpu, floor_times, rss = [], [], [], 0
        for _ in range(args.runs):
            # The listing's file is opened (and truncated) inside the timed
            # command, as the floor's copies are.
            w, r, code, cpu = timed(['sh', '-c', 'exec "$1" "$2" "$3" > "$4"', 'compile', minipas, src, asm, lst])
            if code != 0:
                sys.exit('compile of %s failed with status %d' % (src, code))
            compile_times.append(w)
            compile_cpu.append(cpu)
            rss = max(rss, r)
            # The floor: the same bytes read and written by plain copies.
            w, _, _, _ = timed(['sh', '-c', 'cat "$1" > /dev/null; cat "$2" > "$4"; cat "$3" > "$5"', 'floor',
                             src, asm, lst, os.path.join(work, 'copy.asm'), os.path.join(work, 'copy.lst')])
            floor_times.append(w)
        lines = sum(1 for _ in open(src, 'rb'))
        asm_bytes = os.path.getsize(asm)
        # Entries created: every local entry appears once in its subprogram's
        # listing, every global one in the last listing.
        listing = open(lst, 'rb').read().split(b'; Symbol table dump for ')
        entries = sum(chunk.count(b' Local ') for chunk in listing) + listing[-1].count(b'\n; ')
        t = statistics.median(compile_times)
        f = statistics.median(floor_times)
        rows.append((n, lines, entries, t, statistics.median(compile_cpu), f, asm_bytes, rss))
    # 'compile' is wall time; 'cpu' its user and system time.
    print('%9s %9s %9s %8s %9s %11s %8s %9s %8s %9s %9s %8s' % (
        'lines', 'entries', 'compile', 'cpu', 'lines/s', 'asm MB/s', 'RSS MB', 'B/entry', 'floor', 'vs floor',
        'us/line', 'scaling'))
    base = None
    for n, lines, entries, t, cpu, f, ab, rss in rows:
        per_line = t / lines
        base = base or per_line
        print('%9d %9d %8.3fs %7.3fs %9.0f %11.1f %8.1f %9.1f %7.3fs %8.2fx %9.3f %7.2fx' % (
            lines, entries, t, cpu, lines / t, ab / t / 1e6, rss / 1024, rss * 1024 / entries, f, t / f,
            per_line * 1e6, per_line / base))
    # The smallest program against a trivial process, in alternation.
    small = os.path.join(work, 'small.pas')
    with open(small, 'w') as fh:
        fh.write('program p(input, output);\nbegin\nend.\n')
    tiny, true = [], []
    for _ in range(200):
        tiny.append(timed([minipas, small, os.path.join(work, 's.asm')], os.path.join(work, 's.lst'))[0])
        true.append(timed(['/bin/true'])[0])
    a, b = statistics.median(tiny), statistics.median(true)
    print('smallest program: %.3f ms, /bin/true: %.3f ms, ratio %.2fx' % (a * 1e3, b * 1e3, a / b))
    # The outputs run to a gigabyte; left behind, they would crowd the page
    # cache of the next run.
    shutil.rmtree(work)


if __name__ == '__main__':
    main()
