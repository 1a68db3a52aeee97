        jump.i  #lab0                   ;jump.i  lab0
spin:
        enter.i #8                      ;enter.i 8
lab2:
        jl.i    0,#10,#lab3             ;jl.i    i,10,lab3
        mov.i   #0,BP-4                 ;mov.i   0,$t0
        jump.i  #lab4                   ;jump.i  lab4
lab3:
        mov.i   #1,BP-4                 ;mov.i   1,$t0
lab4:
        je.i    BP-4,#0,#lab1           ;je.i    $t0,0,lab1
        sub.i   0,#1,BP-8               ;sub.i   i,1,$t1
        mov.i   BP-8,0                  ;mov.i   $t1,i
        jump.i  #lab2                   ;jump.i  lab2
lab1:
        leave                           ;leave   
        return                          ;return  
lab0:
        mov.i   #0,0                    ;mov.i   0,i
        call.i  #spin                   ;call.i  &spin
        exit                            ;exit    
; An endless loop in a procedure: the jump, move and call of the main
; program, the enter, then rounds of six (jl, mov, je, sub, mov, jump).  After
; 20 steps (4 + 6 + 6 + 4) the 21st would be the mov of the third round.
; args: --max-steps 20
; stderr: Runtime error: step limit of 20 steps exceeded at line 13
; stderr:   in spin, called at line 20
; stderr:   in the main program
; status: 3
