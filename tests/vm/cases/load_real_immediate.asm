        jump.i  #lab0                   ;jump.i  lab0
lab0:
        mov.i   #2.5,0                  ;mov.i   2.5,i
        exit                            ;exit    
; stderr: Runtime error: real immediate #2.5 in an integer instruction at line 3
; status: 3

