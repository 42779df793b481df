#!/usr/bin/env bash
# A stop sent from outside (kill -TSTP) under a shell with job control:
# while the program is stopped the terminal is the shell's again (the
# normal screen, the cursor shown); after `fg` the editor is drawn anew and keys
# type again.
velkan=$(realpath "$1")
. "$(dirname "$0")/lib.sh"

init_data
tm -f /dev/null new-session -d -x 80 -y 25 -c "$WORK" "env -i PATH=/usr/bin:/bin TERM=$TERM LC_ALL=C.UTF-8 PS1='shell> ' bash --norc --noprofile -i"
wait_for "^shell>"
keys "VELKAN_HOME='$VELKAN_HOME' '$velkan' foo" Enter
answer_new_program
sleep 0.2  # the editor drops keys typed before it starts
keys "typed"
wait_for "typed\* foo"
pid=$(velkan_pid)
tty=$(tm display -p '#{pane_tty}')
stty -F "$tty" -a | grep -q -- "-icanon" || fail "the terminal is not raw while editing"

kill -TSTP "$pid"
wait_for "Stopped"
[ "$(ps -o stat= -p "$pid" | cut -c1)" = T ] || fail "velkan did not stop"
wait_gone "<  Insert >"
[ "$(tm display -p '#{alternate_on} #{cursor_flag}')" = "0 1" ] || fail "the normal screen and the cursor are not back while stopped"

keys "fg" Enter
wait_for "<  Insert >"
wait_for "typed\* foo"
stty -F "$tty" -a | grep -q -- "-icanon" || fail "the terminal is not raw again after fg"
[ "$(tm display -p '#{alternate_on}')" = 1 ] || fail "the alternate screen is not taken again"
keys " again"
wait_for "typed again\* foo"
wait_for "<Line: 1   Col: 11 >"
echo "stopped and went on"
