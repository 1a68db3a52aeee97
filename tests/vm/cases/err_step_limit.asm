        jump.i  #lab0                   ;jump.i  lab0
lab0:
lab2:
        add.i   0,#1,4                  ;add.i   i,1,$t0
        mov.i   4,0                     ;mov.i   $t0,i
        jump.i  #lab2                   ;jump.i  lab2
        exit                            ;exit    
; An endless loop stopped after 10 steps: the jump, then three rounds of
; three; the eleventh step would be the add.
; args: --max-steps 10
; stderr: Runtime error: step limit of 10 steps exceeded at line 4
; stderr:   in the main program
; status: 3

