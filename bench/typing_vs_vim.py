#!/usr/bin/env python3
"""Types the same 300 keys (words, an Enter every 60 keys) into the middle of
the same 64 KB program in VELKAN and in `vim -u NONE` (as it starts, and
with its ruler showing the cursor's line and column), each in its own
80 x 25 pseudo-terminal (TERM=xterm-256color), and prints for both the
bytes sent to the terminal and the CPU time per key.

CPU per key is the difference between two runs of the program, one that
types the keys and one that does everything else (start, go to the middle
line, quit), divided by the number of keys; both come from the rusage of
the ended process. Keys are sent one at a time, each once the terminal has
been quiet for a moment, as a person types.

usage: bench/typing_vs_vim.py [path/to/velkan] [--keys N] [--runs N]
"""
import argparse
import os
import select
import shutil
import subprocess
import sys
import tempfile
import time

from pty_child import COLS, ROWS, spawn

QUIET = 0.03  # seconds without output that end a key's response


def program_text(size=64 * 1024):
    """An xBase program of about `size` bytes, the same on every run."""
    lines, n = [], 0
    while sum(len(l) + 2 for l in lines) < size:
        n += 1
        lines += [f"PROCEDURE P{n:04d}", f"   LOCAL nCount := {n}, cName := 'NAME{n:04d}'",
                  f"   @ {n % 20 + 2}, 10 SAY 'Line ' + STR(nCount) + ' of the report'",
                  "   IF nCount > 10", "      nCount := nCount - 1", "   ENDIF", "RETURN", ""]
    return "\r\n".join(lines).encode()[:size]


def typed_keys(count):
    """Words of a comment and an Enter every 60 keys."""
    words = "* the quick brown fox jumps over the lazy dog again and "
    keys = []
    while len(keys) < count:
        for ch in words:
            keys.append(b"\r" if (len(keys) + 1) % 60 == 0 else ch.encode())
            if len(keys) == count:
                break
    return keys


class Session:
    def __init__(self, argv, cwd, env):
        self.pid, self.fd = spawn(argv, cwd, env)
        self.out = b""

    def read_for(self, seconds):
        end = time.monotonic() + seconds
        while True:
            left = end - time.monotonic()
            if left <= 0:
                return
            r, _, _ = select.select([self.fd], [], [], left)
            if r:
                try:
                    self.out += os.read(self.fd, 65536)
                except OSError:
                    return

    def settle(self):
        """Reads until the terminal has been quiet for QUIET seconds; gives the bytes read."""
        before = len(self.out)
        while True:
            r, _, _ = select.select([self.fd], [], [], QUIET)
            if not r:
                return len(self.out) - before
            try:
                data = os.read(self.fd, 65536)
            except OSError:
                return len(self.out) - before
            if not data:
                return len(self.out) - before
            self.out += data

    def wait_for(self, text, timeout=10):
        end = time.monotonic() + timeout
        while text.encode() not in self.out:
            if time.monotonic() > end:
                raise SystemExit(f"timed out waiting for {text!r}; last output: {self.out[-300:]!r}")
            self.read_for(0.05)

    def send(self, data):
        os.write(self.fd, data)

    def finish(self):
        while True:
            try:
                pid, status, usage = os.wait4(self.pid, os.WNOHANG)
            except ChildProcessError:
                raise SystemExit("the program was lost")
            if pid:
                os.close(self.fd)
                return usage.ru_utime + usage.ru_stime
            self.read_for(0.05)


def velkan_run(exe, work, env, keys, middle):
    s = Session([exe, "BENCH"], work, env)
    s.wait_for("Press a key")
    s.settle()
    s.send(b" ")
    s.wait_for("Col:")
    s.settle()
    s.send(b"\x1bl")  # Alt-L: go to a line
    s.wait_for("Line Number")
    s.settle()
    s.send(str(middle).encode() + b"\r")
    s.settle()
    s.send(b"\x1b[F")  # End: type behind the line's text
    s.settle()
    sent = [typed(s, k) for k in keys]
    mark = len(s.out)
    s.send(b"\x1b")  # leave, dropping the changes
    s.settle()
    if b"Abandon" in s.out[mark:]:
        s.send(b"Y")
    leave_file_as_it_was(s)
    return sent, s.finish()


