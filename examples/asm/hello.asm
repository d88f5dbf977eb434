; hello.asm: prints "Hello 1" to "Hello 5" on the board's console port,
; one line a pass, through the subroutine puts.  count holds the number of
; the pass, for a watch (Watch count 1 u).  Built with z80asm; qxemu loads
; it at 0100h.
CONSOLE: equ     10h             ; qxemu's console data port

        org     0100h
start:  ld      sp, 0ff00h
        xor     a
        ld      (count), a
again:  ld      a, (count)
        inc     a
        ld      (count), a
        ld      hl, hello
        call    puts
        ld      a, (count)
        add     a, '0'
        out     (CONSOLE), a
        ld      hl, newline
        call    puts
        ld      a, (count)
        cp      5
        jr      c, again
done:   halt
        jr      done

; puts: sends the text at HL, up to its NUL, to the console.
puts:   ld      a, (hl)
        or      a
        ret     z
        out     (CONSOLE), a
        inc     hl
        jr      puts

hello:  db      "Hello ", 0
newline: db     13, 10, 0
count:  db      0
