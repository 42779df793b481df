# Shared helpers for the end-to-end tests: each test drives the built
# velkan in its own tmux server, on a fresh data directory and in a fresh
# current directory. Source it after setting $velkan.
set -euo pipefail

E2E_ROOT=$(mktemp -d "${TMPDIR:-/tmp}/velkan-e2e-XXXXXX")
export VELKAN_HOME="$E2E_ROOT/data"
WORK="$E2E_ROOT/work"
mkdir -p "$WORK"
SOCK="velkan-e2e-$$-0"
RUNS=0
# The screen is read as UTF-8 (its frame is drawn in multi-byte characters),
# whatever locale the caller has: a "." in a pattern is one character.
export LC_ALL=C.UTF-8
export TERM=${TERM:-xterm}
[ "$TERM" = dumb ] && export TERM=xterm

# The sign-on box's version line, as the program under test gives it.
SIGN_ON="  VERSION $("$velkan" --version | sed -n 's/^velkan \([0-9]*\.[0-9]*\).*/\1/p')"

tm() { tmux -L "$SOCK" "$@"; }
# A shell that the server's end hangs up may still write its history into
# the directory while it goes, so the removal is tried again.
e2e_cleanup() {
    tm kill-server 2>/dev/null || true
    local tries=0
    until rm -rf "$E2E_ROOT" 2>/dev/null; do
        tries=$((tries + 1))
        [ "$tries" -lt 20 ] || { rm -rf "$E2E_ROOT"; return; }
        sleep 0.1
    done
}
trap e2e_cleanup EXIT

# The screen as text. Its reader may stop early (grep -q): the pipe it
# leaves is not an error here, or pipefail would turn a match into a miss.
screen() (
    trap '' PIPE
    pane=$(tm capture-pane -p) || exit 1
    printf '%s\n' "$pane" 2>/dev/null || true
)
fail() {
    echo "FAIL: $*"
    echo "--- screen ---"
    screen || true
    exit 1
}

# Waits until the screen shows a line matching the extended regex.
# Every wait gives up after E2E_WAIT seconds (30): long enough for a
# machine under heavy load, short enough that a fault ends the test.
E2E_WAIT=${E2E_WAIT:-30}
# until_true <command...>: runs it every 1/20 s until it succeeds or the
# time is up.
until_true() {
    local deadline=$((SECONDS + E2E_WAIT))
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.05
    done
}

screen_has() { screen | grep -Eq -- "$1"; }
screen_lacks() { ! screen_has "$1"; }
row_has() { row "$1" | grep -Eq -- "$2"; }

wait_for() {
    until_true screen_has "$1" || fail "no line matching '$1'"
}

# The text of one screen row (0-24).
row() { screen | sed -n "$(($1 + 1))p"; }

# Starts velkan with the given arguments in the work directory; the pane
# stays after it ends and shows its exit status. PANE_ENV, when set, is put
# into the program's environment (e.g. "TERM=screen NO_COLOR=1");
# PANE_COLS and PANE_ROWS give the window's size (80 x 25).
PANE_ENV=${PANE_ENV:-}
# PANE_PRE, when set, is a shell command the pane runs first (e.g. "ulimit -f 4").
PANE_PRE=${PANE_PRE:-}
PANE_COLS=${PANE_COLS:-80}
PANE_ROWS=${PANE_ROWS:-25}
start_velkan() {
    # A new server for each run: reusing a socket races its server's exit.
    tm kill-server 2>/dev/null || true
    RUNS=$((RUNS + 1))
    SOCK="velkan-e2e-$$-$RUNS"
    local args="$*"
    tm -f /dev/null new-session -d -x "$PANE_COLS" -y "$PANE_ROWS" -c "$WORK" \
        "cd '$WORK' && ${PANE_PRE:+$PANE_PRE && }${PANE_ENV:+env $PANE_ENV} VELKAN_HOME='$VELKAN_HOME' '$velkan' $args; echo EXIT=\$?; sleep 600"
}

keys() { tm send-keys "$@"; }

# The pid of the velkan the pane's shell runs.
velkan_pid() {
    local shell
    shell=$(tm display -p '#{pane_pid}')
    for _ in $(seq 1 100); do
        pgrep -P "$shell" && return 0
        sleep 0.05
    done
    fail "no velkan under the pane's shell"
}

# Waits for the end of the run and checks its exit status.
expect_exit() {
    wait_for "^EXIT=$1\$"
}

init_data() {
    "$velkan" --init >/dev/null
}

# A new data directory and an empty work directory, as on a first start.
fresh_data() {
    rm -rf "$VELKAN_HOME" "$WORK"
    mkdir -p "$WORK"
    init_data
}

# Waits until no line matches the extended regex.
wait_gone() {
    until_true screen_lacks "$1" || fail "still a line matching '$1'"
}

# Waits until row $1 (0-24) matches the extended regex $2.
wait_row() {
    until_true row_has "$1" "$2" || fail "row $1 does not match '$2'"
}

