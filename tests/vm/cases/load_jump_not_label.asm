        jump.i  #lab0                   ;jump.i  lab0
lab0:
        jl.i    0,4,8                   ;jl.i    i,k,x
        exit                            ;exit    
; stderr: Runtime error: target 8 of jl.i is not a label at line 3
; status: 3

