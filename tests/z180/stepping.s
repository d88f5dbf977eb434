; A Z180 program the debugger steps through with Step and Next, on qxemu
; --cpu z180 and on the sz80 simulator, whose registers it must match.
        .org 0
start:  ld sp,0xff00
        ld bc,0x1234
        mlt bc                  ; BC = 03A8h
        ld a,0x0f
        tst 0xf0                ; Z
        ld hl,0x0a0b
        mlt hl                  ; HL = 006Eh
        call square             ; Next runs it whole
        tst l
        tst b
        ld de,0x8001
        mlt de                  ; DE = 0080h
        ld a,0x80
        tst e                   ; S
        halt

square: ld de,0x0c0c
        mlt de                  ; DE = 0090h
        tst d
        ret

; An undefined opcode, which the Z180 traps.
        .org 0x80
trap:   nop
        .byte 0xed, 0x77
        halt
