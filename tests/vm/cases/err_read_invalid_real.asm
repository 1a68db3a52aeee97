        jump.i  #lab0                   ;jump.i  lab0
lab0:
        read.r  0                       ;read.r  x
        exit                            ;exit    
; stdin: 2,5
; stderr: Runtime error: invalid real number 2,5 in input at line 3
; stderr:   in the main program
; status: 3

