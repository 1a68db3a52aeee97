        jump.i  #lab0                   ;jump.i  lab0
lab0:
        mov.i   #1,4092                 ;mov.i   1,x
        read.i  4088                    ;read.i  n
        mov.i   #5,*4088                ;mov.i   5,$t0
        exit                            ;exit    
; A pointer read from input points past the 4096 bytes of memory.
; args: --memory 4096 --stack 1024
; stdin: 4093
; stderr: Runtime error: address 4093 outside memory at line 5
; stderr:   in the main program
; status: 3

