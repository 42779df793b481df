"""Starts a program on a pseudo-terminal of the benches' size (80 x 25)."""
import fcntl
import os
import pty
import struct
import termios

ROWS, COLS = 25, 80


def spawn(argv, cwd, env):
    """Runs argv in cwd with env on a new pty; gives (pid, the pty's descriptor)."""
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(cwd)
        os.execvpe(argv[0], argv, env)
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLS, 0, 0))
    return pid, fd
