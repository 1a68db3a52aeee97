        jump.i  #lab0                   ;jump.i  lab0
lab0:
        call.i  #write                  ;call.i  &write
        exit                            ;exit    
; "write" without arguments compiles to a call of a subprogram that does
; not exist in the assembly.
; stderr: Runtime error: undefined label write at line 3
; status: 3

