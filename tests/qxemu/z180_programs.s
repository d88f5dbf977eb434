; Z180 programs the tests of qxemu --cpu z180 run.  Loaded at 0100h; each
; test points PC at one entry and runs.  The symbol table tells the tests
; where the stops are.

        .org 0x100

; MLT and TST, ending at the breakpoint.
arith:  ld bc,0x1234
        mlt bc                  ; BC = 03A8h
        ld a,0x0f
        tst 0xf0                ; Z: no bits in common
        ld de,0x8010
        mlt de                  ; DE = 0800h
        ld hl,0x0203
        mlt hl                  ; HL = 0006h
        tst l                   ; 0Fh & 06h: not zero
arith_stop:
        rst 0x38

; An undefined opcode after a NOP.
trap:   nop
trap_at:
        .byte 0xed, 0x77
        rst 0x38

; Echoes one key through ASCI0 and stops.
echo:   ld a,0x64
        out0 (0x00),a           ; CNTLA0: receiver and transmitter on, 8N1
echo_wait:
        in0 a,(0x04)
        and 0x80                ; RDRF
        jr z,echo_wait
        in0 b,(0x08)
echo_tx:
        in0 a,(0x04)
        and 0x02                ; TDRE
        jr z,echo_tx
        out0 (0x06),b
echo_stop:
        rst 0x38

; Reads 4000h through whatever the host mapped there.
bank:   ld a,(0x4000)
bank_stop:
        rst 0x38

; SLP with nothing enabled to wake it.
sleep:  slp
sleep_next:
        rst 0x38
