// Two overloads that take the arguments only by narrowing: the call stays incompatible.
Sub F(a As Integer, b As Double)
End Sub
Sub F(a As Double, b As Integer)
End Sub
F(1.5, 2.5)
// expect error 9 at line 6
