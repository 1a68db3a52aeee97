        jump.i  #lab0                   ;jump.i  lab0
p:
        enter.i #0                      ;enter.i 0
        mov.i   #99,BP+4                ;mov.i   99,ret
        leave                           ;leave   
        return                          ;return  
lab0:
        call.i  #p                      ;call.i  &p
        exit                            ;exit    
; A procedure that overwrote its own return address.
; stderr: Runtime error: return address 99 is not an instruction at line 6
; stderr:   in p, called at line 8
; stderr:   in the main program
; status: 3

