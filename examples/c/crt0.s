; crt0.s: the start-up of the C demo, written for this board (the compiler's
; own crt0 is left out with --no-std-crt0).  It sets the stack, calls main
; and halts when main returns.  The areas are named in the order the linker
; should place them: code from 0100h (--code-loc), data at 8000h
; (--data-loc).
        .module crt0
        .globl  _main

        .area   _HEADER (ABS)
        .org    0x0000
        jp      init

        .area   _HOME
        .area   _CODE
        .area   _INITIALIZER
        .area   _GSINIT
        .area   _GSFINAL
        .area   _DATA
        .area   _INITIALIZED
        .area   _BSEG
        .area   _BSS
        .area   _HEAP

        .area   _CODE
init:
        ld      sp, #0xff00
        call    _main
done:   halt
        jr      done
