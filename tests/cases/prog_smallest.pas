{ the smallest program: an empty main body and no declarations }
program p(input, output); begin end.
