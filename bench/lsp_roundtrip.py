#!/usr/bin/env python3
"""velkan --lsp through its pipes, as an editor sees it: the time from a
one-character didChange in a 10,000-line program to its diagnostics
(debounce 0), and from a completion request to its reply.

    python3 bench/lsp_roundtrip.py build/velkan [ROUNDS]
"""
import json, os, statistics, subprocess, sys, tempfile, time


def program():
    out = []
    for i in range(1000):
        out += [f"* Works out the figure of step {i}.", f"FUNCTION STEP{i}(amount, rate)",
                "   LOCAL total := amount * rate", "   IF total > 100 .AND. !EMPTY(rate)",
                "      total := ROUND(total / 2, 2) + LEN(SUBSTR(\"abcdef\", 2, 3))", "   ENDIF",
                "   DO WHILE total < 10", f"      total := STEP{(i + 1) % 1000}(total, 1) + 1", "   ENDDO",
                "RETURN total"]
    return "\n".join(out) + "\n"


class Client:
    def __init__(self, exe, root):
        env = dict(os.environ, VELKAN_HOME=os.path.join(root, "data"))
        self.p = subprocess.Popen([exe, "--lsp"], stdin=subprocess.PIPE, stdout=subprocess.PIPE, env=env)
        self.last = 0

    def send(self, obj):
        body = json.dumps(obj).encode()
        self.p.stdin.write(b"Content-Length: %d\r\n\r\n" % len(body) + body)
        self.p.stdin.flush()

    def read(self):
        length = 0
        while True:
            line = self.p.stdout.readline()
            if line in (b"\r\n", b""):
                break
            if line.lower().startswith(b"content-length:"):
                length = int(line.split(b":")[1])
        return json.loads(self.p.stdout.read(length))

    def request(self, method, params):
        self.last += 1
        self.send({"jsonrpc": "2.0", "id": self.last, "method": method, "params": params})
        while True:
            m = self.read()
            if m.get("id") == self.last and "method" not in m:
                return m

    def notify(self, method, params):
        self.send({"jsonrpc": "2.0", "method": method, "params": params})

    def diagnostics(self):
        while True:
            m = self.read()
            if m.get("method") == "textDocument/publishDiagnostics":
                return m


def main():
    exe, rounds = sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 50
    with tempfile.TemporaryDirectory() as root:
        os.mkdir(os.path.join(root, "data"))
        path = os.path.join(root, "BIG.PRG")
        text = program() + "x := SUBS\n"
        with open(path, "w") as f:
            f.write(text)
        uri = "file://" + path
        c = Client(exe, root)
        c.request("initialize", {"rootUri": "file://" + root, "capabilities": {},
                                 "initializationOptions": {"debounce": 0}})
        c.notify("initialized", {})
        c.notify("textDocument/didOpen",
                 {"textDocument": {"uri": uri, "languageId": "xbase", "version": 1, "text": text}})
        c.diagnostics()
        change, complete = [], []
        for r in range(rounds):
            insert = r % 2 == 0
            where = {"start": {"line": 5002, "character": 10},
                     "end": {"line": 5002, "character": 10 if insert else 11}}
            t = time.perf_counter()
            c.notify("textDocument/didChange", {"textDocument": {"uri": uri, "version": r + 2},
                                                "contentChanges": [{"range": where, "text": "x" if insert else ""}]})
            c.diagnostics()
            change.append((time.perf_counter() - t) * 1000)
            t = time.perf_counter()
            reply = c.request("textDocument/completion",
                              {"textDocument": {"uri": uri}, "position": {"line": 10000, "character": 9}})
            complete.append((time.perf_counter() - t) * 1000)
            assert any(i["label"] == "SUBSTR" for i in reply["result"]["items"]), reply
        c.request("shutdown", {})
        c.notify("exit", {})
        c.p.wait()
    for name, xs in (("didChange to its diagnostics", change), ("completion request to its reply", complete)):
        print(f"{name}: median {statistics.median(xs):.2f} ms, max {max(xs):.2f} ms over {len(xs)}")


main()
