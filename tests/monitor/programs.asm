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

; Interrupt mode 1 with the program's own handler for the ACIA's receive
; interrupt, put into the monitor's RST 38h slot (WS + 46): each key typed
; comes back as the next letter; after the third the program reaches
; echo_done, where the test has planted a breakpoint.
IM1_SLOT: equ   0ff2eh
ACIA:   equ     80h
echo_int:
        ld      a, 0c3h                 ; JP echo_handler
        ld      (IM1_SLOT), a
        ld      hl, echo_handler
        ld      (IM1_SLOT+1), hl
        xor     a
        ld      (keys), a
        ld      a, 092h                 ; receive interrupt, 8N2, clock / 64
        out     (ACIA), a
        im      1
        ei
echo_wait:
        ld      a, (keys)
        cp      3
        jr      c, echo_wait
echo_done:
        nop
        jr      echo_done
echo_handler:
        push    af
        in      a, (ACIA)
        rrca
        jr      nc, echo_none
        in      a, (ACIA+1)
        inc     a
        push    af
echo_send:
        in      a, (ACIA)
        and     2
        jr      z, echo_send
        pop     af
        out     (ACIA+1), a
        ld      a, (keys)
        inc     a
        ld      (keys), a
echo_none:
        pop     af
        ei
        reti
keys:   db      0

; Runs in interrupt mode 1 with interrupts on until the host stops it.
spin_int:
        im      1
        ei
spin_int_loop:
        inc     hl
        jr      spin_int_loop

; An opcode the Z180 does not define: ED 77.
trap:   ld      a, 42h
trap_at:
        db      0edh, 077h
trap_done:
        nop
        jr      trap_done