def leave_file_as_it_was(s):
    s.wait_for("exists..do you wish to")
    s.settle()
    s.send(b"\x1b[C\r")  # Abort


def vim_run(work, env, keys, middle, options=()):
    s = Session(["vim", "-u", "NONE", "-N", "-n", "-i", "NONE", *options, f"+{middle}", "BENCH.PRG"], work, env)
    s.wait_for("BENCH.PRG")
    s.settle()
    s.send(b"A")  # append behind the line's text
    s.settle()
    sent = [typed(s, k) for k in keys]
    s.send(b"\x1b:q!\r")
    return sent, s.finish()


def median(values):
    return sorted(values)[len(values) // 2] if values else 0


def typed(session, key):
    session.send(key)
    return session.settle()


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("velkan", nargs="?", default=os.path.join(os.path.dirname(__file__), "..", "build", "velkan"))
    ap.add_argument("--keys", type=int, default=300)
    ap.add_argument("--runs", type=int, default=3)
    a = ap.parse_args()
    exe = os.path.realpath(a.velkan)
    if not shutil.which("vim"):
        raise SystemExit("vim is not installed (apt-get install vim)")
    root = tempfile.mkdtemp(prefix="velkan-vs-vim-")
    try:
        work, home = os.path.join(root, "work"), os.path.join(root, "data")
        os.makedirs(work)
        env = dict(os.environ, TERM="xterm-256color", LC_ALL="C.UTF-8", VELKAN_HOME=home)
        env.pop("NO_COLOR", None)
        subprocess.run([exe, "--init"], env=env, check=True, stdout=subprocess.DEVNULL)
        text = program_text()
        with open(os.path.join(work, "BENCH.PRG"), "wb") as f:
            f.write(text + b"\x1a")
        middle = text.count(b"\r\n") // 2
        # The first start imports the file as the program BENCH.
        s = Session([exe, "BENCH"], work, env)
        s.wait_for("Import it")
        s.read_for(0.3)  # the question drops keys typed before it waits
        s.send(b"\r")  # Import it: the answer offered when BENCH.PRG exists
        s.wait_for("BENCH.PRG")
        s.settle()
        s.send(b"\r")
        s.wait_for("PROGRAM NAME")
        s.settle()
        s.send(b"\r")
        s.settle()
        s.send(b"\r")
        s.wait_for("Press a key")
        s.settle()
        s.send(b" ")
        s.wait_for("Col:")
        s.settle()
        s.send(b"\x1b")
        leave_file_as_it_was(s)
        s.finish()

        keys = typed_keys(a.keys)
        rows = []
        # vim -u NONE shows no position; with its ruler on it shows the
        # line and column as VELKAN's status line does.
        for name, run in (("velkan", lambda k: velkan_run(exe, work, env, k, middle)),
                          ("vim -u NONE", lambda k: vim_run(work, env, k, middle)),
                          ("vim, ruler", lambda k: vim_run(work, env, k, middle, ("-c", "set ruler")))):
            per_key_bytes, per_key_cpu, chars, enters = [], [], [], []
            for _ in range(a.runs):
                sent, cpu_typing = run(keys)
                _, cpu_base = run([])
                per_key_bytes.append(sum(sent) / len(keys))
                per_key_cpu.append((cpu_typing - cpu_base) / len(keys) * 1e6)
                chars += [n for k, n in zip(keys, sent) if k != b"\r"]
                enters += [n for k, n in zip(keys, sent) if k == b"\r"]
            rows.append((name, per_key_bytes, per_key_cpu, chars, enters))
        print(f"{a.keys} keys typed into line {middle} of a {len(text)}-byte program, "
              f"{COLS} x {ROWS}, TERM=xterm-256color, {a.runs} runs each")
        print(f"{'program':<14}{'bytes per key':>18}{'CPU µs per key':>20}"
              f"{'typed character: bytes':>26}{'Enter: bytes':>16}")
        for name, b, c, ch, en in rows:
            print(f"{name:<14}{min(b):>8.1f} – {max(b):<7.1f}{min(c):>9.0f} – {max(c):<8.0f}"
                  f"{median(ch):>12} (max {max(ch)}){median(en):>10} (max {max(en)})")
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    main()
