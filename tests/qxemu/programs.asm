; Small programs the qxemu tests run on the board.  Loaded at 0x100; each test
; points PC at one entry and RUNs.  The labels file tells the tests where the
; stops are.

console:        equ 0x10        ; data port
status:         equ 0x11        ; bit 0: a key is waiting

        org 0x100

; Prints "HI" and stops at the breakpoint instruction.
hi:     ld a,'H'
        out (console),a
        ld a,'I'
        out (console),a
hi_stop:
        rst 0x38

; Waits for a key, echoes it, stops.
echo:   in a,(status)
        and 1
        jr z,echo
        in a,(console)
        out (console),a
echo_stop:
        rst 0x38

; Stops on HALT with A = 5.
halted: ld a,5
        halt
halt_next:
        rst 0x38

; The same with a prefixed HALT, which the CPU runs as HALT.
dd_halt:
        ld a,6
        db 0xDD, 0x76
dd_halt_next:
        rst 0x38

; Runs until stopped from outside.
spin:   jr spin

; Stops at a three-byte breakpoint: a call to the stop vector.
call_bp:
        ld a,7
call_stop:
        call 0x0038

; Writes a byte into the banked window at 0x8000 with the page PG selects.
bank:   ld a,0x5A
        ld (0x8000),a
bank_stop:
        rst 0x38
