; Serial driver: MC68B50 ACIA, control and status at ACIA_BASE, data at
; ACIA_BASE+1 (80h on the RC2014 serial module).  The chip's clock divided
; by ACIA_DIVIDE (16 or 64) gives the bit rate: 7.3728 MHz / 64 = 115200.
; Words of 8 data bits, no parity, 2 stop bits; RTS low (asserted); no
; interrupts.
        .include "options.inc"
        .ifndef ACIA_BASE
ACIA_BASE = 0x80
        .endif
        .ifndef ACIA_DIVIDE
ACIA_DIVIDE = 64
        .endif
        .if     ACIA_DIVIDE == 64
acia_clock = 0x02
        .else
acia_clock = 0x01
        .endif

        .globl  ser_init, ser_tx, ser_rx, ser_poll
        .if     HOST_STOP
        .globl  ser_run, ser_stop, ser_take
        .endif
        .text
ser_init:
        ld      a, 0x03                 ; master reset
        out     (ACIA_BASE), a
ser_stop:
        push    af
        ld      a, 0x10|acia_clock      ; 8N2, RTS low, no interrupts
        out     (ACIA_BASE), a
        pop     af
        ret

        .if     HOST_STOP
; While the program runs, the receive interrupt.
ser_run:
        ld      a, 0x90|acia_clock
        out     (ACIA_BASE), a
        ret

; A byte if one is waiting: C and the byte in A, else NC.
ser_take:
        in      a, (ACIA_BASE)
        rrca
        ret     nc
        in      a, (ACIA_BASE+1)
        scf
        ret
        .endif

; Sends A once the transmit register is empty; every register is kept.
ser_tx: push    af
1:      in      a, (ACIA_BASE)
        and     0x02                    ; TDRE
        jr      z, 1b
        pop     af
        out     (ACIA_BASE+1), a
        ret

; Waits for a byte and returns it in A.
ser_rx: in      a, (ACIA_BASE)
        rrca                            ; RDRF
        jr      nc, ser_rx
        in      a, (ACIA_BASE+1)
        ret

; NZ when a byte is waiting.
ser_poll:
        in      a, (ACIA_BASE)
        and     0x01
        ret
