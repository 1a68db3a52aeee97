        jump.i  #lab0                   ;jump.i  lab0
f:
        enter.i #4                      ;enter.i 4
        div.i   #100,*BP+12,BP-4        ;div.i   100,k,$t0
        mov.i   BP-4,*BP+8              ;mov.i   $t0,f
        leave                           ;leave   
        return                          ;return  
lab0:
        mov.i   #0,0                    ;mov.i   0,r
        push.i  #0                      ;push.i  &r
        push.i  #4                      ;push.i  &$t1
        call.i  #f                      ;call.i  &f
        incsp.i #8                      ;incsp.i 8
        mov.i   4,0                     ;mov.i   $t1,r
        exit                            ;exit    
; Division by zero in a function called from the main program.
; stderr: Runtime error: division by zero at line 4
; stderr:   in f, called at line 12
; stderr:   in the main program
; status: 3
