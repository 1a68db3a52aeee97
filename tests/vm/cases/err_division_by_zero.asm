        jump.i  #lab0                   ;jump.i  lab0
lab0:
        read.i  0                       ;read.i  a
        read.i  4                       ;read.i  b
        div.i   0,4,8                   ;div.i   a,b,$t0
        write.i 8                       ;write.i $t0
        mov.i   #0,4                    ;mov.i   0,b
        mod.i   0,4,12                  ;mod.i   a,b,$t1
        write.i 12                      ;write.i $t1
        exit                            ;exit    
; Output written before the error is kept.
; stdin: 7 2
; stdout: 3
; stderr: Runtime error: division by zero at line 8
; stderr:   in the main program
; status: 3

