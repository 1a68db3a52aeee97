        jump.i  #lab0                   ;jump.i  lab0
double:
        enter.i #4                      ;enter.i 4
        add.i   *BP+12,*BP+12,BP-4      ;add.i   k,k,$t0
        mov.i   BP-4,*BP+8              ;mov.i   $t0,double
        leave                           ;leave   
        return                          ;return  
lab0:
        mov.i   #21,0                   ;mov.i   21,n
        push.i  #0                      ;push.i  &n
        push.i  #4                      ;push.i  &$t1
        call.i  #double                 ;call.i  &double
        incsp.i #8                      ;incsp.i 8
        write.i 4                       ;write.i $t1
        exit                            ;exit    
; --trace: each executed instruction with its line, its text and the
; readable comment of its line, then what it wrote: memory cells as
; [address]=value, registers, jumps, output.
; args: --trace --memory 1024 --stack 256
; stdout: 42
; stderr: line 1: jump.i #lab0  ;jump.i lab0
; stderr: line 9: mov.i #21,0  ;mov.i 21,n  | [0]=21
; stderr: line 10: push.i #0  ;push.i &n  | [1020]=0
; stderr: line 11: push.i #4  ;push.i &$t1  | [1016]=4
; stderr: line 12: call.i #double  ;call.i &double  | [1012]=10
; stderr: line 3: enter.i #4  ;enter.i 4  | [1008]=1024  BP=1008  SP=1004
; stderr: line 4: add.i *BP+12,*BP+12,BP-4  ;add.i k,k,$t0  | [1004]=42
; stderr: line 5: mov.i BP-4,*BP+8  ;mov.i $t0,double  | [4]=42
; stderr: line 6: leave  ;leave  | SP=1012  BP=1024
; stderr: line 7: return  ;return  | SP=1016
; stderr: line 13: incsp.i #8  ;incsp.i 8  | SP=1024
; stderr: line 14: write.i 4  ;write.i $t1  | output 42
; stderr: line 15: exit  ;exit
