#!/usr/bin/env bash
# The VS Code extension folder holds together: its manifest names the
# language, the .prg files, a grammar and a main file that are there; the
# grammar's patterns compile; and activate() starts `velkan --lsp` for xBase
# files (VS Code's modules stood in for by small fakes, under node).
set -euo pipefail
ext=$(realpath "$(dirname "$0")/../../editors/vscode")
fail() { echo "FAIL: $*"; exit 1; }

python3 - "$ext" <<'PY' || fail "the extension's manifest or grammar"
import json, os, re, sys
ext = sys.argv[1]
pkg = json.load(open(os.path.join(ext, "package.json")))
lang = pkg["contributes"]["languages"][0]
assert lang["id"] == "xbase" and ".prg" in lang["extensions"] and ".PRG" in lang["extensions"], lang
assert "onLanguage:xbase" in pkg["activationEvents"]
for path in (pkg["main"], lang["configuration"], pkg["contributes"]["grammars"][0]["path"]):
    assert os.path.isfile(os.path.join(ext, path)), path
json.load(open(os.path.join(ext, lang["configuration"])))
grammar = json.load(open(os.path.join(ext, pkg["contributes"]["grammars"][0]["path"])))
assert grammar["scopeName"] == pkg["contributes"]["grammars"][0]["scopeName"]
def patterns(node):
    for key in ("match", "begin", "end"):
        if key in node:
            yield node[key]
    for child in node.get("patterns", []):
        yield from patterns(child)
    for child in node.get("repository", {}).values():
        yield from patterns(child)
# Oniguruma's leading (?i) and scoped (?i:...) read as Python's.
for p in patterns(grammar):
    re.compile(p)
keyword = next(p["match"] for p in grammar["patterns"] if p.get("name") == "keyword.control.xbase")
for word in ("PROCEDURE", "proc", "Func", "RETURN", "retu", "ENDIF"):
    assert re.search(keyword, word), word
assert not re.search(keyword, "pro"), "three letters are no keyword"
PY

command -v node >/dev/null || { echo "SKIP: node is not installed"; exit 77; }
work=$(mktemp -d "${TMPDIR:-/tmp}/velkan-vscode-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/node_modules/vscode" "$work/node_modules/vscode-languageclient"
cp "$ext/extension.js" "$work/"
cat > "$work/node_modules/vscode/index.js" <<'JS'
exports.workspace = { getConfiguration: () => ({ get: () => undefined }) };
JS
cat > "$work/node_modules/vscode-languageclient/node.js" <<'JS'
exports.started = [];
exports.LanguageClient = class {
  constructor(id, name, server, client) { Object.assign(this, { id, name, server, client }); }
  start() { exports.started.push(this); return Promise.resolve(); }
  stop() { return Promise.resolve(); }
};
JS
cat > "$work/run.js" <<'JS'
const ext = require('./extension.js');
const lc = require('vscode-languageclient/node');
const context = { subscriptions: [] };
ext.activate(context);
const c = lc.started[0];
if (!c) throw new Error('no client started');
if (c.server.command !== 'velkan' || JSON.stringify(c.server.args) !== '["--lsp"]')
  throw new Error('server: ' + JSON.stringify(c.server));
if (c.client.documentSelector[0].language !== 'xbase') throw new Error('selector');
if (context.subscriptions.length !== 1) throw new Error('the client is not stopped with the extension');
ext.deactivate();
console.log('ok');
JS
out=$(cd "$work" && node run.js 2>&1) || fail "activate: $out"
[ "$out" = ok ] || fail "activate: $out"
echo "the VS Code extension starts velkan --lsp for xBase files"
