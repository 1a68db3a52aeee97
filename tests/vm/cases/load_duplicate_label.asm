        jump.i  #lab0                   ;jump.i  lab0
p:
        enter.i #0                      ;enter.i 0
        leave                           ;leave   
        return                          ;return  
p:
        enter.i #0                      ;enter.i 0
        leave                           ;leave   
        return                          ;return  
lab0:
        exit                            ;exit    
; A subprogram declared twice gives its label twice.
; stderr: Runtime error: duplicate label p at line 6
; status: 3

