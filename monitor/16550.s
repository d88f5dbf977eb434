; Serial driver: 16550 UART at UART_BASE (A0h unless set).  The divisor
; UART_DIVISOR divides the chip's clock by 16 times it: 1 with the usual
; 1.8432 MHz crystal gives 115200.  8 data bits, no parity, 2 stop bits;
; FIFOs on; DTR and RTS on; no interrupts.
        .include "options.inc"
        .ifndef UART_BASE
UART_BASE = 0xa0
        .endif
        .ifndef UART_DIVISOR
UART_DIVISOR = 1
        .endif
uart_data = UART_BASE                   ; RBR, THR; DLL while DLAB is set
uart_ier = UART_BASE+1                  ; DLM while DLAB is set
uart_fcr = UART_BASE+2
uart_lcr = UART_BASE+3
uart_mcr = UART_BASE+4
uart_lsr = UART_BASE+5

        .globl  ser_init, ser_tx, ser_rx, ser_poll
        .text
ser_init:
        ld      a, 0x80                 ; DLAB: the divisor latches
        out     (uart_lcr), a
        ld      a, UART_DIVISOR & 0xff
        out     (uart_data), a
        ld      a, UART_DIVISOR >> 8
        out     (uart_ier), a
        ld      a, 0x07                 ; 8 bits, 2 stop bits, no parity
        out     (uart_lcr), a
        ld      a, 0x07                 ; FIFOs on and emptied
        out     (uart_fcr), a
        ld      a, 0x03                 ; DTR, RTS
        out     (uart_mcr), a
        xor     a                       ; no interrupts
        out     (uart_ier), a
        ret

; Sends A once the transmitter can take it; every register is kept.
ser_tx: push    af
1:      in      a, (uart_lsr)
        and     0x20                    ; THRE
        jr      z, 1b
        pop     af
        out     (uart_data), a
        ret

; Waits for a byte and returns it in A.
ser_rx: in      a, (uart_lsr)
        rrca                            ; data ready
        jr      nc, ser_rx
        in      a, (uart_data)
        ret

; NZ when a byte is waiting.
ser_poll:
        in      a, (uart_lsr)
        and     0x01
        ret
