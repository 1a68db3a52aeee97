        jump.i  #lab0                   ;jump.i  lab0
lab0:
        read.i  #5                      ;read.i  5
        exit                            ;exit    
; stderr: Runtime error: immediate #5 used as a destination at line 3
; status: 3

