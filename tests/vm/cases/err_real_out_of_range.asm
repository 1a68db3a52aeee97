        jump.i  #lab0                   ;jump.i  lab0
lab0:
        read.r  0                       ;read.r  x
        realtoint.r 0,8                 ;realtoint.r x,$t0
        write.i 8                       ;write.i $t0
        exit                            ;exit    
; stdin: 3e9
; stderr: Runtime error: real value 3000000000.0 out of integer range at line 4
; stderr:   in the main program
; status: 3

