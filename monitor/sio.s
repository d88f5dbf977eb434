; Serial driver: Z80 SIO/2 channel A, in the RC2014 order of ports: channel
; A's control at SIO_BASE, its data at SIO_BASE+1 (channel B's at +2 and
; +3).  The chip's clock divided by 64 gives the bit rate (7.3728 MHz on
; the RC2014: 115200).  8 data bits, no parity, 2 stop bits; DTR and RTS on;
; no interrupts.
        .include "options.inc"
        .ifndef SIO_BASE
SIO_BASE = 0x80
        .endif
sio_ctrl = SIO_BASE
sio_data = SIO_BASE+1

        .globl  ser_init, ser_tx, ser_rx, ser_poll
        .if     HOST_STOP
        .globl  ser_run, ser_stop, ser_take
        .endif
        .text
ser_init:
        ld      hl, sio_setup
        ld      b, sio_setup_end-sio_setup
        ld      c, sio_ctrl
        otir
        ret
sio_setup:
        .byte   0x18                    ; WR0: channel reset
        .byte   4, 0xcc                 ; WR4: x64 clock, 2 stop bits, no parity
        .byte   3, 0xc1                 ; WR3: 8 bits, receiver on
        .byte   5, 0xea                 ; WR5: DTR, 8 bits, transmitter on, RTS
        .byte   1, 0x00                 ; WR1: no interrupts
sio_setup_end:

        .if     HOST_STOP
; While the program runs, an interrupt on every received character.
ser_run:
        ld      a, 1
        out     (sio_ctrl), a
        ld      a, 0x18
        out     (sio_ctrl), a
        ret

; The interrupt off again; every register is kept.
ser_stop:
        push    af
        ld      a, 1
        out     (sio_ctrl), a
        xor     a
        out     (sio_ctrl), a
        pop     af
        ret

; A byte if one is waiting: C and the byte in A, else NC.
ser_take:
        in      a, (sio_ctrl)
        rrca
        ret     nc
        in      a, (sio_data)
        scf
        ret
        .endif

; Sends A once the transmit buffer is empty; every register is kept.
ser_tx: push    af
1:      in      a, (sio_ctrl)           ; RR0
        and     0x04                    ; transmit buffer empty
        jr      z, 1b
        pop     af
        out     (sio_data), a
        ret

; Waits for a byte and returns it in A.
ser_rx: in      a, (sio_ctrl)
        rrca                            ; receive character available
        jr      nc, ser_rx
        in      a, (sio_data)
        ret

; NZ when a byte is waiting.
ser_poll:
        in      a, (sio_ctrl)
        and     0x01
        ret
