; The Z180's side of the monitor.  At its start (in core.s) it moves the
; internal I/O to C0h and sets the MMU: common area 0 (0000h-7FFFh) is the
; flash where the monitor runs, the bank area (8000h-EFFFh) shows RAM from
; physical 80000h, and common area 1 (F000h-FFFFh) the top 4K of RAM, where
; its workspace is.  The bank area is the mapped window: a page is the 4K
; frame of physical memory the window starts at, so page P at offset X is
; physical P * 1000h + (X - 8000h), and PG = BBR + 8.
        .include "options.inc"
z180_io = 0xc0
itc = z180_io+0x34
bbr = z180_io+0x39
bank_base = 8                           ; the bank area's start in 4K units
        .globl  z180_entry, z180_map, z180_unmap, z180_stop
        .globl  reset, save_back

        .text
; 0000h: a reset, or the trap of an undefined opcode, which keeps every
; register and the MMU, has pushed the address of the opcode plus 1 (plus 2
; when its third byte was the undefined one, UFO) and got here with the
; program's AF pushed too.  Only after a trap is the workspace there with
; its mark (after a reset common area 1 shows flash).
z180_entry:
        ld      a, i                    ; P/V = IFF2
        di
        push    af
        ld      a, (ws_mark)
        cp      ws_marked
        jr      nz, 1f
        in0     a, (itc)
        bit     7, a                    ; TRAP
        jr      z, 1f
        ld      (ws_hl), hl
        ld      hl, 0xffff
        bit     6, a                    ; UFO
        jr      z, 2f
        dec     hl
2:      ld      (ws_back), hl
        and     0x07                    ; TRAP and UFO cleared, the enables kept
        out0    (itc), a
        pop     af
        ld      a, 10                   ; stop state TRAP
        jp      save_back
1:      pop     af
        pop     af
        jp      reset

; Maps page A into the window when HL lies in it; HL stays the address.
z180_map:
        push    af
        ld      a, h
        cp      0x80
        jr      c, 1f
        cp      0xf0
        jr      nc, 1f
        pop     af
        push    af
        sub     bank_base
        out0    (bbr), a
1:      pop     af
        ret

; The program's page back into the window; every register is kept.
z180_unmap:
        push    af
        ld      a, (ws_pg)
        sub     bank_base
        out0    (bbr), a
        pop     af
        ret

; At a stop: PG is the page the window shows the program.
z180_stop:
        push    af
        in0     a, (bbr)
        add     a, bank_base
        ld      (ws_pg), a
        pop     af
        ret
