; The Quarx target monitor: answers the debugger's request frames over the
; board's serial chip, keeps the stopped program's registers and runs it.
;
; One image is built per serial chip and per kind of image:
;   ROM_IMAGE=1  linked at 0000h; owns reset, the RST vectors and NMI.
;   ROM_IMAGE=0  linked at its origin in RAM; copies its RST and NMI
;                vectors into page zero at start and leaves 0000h-0007h
;                (the warm start and system call of a disk system) alone.
; Both images start with the same 68h-byte layout, so the console jump
; table is always at image+40h:
;   +40h  con_out    sends A (waits until the chip takes it)
;   +43h  con_in     waits for a byte, returns it in A
;   +46h  con_poll   NZ when a byte is waiting (A not 0), Z otherwise
;
; Build-time symbols (assembler --defsym):
;   ROM_IMAGE  1 or 0, as above
;   WS         the 256 bytes of RAM the monitor keeps for itself (its
;              workspace and stack); the program must leave them alone
;   BREAK_RST  the RST vector used as the breakpoint instruction (30h by
;              default, leaving 38h to IM 1 interrupt handlers)
;   HOST_STOP  1: while the program runs in interrupt mode 1 with interrupts
;              on, the chip's receive interrupt brings in every byte from the
;              host.  F0h (the host's stop request) stops the program with
;              state 0Ch; other bytes are keys for the program, kept for its
;              console routines.  Other interrupts go on to the program's
;              handler in the RST 38h slot of the table.
;
; Every request is answered with the same function code; bytes that are not
; the start of a frame are dropped while the monitor listens.

        .include "options.inc"

        .globl  ser_init, ser_tx, ser_rx, ser_poll
        .if     HOST_STOP
        .globl  ser_run, ser_stop, ser_take
        .endif
        .if     BANKED
        .globl  bank_pages, bank_map, bank_unmap
        .endif
        .if     Z180
        .globl  z180_entry, z180_map, z180_unmap, z180_stop, reset, save_back
        .endif

        .text
; ---------------------------------------------------------------- page zero
image:
        .if     Z180
        push    af                      ; a trap comes here too: keep AF
        jp      z180_entry
        .elseif ROM_IMAGE
        di
        jp      reset
        .else
        jp      reset                   ; the RAM image starts at its origin
        .endif
        .org    image+0x08
vectors:
        jp      ws_rst+0                ; RST 08h .. 38h go through the RAM
        .org    image+0x10              ; table, which a program may change
        jp      ws_rst+3
        .org    image+0x18
        jp      ws_rst+6
        .org    image+0x20
        jp      ws_rst+9
        .org    image+0x28
        jp      ws_rst+12
        .org    image+0x30
        jp      ws_rst+15
        .org    image+0x38
        .if     HOST_STOP
        jp      host_int                ; the receive interrupt first
        .else
        jp      ws_rst+18
        .endif
        .org    image+0x40
        jp      ser_tx                  ; the console routines, at image+40h
        .if     HOST_STOP
        jp      con_in
        jp      con_poll
        .else
        jp      ser_rx
        jp      ser_poll
        .endif
; The stop entries: each saves AF, reads IFF2 (LD A,I puts it in P/V) before
; anything can change it, and takes its stop state to the common save.
rst08:  push    af
        ld      a, i
        di
        ld      a, 3
        jr      save_rst
rst10:  push    af
        ld      a, i
        di
        ld      a, 4
        jr      save_rst
rst18:  push    af
        ld      a, i
        di
        ld      a, 5
        jr      save_rst
        .org    image+0x66
        jp      nmi                     ; the NMI vector
rst20:  push    af
        ld      a, i
        di
        ld      a, 6
        jr      save_rst
rst28:  push    af
        ld      a, i
        di
        ld      a, 7
        jr      save_rst
rst30:  push    af
        ld      a, i
        di
        ld      a, 8
        jr      save_rst
rst38:  push    af
        ld      a, i
        di
        ld      a, 9
        jr      save_rst
; The breakpoint's vector: the same, with state 1.
break:  push    af
        ld      a, i
        di
        ld      a, 1
        jr      save_rst
; An NMI while the monitor itself runs (the button pressed twice) is ignored.
nmi:    push    af                      ; IFF2 holds the state before the NMI
        ld      a, (ws_inmon)
        or      a
        jr      nz, 1f
        ld      a, i
        ld      a, 2
        jr      save_at
1:      pop     af
        retn

; --------------------------------------------------------------- stopping
; Entered with the program's AF on the stack above the return address, the
; stop state in A and IFF2 in the P/V flag.  For an RST the return address
; is one past the instruction, which is where the program stopped.
; The stop state (never 0) marks the monitor as running at once, so that
; an NMI from here on is ignored and cannot stop the monitor itself.
save_rst:
        ld      (ws_inmon), a
        ld      (ws_hl), hl
        ld      hl, 0xffff              ; move the PC back over the RST
        jr      save
save_at:
        ld      (ws_inmon), a
        ld      (ws_hl), hl
        ld      hl, 0
save:   ld      (ws_back), hl
save_back:                              ; with ws_back already set (a trap)
        ld      (ws_inmon), a
        push    af
        pop     hl                      ; H: stop state, L: flags with P/V
        ld      a, h
        ld      (ws_state), a
        ld      a, l
        and     4                       ; P/V = IFF2: interrupts were on
        jr      z, 1f
        ld      a, 3                    ; IFF1 and IFF2
1:      ld      (ws_iff), a
        pop     hl                      ; the program's AF
        ld      (ws_af), hl
        pop     hl                      ; where it stopped, plus one for RST
        push    de
        ld      de, (ws_back)
        add     hl, de
        pop     de
        ld      (ws_pc), hl
        ld      (ws_sp), sp
        ld      sp, ws_stack
        ld      (ws_bc), bc
        ld      (ws_de), de
        ld      (ws_ix), ix
        ld      (ws_iy), iy
        ld      a, i
        ld      (ws_i), a
        exx
        ld      (ws_hl2), hl
        ld      (ws_bc2), bc
        ld      (ws_de2), de
        exx
        ex      af, af'
        push    af
        ex      af, af'
        pop     hl
        ld      (ws_af2), hl
        .if     HOST_STOP
        call    ser_stop                ; the chip is the monitor's again
        .endif
        .if     Z180
        call    z180_stop               ; PG from the MMU
        .endif
; What came while the program ran and was left in the chip was meant for
; the program (keys, or a stop request this image does not take): the
; request after the stop frame must not start behind it.
5:      call    ser_poll
        jr      z, 6f
        call    ser_rx
        jr      5b
6:      ld      a, 0xfa                 ; the stop frame: the register block
        ld      hl, ws_block
        ld      b, 28
        call    send_frame
        jr      serve

; ------------------------------------------------------------------ start
reset:
        .if     BANKED                  ; until paging is on, RAM is not there
        ld      hl, bank_pages          ; and the stack cannot be used
        ld      c, 0x78
1:      ld      a, (hl)
        out     (c), a
        inc     hl
        inc     c
        bit     2, c                    ; 78h-7Bh, then 7Ch switches paging on
        jr      z, 1b
        ld      a, 1
        out     (c), a
        .endif
        .if     Z180                    ; likewise the MMU, which at reset
        ld      a, 0xc0                 ; shows flash everywhere
        out0    (0x3f), a               ; ICR: the internal I/O to C0h
        ld      a, 0xf8
        out0    (0xc0+0x3a), a          ; CBAR: bank area from 8000h, common area 1 from F000h
        ld      a, 0xf0
        out0    (0xc0+0x38), a          ; CBR: common area 1 at physical FF000h
        ld      a, 0x78
        out0    (0xc0+0x39), a          ; BBR: the bank area at physical 80000h
        ld      a, ws_marked
        ld      (ws_mark), a
        .endif
        ld      sp, ws_stack
        ld      a, 1
        ld      (ws_inmon), a
        .if     ROM_IMAGE == 0
        ld      hl, image+0x08          ; RST 08h .. 38h into page zero
        ld      de, 0x0008
        ld      bc, 0x40-0x08
        ldir
        ld      a, 0xc3
        ld      (0x0066), a
        ld      hl, nmi
        ld      (0x0067), hl
        .endif
        ld      hl, rst_slots           ; the RST table's defaults
        ld      de, ws_rst
        ld      bc, 21
        ldir
        .if     HOST_STOP
        xor     a
        ld      (ws_kput), a
        ld      (ws_kget), a
        .endif
        ld      hl, ws_block            ; registers: all 0, state RESET
        ld      b, 28
1:      ld      (hl), 0
        inc     hl
        djnz    1b
        .if     BANKED
        ld      a, (bank_pages+2)       ; the window's page
        ld      (ws_pg), a
        .endif
        .if     Z180
        call    z180_stop
        .endif
        call    ser_init

; ---------------------------------------------------------------- serving
serve:  ld      sp, ws_stack
        ld      a, 1
        ld      (ws_inmon), a
        call    recv_frame
        jr      nz, serve               ; garbled or cut short: the host asks again
        ld      a, (ws_code)
        ld      hl, requests
        ld      b, requests_end-requests
1:      cp      (hl)                    ; a request the monitor does not know
        jr      z, 2f                   ; gets no reply
        inc     hl
        djnz    1b
        jr      serve
2:      ld      de, requests
        or      a
        sbc     hl, de
        add     hl, hl
        ld      de, handlers
        add     hl, de
        ld      e, (hl)
        inc     hl
        ld      d, (hl)
        ex      de, hl
        ld      de, serve               ; handlers return to serve
        push    de
        jp      (hl)

requests:
        .byte   0xff, 0xfe, 0xfd, 0xfc, 0xfb, 0xfa, 0xf9, 0xf8, 0xf7
requests_end:
handlers:
        .word   get_status, read_mem, write_mem, read_regs, write_regs
        .word   run, set_bytes, port_in, port_out

get_status:
        ld      a, 0xff
        ld      hl, status_reply
        ld      b, status_end-status_reply
        jp      send_frame

; READ_MEM: page, offset, count; the reply is sent from memory itself.
read_mem:
        call    map_request
        ld      a, (ws_buf+3)
        ld      b, a
        ld      a, 0xfe
        call    send_frame
        jp      unmap

; WRITE_MEM: page, offset, bytes; each byte is read back, so memory that
; does not take it (ROM, nothing there) answers 1.
write_mem:
        call    map_request
        ld      a, (ws_len)
        sub     3
        jr      c, write_done
        jr      z, write_done
        ld      b, a
        ld      de, ws_buf+3
        ld      c, 0
1:      ld      a, (de)
        ld      (hl), a
        cp      (hl)
        jr      z, 2f
        ld      c, 1
2:      inc     hl
        inc     de
        djnz    1b
        ld      a, c
        .byte   0x06                    ; LD B,n over the next instruction
write_done:
        xor     a
        call    unmap
        ld      (ws_buf), a
        ld      a, 0xfd
reply_one:
        ld      hl, ws_buf
        ld      b, 1
        jp      send_frame

read_regs:
        ld      a, 0xfc
        ld      hl, ws_block
        ld      b, 28
        jp      send_frame

; WRITE_REGS: a whole block replaces the registers; the reply is the block
; as the monitor now holds it.
write_regs:
        ld      a, (ws_len)
        cp      28
        jr      nz, 1f
        ld      hl, ws_buf
        ld      de, ws_block
        ld      bc, 28
        ldir
1:      ld      a, 0xfb
        ld      hl, ws_block
        ld      b, 28
        jp      send_frame

; SET_BYTES: groups of page, offset, byte.  Each old byte goes back in
; request order; the reply stops before the first byte that did not take.
; Old byte i is stored at ws_buf+i, never past group i's own fields.
set_bytes:
        ld      a, (ws_len)
        srl     a
        srl     a
        ld      b, a                    ; groups
        ld      c, 0                    ; bytes answered so far
        ld      ix, ws_buf              ; the group
        ld      iy, ws_buf              ; where its old byte goes
        inc     b
        jr      3f
1:      push    bc
        ld      a, (ix+0)
        ld      l, (ix+1)
        ld      h, (ix+2)
        call    map_page
        ld      a, (ix+3)
        ld      d, (hl)                 ; the old byte
        ld      (hl), a
        cp      (hl)
        jr      z, 2f
        ld      (hl), d                 ; not taken: leave it as it was
        call    unmap
        pop     bc
        jr      4f
2:      call    unmap
        ld      (iy+0), d
        inc     iy
        ld      de, 4
        add     ix, de
        pop     bc
        inc     c
3:      djnz    1b
4:      ld      b, c
        ld      a, 0xf9
        ld      hl, ws_buf
        jp      send_frame

port_in:
        ld      bc, (ws_buf)
        in      a, (c)
        ld      (ws_buf), a
        ld      a, 0xf8
        jp      reply_one

port_out:
        ld      bc, (ws_buf)
        ld      a, (ws_buf+2)
        out     (c), a
        xor     a
        ld      (ws_buf), a
        ld      a, 0xf7
        jp      reply_one

; RUN: every register back, the interrupt state included, and on at PC.
; The PC and AF go onto the program's own stack, just below its SP, where
; the stop that brought the monitor in had put them.
run:
        .if     HOST_STOP
        call    ser_run                 ; the host's bytes by interrupt
        .endif
        call    unmap                   ; the window shows the program's PG
        ld      sp, (ws_sp)
        ld      hl, (ws_pc)
        push    hl
        ld      hl, (ws_af)
        push    hl
        ld      hl, (ws_af2)
        push    hl
        pop     af
        ex      af, af'
        exx
        ld      hl, (ws_hl2)
        ld      bc, (ws_bc2)
        ld      de, (ws_de2)
        exx
        ld      a, (ws_i)
        ld      i, a
        ld      ix, (ws_ix)
        ld      iy, (ws_iy)
        ld      bc, (ws_bc)
        ld      de, (ws_de)
        ld      a, (ws_iff)
        rra
        ld      hl, ws_inmon            ; from here on a stop is the program's
        ld      (hl), 0
        ld      hl, (ws_hl)
        jr      nc, 1f
        pop     af
        ei                              ; takes effect after the RET
        ret
1:      pop     af
        ret

; ------------------------------------------------------------- memory map
; HL := the request's offset, with its page mapped when the board banks.
map_request:
        ld      a, (ws_buf)
        ld      hl, (ws_buf+1)
map_page:
        .if     BANKED
        jp      bank_map
        .elseif Z180
        jp      z180_map
        .else
        ret
        .endif
unmap:
        .if     BANKED
        jp      bank_unmap
        .elseif Z180
        jp      z180_unmap
        .else
        ret
        .endif

; ---------------------------------------------------------------- frames
; recv_frame: the next whole frame into ws_code, ws_len and ws_buf.  Z when
; its checksum is right; NZ for a frame too long for the buffer, cut short
; by a pause, or garbled.
recv_frame:
1:      call    ser_rx                  ; a frame starts with a code F0h-FFh
        cp      0xf0
        jr      c, 1b
        ld      (ws_code), a
        ld      c, a                    ; the running sum
        call    rx_timed
        ret     nz
        ld      (ws_len), a
        cp      BUFFER_SIZE+1
        jr      nc, 3f
        ld      b, a
        add     a, c
        ld      c, a
        ld      hl, ws_buf
        inc     b
        jr      2f
4:      call    rx_timed
        ret     nz
        ld      (hl), a
        inc     hl
        add     a, c
        ld      c, a
2:      djnz    4b
        call    rx_timed                ; the checksum
        ret     nz
        add     a, c
        ret
3:      or      0xff                    ; NZ
        ret

; rx_timed: a byte within about a quarter of a second at 7.3728 MHz; NZ
; when none came.
rx_timed:
        push    bc
        ld      bc, 0
1:      call    ser_poll
        jr      nz, 2f
        dec     bc
        ld      a, b
        or      c
        jr      nz, 1b
        pop     bc
        or      0xff
        ret
2:      call    ser_rx
        pop     bc
        cp      a                       ; Z
        ret

; send_frame: code A, B data bytes from HL, and the checksum.
send_frame:
        ld      c, a
        call    ser_tx
        ld      a, b
        call    ser_tx
        add     a, c
        ld      c, a
        inc     b
        jr      2f
1:      ld      a, (hl)
        call    ser_tx
        add     a, c
        ld      c, a
        inc     hl
2:      djnz    1b
        ld      a, c
        neg
        jp      ser_tx

        .if     HOST_STOP
; ------------------------------------------------------- the host's stop
; The IM 1 interrupt while the program runs.  A byte from the host is taken
; here: F0h stops the program where it was, any other is kept as a key.
; Without a byte, the interrupt (or an RST 38h) is the program's.
host_int:
        push    af
        call    ser_take                ; C: a byte in A
        jr      nc, 2f
        cp      0xf0
        jr      z, 3f
        push    hl
        push    de
        ld      hl, ws_kput
        ld      e, (hl)
        ld      d, a
        ld      a, e
        inc     a
        and     3
        ld      hl, ws_kget
        cp      (hl)
        jr      z, 1f                   ; four keys waiting: this one is lost
        ld      (ws_kput), a
        ld      a, d
        ld      d, 0
        ld      hl, ws_kbuf
        add     hl, de
        ld      (hl), a
1:      pop     de
        pop     hl
        pop     af
        ei
        reti
2:      pop     af
        jp      ws_rst+18
; The interrupt was accepted, so interrupts were on: 0Ch has even parity,
; which puts the P/V flag that save reads as IFF2 at 1.
3:      ld      a, 0x0c
        or      a
        jp      save_at

; con_poll: NZ when a key is waiting, kept or in the chip.
con_poll:
        push    hl
        ld      hl, ws_kget
        ld      a, (ws_kput)
        sub     (hl)
        pop     hl
        ret     nz
        jp      ser_poll

; con_in: waits for a key, kept or from the chip.
con_in:
1:      call    con_take
        ret     c
        jr      1b

; con_take: a kept key, else one from the chip with the interrupt held off
; meanwhile; C when one came, in A.
con_take:
        push    hl
        ld      hl, ws_kget
        ld      a, (ws_kput)
        cp      (hl)
        jr      z, 2f
        push    de
        ld      e, (hl)
        ld      d, 0
        ld      a, e
        inc     a
        and     3
        ld      (hl), a
        ld      hl, ws_kbuf
        add     hl, de
        ld      a, (hl)
        pop     de
        pop     hl
        scf
        ret
2:      pop     hl
        ld      a, i                    ; P/V: whether interrupts are on
        di
        push    af
        call    ser_take
        ld      (ws_ktmp), a
        jr      nc, 3f
        pop     af
        jp      po, 4f
        ei
4:      ld      a, (ws_ktmp)
        scf
        ret
3:      pop     af
        jp      po, 5f
        ei
5:      or      a                       ; NC
        ret
        .endif

; ------------------------------------------------------------ the tables
; The RST table's defaults: every RST stops with its own state, and the
; breakpoint's with state 1.
rst_slots:
        .irp    n, 08, 10, 18, 20, 28, 30, 38
        .if     0x\n == BREAK_RST
        jp      break
        .else
        jp      rst\n
        .endif
        .endr

status_reply:
        .byte   0                       ; processor type: Z80
        .byte   BUFFER_SIZE
        .byte   0
        .word   WINDOW_LOW, WINDOW_HIGH
        .byte   1, 0xc7+BREAK_RST       ; one byte: RST n
        .ascii  "Quarx monitor "
        .include "name.inc"
        .byte   0
status_end:
