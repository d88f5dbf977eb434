; Serial driver: the Z180's ASCI0, with the internal I/O at C0h (where the
; monitor's start moves it, as on SC126-style boards).  The CPU clock runs
; at the crystal's rate (CCR), 18.432 MHz on the SC126, which the ASCI
; divides by 160 for 115200 baud.  8 data bits, no parity, 2 stop bits;
; DCD0 and CTS0 ignored; no interrupts.
        .include "options.inc"
asci_io = 0xc0
cntla0 = asci_io+0x00
cntlb0 = asci_io+0x02
stat0 = asci_io+0x04
tdr0 = asci_io+0x06
rdr0 = asci_io+0x08
asext0 = asci_io+0x12
ccr = asci_io+0x1f
asci_on = 0x65                          ; RE, TE, RTS0 on, 8 bits, 2 stop bits; EFR 0

        .globl  ser_init, ser_tx, ser_rx, ser_poll
        .text
ser_init:
        ld      a, 0x80                 ; the clock at the crystal's rate
        out0    (ccr), a
        ld      a, asci_on
        out0    (cntla0), a
        xor     a                       ; prescale 10, divide 16, no further division
        out0    (cntlb0), a
        ld      a, 0x60
        out0    (asext0), a
        xor     a
        out0    (stat0), a
        ret

; Sends A once the transmit data register is empty; every register is kept.
ser_tx: push    af
1:      in0     a, (stat0)
        and     0x02                    ; TDRE
        jr      z, 1b
        pop     af
        out0    (tdr0), a
        ret

; Waits for a byte and returns it in A.
ser_rx: call    ser_poll
        jr      z, ser_rx
        in0     a, (rdr0)
        ret

; NZ when a byte is waiting.  An overrun is cleared on the way (writing
; CNTLA0 with EFR 0), so its flag does not stay set.
ser_poll:
        in0     a, (stat0)
        bit     6, a                    ; OVRN
        jr      z, 1f
        ld      a, asci_on
        out0    (cntla0), a
        in0     a, (stat0)
1:      and     0x80                    ; RDRF
        ret
