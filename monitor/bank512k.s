; Banking for the board with 512K ROM and 512K RAM: four 16K banks whose
; pages are chosen by write-only registers at 78h-7Bh, paging switched on
; at 7Ch.  Pages 0-31 are ROM, 32-63 RAM.  The monitor runs from ROM page 0
; in bank 0 and keeps its workspace in bank 3; bank 2 (8000h-BFFFh) is the
; mapped window the debugger pages through.  The registers cannot be read
; back, so PG in the register block is the window's page as the monitor
; last set it: a program that switches bank 2 itself should leave it as PG
; says before it stops.
        .include "options.inc"

        .globl  bank_pages, bank_map, bank_unmap
bank_ports = 0x78
bank_window = bank_ports+2

        .text
; The map the monitor sets at reset (banks 0 to 3), the window's page 33.
bank_pages:
        .byte   0, 32, 33, 34

; Maps page A into the window when HL lies in it; HL stays the address.
bank_map:
        push    af
        ld      a, h
        and     0xc0
        cp      0x80
        jr      nz, 1f
        pop     af
        out     (bank_window), a
        ret
1:      pop     af
        ret

; The program's page back into the window; every register is kept.
bank_unmap:
        push    af
        ld      a, (ws_pg)
        out     (bank_window), a
        pop     af
        ret
