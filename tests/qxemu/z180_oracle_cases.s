; Z180 instructions over many register and flag states, run both by qxemu's
; Z180 and by an independent simulator; the records they leave must agree.
; Only instructions both implement are here (MLT BC/DE/HL, TST, IN0, OUT0);
; the others are checked against the Z180's documented behaviour.
;
; Each record is 9 bytes: the case number, then AF, BC, DE and HL after the
; instruction.  Records start at 8000h; the word at 7FFEh is where they end.
; Ports 40h-4Fh are the port model: their input bytes are set by the test,
; and what OUT0 writes there is compared too.

        .org 0
        ld sp,0xff00
        ; A data pattern at 4000h-7FFFh, for TST (HL): byte = low*7 ^ high.
        ld hl,0x4000
fill:   ld a,l
        add a,a
        add a,l
        add a,a
        add a,l
        xor h
        ld (hl),a
        inc hl
        ld a,h
        cp 0x80
        jr nz,fill

        ld iy,0x8000
        ld ix,states
next:   ld a,(ix+8)             ; the table ends with a 0 marker
        or a
        jp z,done

        ; Each case: the state into the registers, the instruction, the
        ; record with the case number.
        .macro record id
        call store
        .byte \id
        .endm

        call load
        mlt bc
        record 1
        call load
        mlt de
        record 2
        call load
        mlt hl
        record 3
        call load
        tst b
        record 10
        call load
        tst c
        record 11
        call load
        tst d
        record 12
        call load
        tst e
        record 13
        call load
        tst h
        record 14
        call load
        tst l
        record 15
        call load
        tst (hl)
        record 16
        call load
        tst a
        record 17
        call load
        tst 0x00
        record 20
        call load
        tst 0x01
        record 21
        call load
        tst 0x80
        record 22
        call load
        tst 0x0f
        record 23
        call load
        tst 0xf0
        record 24
        call load
        tst 0xff
        record 25
        call load
        tst 0x55
        record 26
        call load
        tst 0x28
        record 27
        call load
        in0 b,(0x40)
        record 30
        call load
        in0 c,(0x41)
        record 31
        call load
        in0 d,(0x42)
        record 32
        call load
        in0 e,(0x43)
        record 33
        call load
        in0 h,(0x44)
        record 34
        call load
        in0 l,(0x45)
        record 35
        call load
        in0 a,(0x46)
        record 36
        call load
        in0 a,(0x47)
        record 37
        call load
        out0 (0x48),b
        record 40
        call load
        out0 (0x49),c
        record 41
        call load
        out0 (0x4a),d
        record 42
        call load
        out0 (0x4b),e
        record 43
        call load
        out0 (0x4c),h
        record 44
        call load
        out0 (0x4d),l
        record 45
        call load
        out0 (0x4e),a
        record 46

        ld de,9
        add ix,de
        jp next

done:   ld (0x7ffe),iy
        halt

; AF, BC, DE, HL from the state at IX.
load:   ld l,(ix+0)
        ld h,(ix+1)
        push hl
        pop af
        ld c,(ix+2)
        ld b,(ix+3)
        ld e,(ix+4)
        ld d,(ix+5)
        ld l,(ix+6)
        ld h,(ix+7)
        ret

; The case number after the CALL, then AF, BC, DE, HL at IY; returns past
; the case number.
store:  ld (iy+3),c
        ld (iy+4),b
        ld (iy+5),e
        ld (iy+6),d
        ld (iy+7),l
        ld (iy+8),h
        push af
        pop hl
        ld (iy+1),l
        ld (iy+2),h
        pop hl
        ld a,(hl)
        ld (iy+0),a
        inc hl
        push hl
        ld de,9
        add iy,de
        ret

; AF, BC, DE, HL (HL inside the data pattern), then a nonzero byte.
states:
        .word 0x0000, 0x0000, 0x0000, 0x4000
        .byte 1
        .word 0xffff, 0xffff, 0xffff, 0x7fff
        .byte 1
        .word 0x00ff, 0x1234, 0x5678, 0x4abc
        .byte 1
        .word 0x8001, 0x8080, 0x0101, 0x4001
        .byte 1
        .word 0x5500, 0xaa55, 0x0f0f, 0x5555
        .byte 1
        .word 0x0f44, 0x00ff, 0xff00, 0x7f80
        .byte 1
        .word 0xf0d7, 0x1010, 0xfefe, 0x6e6e
        .byte 1
        .word 0x2829, 0x7f81, 0x0302, 0x4321
        .byte 1
        .word 0x01fe, 0x0d0b, 0x9c63, 0x5a5a
        .byte 1
        .word 0xc3c3, 0x4242, 0xe7e7, 0x7007
        .byte 1
        .word 0x7f00, 0x2000, 0x0020, 0x4444
        .byte 1
        .word 0x80ff, 0xf00f, 0x3c3c, 0x6018
        .byte 1
        .word 0, 0, 0, 0
        .byte 0
