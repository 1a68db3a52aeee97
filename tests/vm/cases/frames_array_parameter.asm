        jump.i  #lab0                   ;jump.i  lab0
setall:
        enter.i #24                     ;enter.i 24
        mov.i   #1,BP-4                 ;mov.i   1,i
lab2:
        jle.i   BP-4,#3,#lab3           ;jle.i   i,3,lab3
        mov.i   #0,BP-8                 ;mov.i   0,$t0
        jump.i  #lab4                   ;jump.i  lab4
lab3:
        mov.i   #1,BP-8                 ;mov.i   1,$t0
lab4:
        je.i    BP-8,#0,#lab1           ;je.i    $t0,0,lab1
        sub.i   BP-4,#1,BP-12           ;sub.i   i,1,$t1
        mul.i   BP-12,#4,BP-12          ;mul.i   $t1,4,$t1
        add.i   BP+12,BP-12,BP-16       ;add.i   &v,$t1,$t2
        mul.i   *BP+8,BP-4,BP-20        ;mul.i   n,i,$t3
        mov.i   BP-20,*BP-16            ;mov.i   $t3,$t2
        add.i   BP-4,#1,BP-24           ;add.i   i,1,$t4
        mov.i   BP-24,BP-4              ;mov.i   $t4,i
        jump.i  #lab2                   ;jump.i  lab2
lab1:
        leave                           ;leave   
        return                          ;return  
lab0:
        push.i  #0                      ;push.i  &a
        mov.i   #7,12                   ;mov.i   7,$t5
        push.i  #12                     ;push.i  &$t5
        call.i  #setall                 ;call.i  &setall
        incsp.i #8                      ;incsp.i 8
        sub.i   #1,#1,16                ;sub.i   1,1,$t6
        mul.i   16,#4,16                ;mul.i   $t6,4,$t6
        add.i   #0,16,20                ;add.i   &a,$t6,$t7
        sub.i   #2,#1,24                ;sub.i   2,1,$t8
        mul.i   24,#4,24                ;mul.i   $t8,4,$t8
        add.i   #0,24,28                ;add.i   &a,$t8,$t9
        sub.i   #3,#1,32                ;sub.i   3,1,$t10
        mul.i   32,#4,32                ;mul.i   $t10,4,$t10
        add.i   #0,32,36                ;add.i   &a,$t10,$t11
        write.i *20                     ;write.i $t7
        write.i *28                     ;write.i $t9
        write.i *36                     ;write.i $t11
        exit                            ;exit    
; An array passed to a procedure by address, filled through the parameter:
;   var a: array [1..3] of integer;
;   procedure setall(v: array [1..3] of integer; n: integer);
;   var i: integer;
;   begin i := 1; while i <= 3 do begin v[i] := n * i; i := i + 1 end end;
;   begin setall(a, 7); write(a[1], a[2], a[3]) end.
; stdout: 7
; stdout: 14
; stdout: 21

