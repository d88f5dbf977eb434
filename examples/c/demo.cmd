Rem The C demo: names and lines from the compiler, then the source.
@prog.cmd
Mode 2
