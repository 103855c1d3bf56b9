// Lexical forms: comments of three kinds, line continuation, quotes in strings, case.
Rem a whole-line remark
' another one
Dim total As Integer = 1 + _
  2 + _   // a comment after the continuation
  3
PRINT(STR(TOTAL))                   // expect: 6
print("say ""hi""")           // expect: say "hi"
print("it's // not a comment")    // expect: it's // not a comment
Dim d As Double = .5 + 1. + 2e1 + 1.5E-1
print(str(d))                       // expect: 21.65
dim MixedCase as integer = 3
print(str(mixedcase * MIXEDCASE))   // expect: 9
