* HELLO.PRG: a first program to try the workbench on
* Press F2 for a command, F3 for a function, F1 for help, F10 to save.
CLEAR
name = SPACE(20)
@ 10, 10 SAY "Your name: " GET name
READ
@ 12, 10 SAY "Hello, " + TRIM(name) + "!"
WAIT
RETURN
