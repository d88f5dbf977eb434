Rem The assembler demo: labels and lines, then the source in the viewer.
@hello.cmd
Mode 2
