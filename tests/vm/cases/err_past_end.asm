        jump.i  #lab0                   ;jump.i  lab0
lab0:
        mov.i   #1,0                    ;mov.i   1,x
        write.i 0                       ;write.i x
; The program has no exit: running off its end is an error.
; stdout: 1
; stderr: Runtime error: ran past the last instruction at line 4
; stderr:   in the main program
; status: 3

