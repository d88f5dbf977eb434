; Programs the monitor tests run under the monitor image, from 9000h (RAM on
; every board).  The tests set PC to an entry and go; the label file tells
; them where the stops are.
        org     9000h

; Counts B down to 0 in A, then stops at a breakpoint the test plants.
count:  ld      a, 0
        ld      b, 5
count_loop:
        inc     a
        djnz    count_loop
count_done:
        nop
        jr      count_done

; Every register to a known value, interrupts on, then a breakpoint the
; test plants at all_stop.
all:    ld      sp, 8f00h
        ld      a, 12h
        ld      i, a
        ld      bc, 0b0c0h
        ld      de, 0d0e0h
        ld      hl, 0a0b0h
        exx
        ld      bc, 1b1ch
        ld      de, 1d1eh
        ld      hl, 1a1bh
        exx
        ld      ix, 0ccddh
        ld      iy, 0eeffh
        ld      a, 77h
        ex      af, af'
        ld      a, 66h
        scf
        ei
all_stop:
        nop
        di
        jr      all_stop

; An RST that is not the breakpoint stops with its own state.
rst8:   ld      a, 8
rst8_at:
        rst     08h
        jr      rst8

; Runs until the NMI stops it.
spin:   inc     hl
        jr      spin

; Prints "OK" through the monitor's console routine, whose address the test
; writes into con_out: the image's start plus 40h.
hello:  ld      a, 'O'
        call    con_out
        ld      a, 'K'
        call    con_out
hello_done:
        nop
        jr      hello_done
con_out:
        jp      0040h
