        jump.i  #lab0                   ;jump.i  lab0
fact:
        enter.i #16                     ;enter.i 16
        jle.i   *BP+12,#1,#lab1         ;jle.i   k,1,lab1
        mov.i   #0,BP-4                 ;mov.i   0,$t0
        jump.i  #lab2                   ;jump.i  lab2
lab1:
        mov.i   #1,BP-4                 ;mov.i   1,$t0
lab2:
        je.i    BP-4,#0,#lab3           ;je.i    $t0,0,lab3
        mov.i   #1,*BP+8                ;mov.i   1,fact
        jump.i  #lab4                   ;jump.i  lab4
lab3:
        sub.i   *BP+12,#1,BP-8          ;sub.i   k,1,$t1
        push.i  #BP-8                   ;push.i  &$t1
        push.i  #BP-12                  ;push.i  &$t2
        call.i  #fact                   ;call.i  &fact
        incsp.i #8                      ;incsp.i 8
        mul.i   *BP+12,BP-12,BP-16      ;mul.i   k,$t2,$t3
        mov.i   BP-16,*BP+8             ;mov.i   $t3,fact
lab4:
        leave                           ;leave   
        return                          ;return  
lab0:
        read.i  0                       ;read.i  n
        push.i  #0                      ;push.i  &n
        push.i  #4                      ;push.i  &$t4
        call.i  #fact                   ;call.i  &fact
        incsp.i #8                      ;incsp.i 8
        write.i 4                       ;write.i $t4
        exit                            ;exit    
; Recursive factorial as the compiler writes it:
;   function fact(k: integer): integer;
;   begin if k <= 1 then fact := 1 else fact := k * fact(k - 1) end;
;   ... read(n); write(fact(n))
; run: of_10
; stdin: 10
; stdout: 3628800
; run: wraps_at_13
; 13! does not fit in 32 bits: it wraps modulo 2^32.
; stdin: 13
; stdout: 1932053504
; run: stack_overflow
; Every level of the recursion takes 32 bytes of stack (two arguments, the
; return address, the saved BP and a 16-byte frame); 256 bytes hold 8 levels,
; and the ninth fails at its first push.
; args: --stack 256
; stdin: 1000
; stderr: Runtime error: stack overflow at line 15
; stderr:   in fact, called at line 17
; stderr:   in fact, called at line 17
; stderr:   in fact, called at line 17
; stderr:   in fact, called at line 17
; stderr:   in fact, called at line 17
; stderr:   in fact, called at line 17
; stderr:   in fact, called at line 17
; stderr:   in fact, called at line 28
; stderr:   in the main program
; status: 3
