        jump.i  #lab0                   ;jump.i  lab0
lab0:
        mov.i   #1,0                    ;mov.i   1,x
        halt                            ;halt    
        exit                            ;exit    
; Loading fails before anything runs.
; stderr: Runtime error: unknown instruction halt at line 4
; status: 3

