// A ByRef argument must be of the parameter's own type.
Sub Bump(ByRef k As Double)
End Sub
Dim n As Integer
Bump(n)
// expect error 9 at line 5
