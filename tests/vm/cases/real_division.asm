        jump.i  #lab0                   ;jump.i  lab0
lab0:
        read.r  0                       ;read.r  x
        div.r   #1,0,8                  ;div.r   1,x,$t0
        write.r 8                       ;write.r $t0
        exit                            ;exit    
; run: by_zero
; stdin: 0.0
; stderr: Runtime error: division by zero at line 4
; stderr:   in the main program
; status: 3
; run: traced
; The trace ends with the instruction that failed, before the error line.
; args: --trace
; stdin: 0
; stderr: line 1: jump.i #lab0  ;jump.i lab0
; stderr: line 3: read.r 0  ;read.r x  | [0]=0.0
; stderr: line 4: div.r #1,0,8  ;div.r 1,x,$t0
; stderr: Runtime error: division by zero at line 4
; stderr:   in the main program
; status: 3
