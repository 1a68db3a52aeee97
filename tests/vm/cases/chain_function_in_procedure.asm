        jump.i  #lab0                   ;jump.i  lab0
f:
        enter.i #4                      ;enter.i 4
        div.i   #100,*BP+12,BP-4        ;div.i   100,k,$t0
        mov.i   BP-4,*BP+8              ;mov.i   $t0,f
        leave                           ;leave   
        return                          ;return  
p:
        enter.i #8                      ;enter.i 8
        sub.i   *BP+8,*BP+8,BP-4        ;sub.i   n,n,$t1
        push.i  #BP-4                   ;push.i  &$t1
        push.i  #BP-8                   ;push.i  &$t2
        call.i  #f                      ;call.i  &f
        incsp.i #8                      ;incsp.i 8
        mov.i   BP-8,0                  ;mov.i   $t2,r
        leave                           ;leave   
        return                          ;return  
lab0:
        mov.i   #1,0                    ;mov.i   1,r
        push.i  #0                      ;push.i  &r
        call.i  #p                      ;call.i  &p
        incsp.i #4                      ;incsp.i 4
        write.i 0                       ;write.i r
        exit                            ;exit    
; Division by zero in function f, called from procedure p, called from the
; main program.  The assembly does not say which label is a function, so the
; chain names each by its label alone, with the line of its call.
; stderr: Runtime error: division by zero at line 4
; stderr:   in f, called at line 13
; stderr:   in p, called at line 21
; stderr:   in the main program
; status: 3
