        jump.i  #lab0                   ;jump.i  lab0
lab0:
        read.i  0                       ;read.i  n
        write.i 0                       ;write.i n
        read.i  0                       ;read.i  n
        exit                            ;exit    
; stdin: 12 twelve
; stdout: 12
; stderr: Runtime error: invalid integer twelve in input at line 5
; stderr:   in the main program
; status: 3

