        jump.i  #lab0                   ;jump.i  lab0
lab0:
        call.i  #8                      ;call.i  &x
        exit                            ;exit    
; A procedure statement naming a variable calls its address.
; stderr: Runtime error: target #8 of call.i is not a label at line 3
; status: 3

