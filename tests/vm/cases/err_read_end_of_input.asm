        jump.i  #lab0                   ;jump.i  lab0
lab0:
        read.r  0                       ;read.r  x
        read.r  8                       ;read.r  y
        exit                            ;exit    
; stdin: 1.5
; stderr: Runtime error: read past the end of input at line 4
; stderr:   in the main program
; status: 3