# The cursor's screen position as "column row".
cursor() { tm display -p '#{cursor_x} #{cursor_y}'; }

# Creates the program $1 (description $2) on a fresh start and waits for
# the editor. Dialogs drop keys typed before they open, so each is waited for.
open_new_program() {
    start_velkan "$1"
    answer_new_program "${2:-}"
}

# Answers the dialogs of a start on a program not yet in the table
# (description $1) and waits for the editor.
answer_new_program() {
    wait_for "File name not in database"
    keys Enter
    wait_for "PROGRAM NAME:"
    keys Enter
    wait_for "DESCRIPTION:"
    [ -n "${1:-}" ] && keys "$1"
    keys Enter
    wait_for "$SIGN_ON"
    keys Space
    wait_for "<  Insert >"
    wait_for "<Line: 1   Col: 0  >"
}

# Answers the dialogs of a start on a program not yet in the table whose
# $1.PRG is there: Import it, the file, the name, no description, the
# sign-on box; waits for the editor.
answer_import() {
    wait_for "File name not in database"
    keys Enter
    wait_for "$1.PRG"
    keys Enter
    wait_for "PROGRAM NAME:"
    keys Enter
    wait_for "DESCRIPTION:"
    keys Enter
    wait_for "$SIGN_ON"
    keys Space
    wait_for "<Line: 1   Col: 0  >"
}

# record <name> <field>...: fields of the PRG record named <name>, read by
# an independent reader (Perl's XBase), joined by "|".
record() {
    perl -MXBase -e '
        $SIG{PIPE} = "IGNORE";  # a reader that stops early (grep -q) is no error
        my $t = XBase->new(shift) or die XBase->errstr;
        for my $i (0 .. $t->last_record) {
            my %r = $t->get_record_as_hash($i);
            next unless $r{PRGNAME} =~ /^\Q$ARGV[0]\E\s*$/;
            print join("|", map { $r{$_} } @ARGV[1 .. $#ARGV]), "\n";
        }' "$VELKAN_HOME/PRG.DBF" "$@"
}

# text_at <row> <column> <length>: that part of a screen row, counted in
# characters (the frame is drawn in multi-byte characters).
text_at() { row "$1" | perl -CS -Mutf8 -ne "print substr(\$_, $2, $3)"; }

# broken_frames: the boxes on the screen whose frame is not whole, one
# "row R column C: what" each. A box is found from its top-left corner: its
# top-right corner is the first one to the right, its bottom-left the first
# one below. Its bottom must end in the bottom-right corner; its bottom edge
# is a line beside each corner and may hold a status text (short runs of
# blanks between its words) but no longer run; its sides hold no blank.
broken_frames() {
    screen | perl -CS -Mutf8 -e '
        my @rows = map { [split //] } map { chomp; $_ } <STDIN>;
        my $at = sub { my ($r, $c) = @_; $rows[$r] && defined $rows[$r][$c] ? $rows[$r][$c] : " " };
        my @broken;
        for my $r (0 .. $#rows) {
            for my $c (0 .. $#{ $rows[$r] }) {
                my $tl = $rows[$r][$c];
                next unless $tl =~ /[┌╔]/;
                my ($tr, $bl, $br, $edge, $side) = $tl eq "┌" ? qw(┐ └ ┘ ─ │) : qw(╗ ╚ ╝ ═ ║);
                my ($right) = grep { $at->($r, $_) eq $tr } $c + 1 .. $#{ $rows[$r] };
                my ($bottom) = grep { $at->($_, $c) eq $bl } $r + 1 .. $#rows;
                if (!defined $right || !defined $bottom) {
                    push @broken, "row $r column $c: no " . (defined $right ? "bottom corner below" : "corner to the right");
                    next;
                }
                push @broken, "row $r column $c: no $br at row $bottom column $right" unless $at->($bottom, $right) eq $br;
                my $low = join "", map { $at->($bottom, $_) } $c + 1 .. $right - 1;
                push @broken, "row $r column $c: bottom edge [$bl$low$br]" unless $low =~ /^$edge/ && $low =~ /$edge$/ && $low !~ / {4}/;
                for my $x ($c, $right) {
                    my $wall = join "", map { $at->($_, $x) } $r + 1 .. $bottom - 1;
                    push @broken, "row $r column $c: side at column $x [$wall]" if $wall =~ / /;
                }
            }
        }
        print join("\n", @broken);'
}

# F4 with one name: waits for the entry box, types the name, Enter, and
# waits until the editor has typed it (keys sent earlier would be dropped).
add_variable() {
    local col
    col=$(text_at 23 73 3 | tr -d ' >')
    keys F4
    wait_for "│ VARIABLE "
    keys "$1" Enter
    wait_gone "│ VARIABLE "
    wait_row 23 "Col: $((col + ${#1})) +>"
}

# stored <name> <regex>: waits until the stored text of program <name> has a
# line matching the regex (the editor stores it when it ends a run).
record_has() { record "$1" PRG | grep -Eq -- "$2"; }
stored() { until_true record_has "$1" "$2"; }
