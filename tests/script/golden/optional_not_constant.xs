// A parameter's default is a constant.
Dim base As Integer = 3
Function F(Optional k As Integer = base) As Integer
  Return k
End Function
// expect error 88 at line 3
