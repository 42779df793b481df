#!/usr/bin/env bash
# Debian's neovim, headless, as a real client of velkan --lsp: a faulty
# program shows its error, SUBS completes to SUBSTR through the omnifunc's
# menu, and go-to-definition jumps from a call to its FUNCTION.
set -euo pipefail
velkan=$(realpath "$1")
command -v nvim >/dev/null || { echo "SKIP: neovim is not installed"; exit 77; }
work=$(mktemp -d "${TMPDIR:-/tmp}/velkan-nvim-XXXXXX")
trap 'rm -rf "$work"' EXIT
export VELKAN_HOME="$work/data"
mkdir -p "$VELKAN_HOME"
fail() { echo "FAIL: $*"; echo "--- neovim said ---"; cat "$work/result" 2>/dev/null || true; exit 1; }

printf 'x := TWICE(2)\n? SUBS\n? 1 +\n' > "$work/MAIN.PRG"
printf '* Doubles a number.\nFUNCTION TWICE(n)\nRETURN n * 2\n' > "$work/LIB.PRG"
cat > "$work/client.lua" <<'LUA'
local out = {}
local function say(s) table.insert(out, s) end
local function finish()
  local f = io.open(vim.env.RESULT, 'w')
  f:write(table.concat(out, '\n') .. '\n')
  f:close()
  vim.cmd('qall!')
end
local keys = function(k) vim.api.nvim_feedkeys(vim.api.nvim_replace_termcodes(k, true, false, true), 'n', false) end
-- neovim 0.7 has no vim.lsp.start: the client is started and attached by hand.
local id = vim.lsp.start_client({ name = 'velkan', cmd = { vim.env.VELKAN, '--lsp' }, root_dir = vim.env.WORK })
vim.cmd('edit ' .. vim.env.WORK .. '/MAIN.PRG')
vim.lsp.buf_attach_client(0, id)
vim.wait(10000, function() return #vim.diagnostic.get(0) > 0 end, 20)
for _, d in ipairs(vim.diagnostic.get(0)) do
  say(string.format('diagnostic %d:%d %s', d.lnum + 1, d.col, d.message))
end
-- The omnifunc asks the server and opens its menu; Ctrl-Y takes the entry.
vim.bo.omnifunc = 'v:lua.vim.lsp.omnifunc'
vim.api.nvim_win_set_cursor(0, { 2, 5 })
keys('A<C-x><C-o>')
local function when_menu(tries)
  if vim.fn.pumvisible() == 0 and tries < 200 then
    return vim.defer_fn(function() when_menu(tries + 1) end, 25)
  end
  keys('<C-y><Esc>')
  vim.defer_fn(function()
    say('completed ' .. vim.api.nvim_buf_get_lines(0, 1, 2, false)[1])
    vim.api.nvim_win_set_cursor(0, { 1, 6 })
    vim.lsp.buf.definition()
    vim.wait(10000, function() return vim.fn.expand('%:t') == 'LIB.PRG' end, 20)
    local pos = vim.api.nvim_win_get_cursor(0)
    say(string.format('definition %s %d:%d', vim.fn.expand('%:t'), pos[1], pos[2]))
    finish()
  end, 100)
end
vim.defer_fn(function() when_menu(0) end, 25)
LUA
WORK="$work" VELKAN="$velkan" RESULT="$work/result" \
    timeout 60 nvim --headless -u NONE -i NONE -n -c "luafile $work/client.lua" >/dev/null 2>&1 ||
    fail "neovim ended with status $?"
grep -qx 'diagnostic 3:5 expected a value' "$work/result" || fail "no diagnostic for the faulty line"
grep -qx 'completed ? SUBSTR(text, start, count)' "$work/result" || fail "SUBS was not completed to SUBSTR"
grep -qx 'definition LIB.PRG 2:9' "$work/result" || fail "no jump to FUNCTION TWICE"
echo "neovim: diagnostics, completion and definition through velkan --lsp"
