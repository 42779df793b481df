#!/usr/bin/env python3
"""Times `velkan --check` on a program whose lines go through #define with
parameters, #translate and #command (28,004 lines), and on the same
program written out by hand (63,000 lines, the statements the rules make):
the difference is what the preprocessor costs.

usage: bench/preprocess_check.py [path/to/velkan] [--runs N]
"""
import argparse
import os
import subprocess
import tempfile
import time

RULES = [
    '#define LIMIT 100',
    '#define MAX(a, b) IIF(a > b, a, b)',
    '#command DEFAULT <v> TO <x> [, <vn> TO <xn>] => IF <v> == NIL ; <v> := <x> ; END '
    '[; IF <vn> == NIL ; <vn> := <xn> ; END]',
    '#translate ADD1(<x>) => (<x> + 1)',
]


def program(with_rules, rounds=7000):
    out = list(RULES) if with_rules else []
    for i in range(rounds):
        if with_rules:
            out += [f'x := MAX({i}, LIMIT) + ADD1({i})', 'y := NIL', 'DEFAULT y TO x, z TO 1',
                    '? x, y, "text MAX(1,2)"']
        else:
            out += [f'x := IIF({i} > 100, {i}, 100) + ({i} + 1)', 'y := NIL', 'IF y == NIL', 'y := x', 'END',
                    'IF z == NIL', 'z := 1', 'END', '? x, y, "text MAX(1,2)"']
    return '\n'.join(out) + '\n'


def best(velkan, path, runs):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        done = subprocess.run([velkan, '--check', path], capture_output=True, text=True)
        times.append(time.perf_counter() - start)
        if done.stdout.strip():
            raise SystemExit(f'{path}: {done.stdout.strip()}')
    return min(times)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('velkan', nargs='?', default='./build/velkan')
    ap.add_argument('--runs', type=int, default=5)
    a = ap.parse_args()
    with tempfile.TemporaryDirectory() as d:
        for name, rules in (('RULES.PRG', True), ('PLAIN.PRG', False)):
            path = os.path.join(d, name)
            with open(path, 'w') as f:
                f.write(program(rules))
            print(f'{name}: {best(os.path.abspath(a.velkan), path, a.runs) * 1000:.0f} ms (best of {a.runs})')


if __name__ == '__main__':
    main()
