#!/usr/bin/env python3
"""Lines a second of `velkan --check` on a 10,000-line program of routines
(declarations, assignments, IF/DO WHILE/FOR blocks, calls, output, comments),
beside `luac5.4 -p` on a Lua program of the same statements and lines.
Each figure is the best of N whole process runs, start-up included.

usage: bench/check_speed.py [path/to/velkan] [--runs N] [--lines N]
"""
import argparse
import os
import shutil
import subprocess
import tempfile
import time

# One routine of 20 lines, in each language.
PRG = '''* Routine {i}: sums and shows.
FUNCTION Work{i}(n, limit)
LOCAL total := 0, i, name := "item {i}"
FOR i := 1 TO n
   IF i % 2 == 0
      total := total + i * 2
   ELSE
      total += Len(name) // a comment
   ENDIF
NEXT
DO WHILE total > limit
   total := total - limit
   IF total < 0
      EXIT
   ENDIF
ENDDO
? "Total:", total, Str(total, 10, 2)
name := Upper(SubStr(name, 1, 4)) + Trim(" x ")
RETURN total
'''

LUA = '''-- Routine {i}: sums and shows.
function Work{i}(n, limit)
local total, i, name = 0, nil, "item {i}"
for i = 1, n do
   if i % 2 == 0 then
      total = total + i * 2
   else
      total = total + #name -- a comment
   end
end
while total > limit do
   total = total - limit
   if total < 0 then
      break
   end
end
print("Total:", total, string.format("%10.2f", total))
name = string.upper(string.sub(name, 1, 4)) .. (" x "):match("^%s*(.-)%s*$")
return total
end
'''


def program(template, lines):
    per = template.count('\n')
    return ''.join(template.format(i=i) for i in range(lines // per))


def best(cmd, runs):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        done = subprocess.run(cmd, capture_output=True, text=True)
        times.append(time.perf_counter() - start)
        if done.returncode != 0 or done.stdout.strip() or done.stderr.strip():
            raise SystemExit(f'{" ".join(cmd)}: {done.stdout.strip()} {done.stderr.strip()}')
    return min(times)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('velkan', nargs='?', default='./build/velkan')
    ap.add_argument('--runs', type=int, default=20)
    ap.add_argument('--lines', type=int, default=10000)
    a = ap.parse_args()
    with tempfile.TemporaryDirectory() as d:
        prg, lua = os.path.join(d, 'WORK.PRG'), os.path.join(d, 'work.lua')
        with open(prg, 'w') as f:
            f.write(program(PRG, a.lines))
        with open(lua, 'w') as f:
            f.write(program(LUA, a.lines))
        runs = [('velkan --check', [os.path.abspath(a.velkan), '--check', prg], prg)]
        if shutil.which('luac5.4'):
            runs.append(('luac5.4 -p', ['luac5.4', '-p', lua], lua))
        for name, cmd, path in runs:
            lines = open(path).read().count('\n')
            t = best(cmd, a.runs)
            print(f'{name}: {lines} lines in {t * 1000:.2f} ms (best of {a.runs}): {lines / t:,.0f} lines a second')


if __name__ == '__main__':
    main()
