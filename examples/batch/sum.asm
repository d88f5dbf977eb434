; sum.asm: adds the bytes of table into the word total, says so on the
; board's console and halts at done.  test.qxc runs it to done and checks
; the sum in HL and in memory, the count in B and the table untouched.
; Built with z80asm; test.qxc loads it at 0100h.
CONSOLE: equ     10h             ; qxemu's console data port

        org     0100h
start:  ld      sp, 0ff00h
        ld      hl, table
        ld      b, tablelen
        ld      de, 0
next:   ld      a, (hl)
        add     a, e
        ld      e, a
        jr      nc, nocarry
        inc     d
nocarry: inc    hl
        djnz    next
        ld      (total), de
        ld      hl, summed
say:    ld      a, (hl)
        or      a
        jr      z, said
        out     (CONSOLE), a
        inc     hl
        jr      say
said:   ex      de, hl
done:   halt
        jr      done

table:  db      1, 2, 3, 4, 5, 10, 20, 30, 40, 50, 0ffh, 80h
tablelen: equ   $ - table
summed: db      "summed the table", 13, 10, 0
total:  dw      0
