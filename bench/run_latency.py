#!/usr/bin/env python3
"""Times Alt-R in the editor: from the key to the run's first screen, for a
100-line program, in an 80 x 25 pseudo-terminal (TERM=xterm-256color).

The program computes for a moment and ends, so its first screen is the one
with "Press a key to return to the editor"; the time is taken from writing
the Alt-R bytes to reading that prompt. Each run returns to the editor
before the next starts.

usage: bench/run_latency.py [path/to/velkan] [--runs N]
"""
import argparse
import os
import select
import statistics
import subprocess
import sys
import tempfile
import time

from pty_child import spawn


def program_text(lines=100):
    body = ["* BENCH.PRG: one hundred lines", "LOCAL n := 0, i", "DECLARE a[10]"]
    n = 0
    while len(body) + 3 <= lines - 2:
        n += 1
        body += [f"FOR i := 1 TO {n}", f"   n := n + i * {n}", "NEXT"]
    while len(body) < lines - 2:
        body.append("* filler")
    body += ['? "total", n', "RETURN"]
    return ("\r\n".join(body) + "\r\n").encode()


class Pane:
    def __init__(self, argv, cwd, env):
        self.pid, self.fd = spawn(argv, cwd, env)
        self.seen = b""

    def wait_for(self, text, timeout=10.0):
        end = time.monotonic() + timeout
        while text not in self.seen:
            left = end - time.monotonic()
            if left <= 0:
                raise TimeoutError(f"no {text!r} on the screen")
            r, _, _ = select.select([self.fd], [], [], left)
            if r:
                self.seen += os.read(self.fd, 65536)
        found = time.monotonic()
        self.seen = b""
        return found

    def send(self, data):
        os.write(self.fd, data)

    def drain(self, quiet=0.1):
        while select.select([self.fd], [], [], quiet)[0]:
            os.read(self.fd, 65536)
        self.seen = b""


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("velkan", nargs="?", default="build/velkan")
    ap.add_argument("--runs", type=int, default=20)
    a = ap.parse_args()
    velkan = os.path.abspath(a.velkan)
    with tempfile.TemporaryDirectory() as tmp:
        env = dict(os.environ, TERM="xterm-256color", VELKAN_HOME=os.path.join(tmp, "data"),
                   VELKAN_ANIMATE="0", LC_ALL="C.UTF-8")
        subprocess.run([velkan, "--init"], env=env, check=True, stdout=subprocess.DEVNULL)
        work = os.path.join(tmp, "work")
        os.mkdir(work)
        with open(os.path.join(work, "BENCH.PRG"), "wb") as f:
            f.write(program_text())
        p = Pane([velkan, "BENCH"], work, env)
        # Import BENCH.PRG: the question, the file list, the name and the
        # description (one box, one Enter each), then the sign-on box.
        for prompt, keys in [(b"Import it", b"\r"), (b"BENCH.PRG", b"\r"), (b"PROGRAM NAME", b"\r\r"),
                             (b"VERSION", b" ")]:
            p.wait_for(prompt)
            for k in keys:
                time.sleep(0.1)
                p.send(bytes([k]))
        p.wait_for(b"Insert")
        p.drain()
        times = []
        for _ in range(a.runs):
            start = time.monotonic()
            p.send(b"\x1br")
            times.append((p.wait_for(b"Press a key to return") - start) * 1000)
            p.drain(0.05)
            p.send(b" ")
            p.wait_for(b"Insert")
            p.drain()
        p.send(b"\x1b")
        os.kill(p.pid, 15)
        os.waitpid(p.pid, 0)
    print(f"Alt-R to the run's first screen, 100-line program, {a.runs} runs: "
          f"median {statistics.median(times):.1f} ms, min {min(times):.1f} ms, max {max(times):.1f} ms")


if __name__ == "__main__":
    sys.exit(main())
