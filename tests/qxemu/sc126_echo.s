; A ROM for the sc126 board: moves the internal I/O to C0h as the board's
; ROM does, maps RAM (physical 80000h up) at 8000h, and echoes every byte
; ASCI0 receives from its receive interrupt, keeping each from 8000h up.
; The CPU sleeps in between.
        .org 0
        di
        ld a,0xc0
        out0 (0x3f),a           ; ICR: internal I/O at C0h
        ld a,0x78
        out0 (0xf8),a           ; CBR: common area 1 at physical 80000h
        ld a,0x88
        out0 (0xfa),a           ; CBAR: common area 1 from 8000h, no bank area
        ld sp,0x0000
        ld a,0x5a
        ld (0x0100),a           ; flash: the write changes nothing
        ld hl,0x8000
        xor a                   ; the vectors at 0080h: I = 00h,
        ld i,a
        ld a,0x80               ; IL = 80h
        out0 (0xf3),a
        ld a,0x64
        out0 (0xc0),a           ; CNTLA0: receiver and transmitter on, 8N1
        ld a,0x08
        out0 (0xc4),a           ; STAT0: receive interrupt on
        ei
idle:   slp
        jr idle

rx:     push af
        in0 a,(0xc8)            ; RDR0
        ld (hl),a
        inc hl
        push af
tx:     in0 a,(0xc4)            ; STAT0
        and 0x02                ; TDRE
        jr z,tx
        pop af
        out0 (0xc6),a           ; TDR0
        pop af
        ei
        reti

; The internal interrupts' vectors: ASCI0 is the eighth.
        .org 0x80
vectors:
        .word 0, 0, 0, 0, 0, 0, 0, rx
