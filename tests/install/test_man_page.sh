#!/usr/bin/env bash
# The manual page renders without a warning, in a UTF-8 locale and in
# plain C, names every option and gives every key of the editor's key
# table an entry of its own under KEYS.
set -euo pipefail
page=$(realpath "$1")
fail() { echo "FAIL: $*"; exit 1; }
err=$(mktemp)
trap 'rm -f "$err"' EXIT

# The page as man shows it in the locale LC_ALL names (one every Debian has).
render() {
    if command -v man >/dev/null && grep -q -- --warnings <<<"$(man --help 2>&1)"; then
        MANWIDTH=80 MAN_KEEP_FORMATTING= man -l --warnings "$page" 2>"$err" | col -bx
    else
        local device=ascii
        [ "$LC_ALL" = C ] || device=utf8
        groff -man -T"$device" -ww -rLL=73n "$page" 2>"$err" | col -bx
    fi
}
for LC_ALL in C.UTF-8 C; do
export LC_ALL
text=$(render)
[ -s "$err" ] && { cat "$err"; fail "warnings while rendering under LC_ALL=$LC_ALL"; }
# groff may draw a hyphen or minus sign where the source has '-'.
text=$(sed 's/\xe2\x80\x90/-/g; s/\xe2\x88\x92/-/g' <<<"$text")

for section in NAME SYNOPSIS DESCRIPTION OPTIONS KEYS ENVIRONMENT FILES "EXIT STATUS"; do
    grep -qx "$section" <<<"$text" || fail "no section $section"
done

# The tags of the KEYS section: the text at the tag indent up to the gap
# before the description, split into single keys.
tags=$(sed -n '/^KEYS$/,/^ENVIRONMENT$/p' <<<"$text" |
       sed -n 's/^       \([^ ].*\)/\1/p' | sed 's/   *.*//; s/[(),]/ /g; s/\bor\b/ /g' | tr ' ' '\n' | sed '/^$/d')
# Here-strings rather than pipes into grep -q: with pipefail, a writer cut
# off by grep's early exit would turn a match into a miss.
has_tag() { grep -qx -- "$1" <<<"$tags"; }
section() { sed -n "/^$1\$/,/^$2\$/p" <<<"$text"; }

key_table=(Alt-F Alt-L Alt-K Alt-R Alt-C Alt-M F8 Alt-F8 Alt-P F10 Alt-S F2 F3 Alt-F2 Alt-F3 F7 F4 F5 Ctrl-F5 Alt-F5
           F9 F6 Esc Alt-X Ins Ctrl-V Alt-I)
editor_keys=(F1 Up Down Left Right Ctrl-Left Ctrl-Right Home End PgUp PgDn Ctrl-PgUp Ctrl-PgDn
             Ctrl-Home Enter Tab Backspace Del Ctrl-Y Ctrl-T Ctrl-B Ctrl-W Ctrl-End)
missing=()
for k in "${key_table[@]}" "${editor_keys[@]}"; do has_tag "$k" || missing+=("$k"); done
[ ${#missing[@]} -eq 0 ] || fail "keys without an entry: ${missing[*]}"

# The options as velkan --help names them.
options=$(section OPTIONS KEYS)
synopsis=$(section SYNOPSIS DESCRIPTION)
for opt in --init --force --run --screen --check --lsp --keytest --help --version; do
    grep -qE -- "^       (-[A-Za-z], )?$opt\b" <<<"$options" || fail "option $opt has no entry under OPTIONS"
done
for opt in --init --force --run --screen --check --lsp --keytest --help --version; do
    grep -q -- "$opt\b" <<<"$synopsis" || fail "option $opt is not in the SYNOPSIS"
done
for var in VELKAN_HOME XDG_DATA_HOME NO_COLOR ESCDELAY VELKAN_PRINTER; do
    grep -qx "       $var" <<<"$(section ENVIRONMENT FILES)" || fail "variable $var"
done
done
echo "the manual page renders and names every key"
