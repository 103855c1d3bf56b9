// Only the trailing optional parameters may be left out.
Function F(a As Integer, Optional b As Integer = 1, c As Integer) As Integer
  Return a + b + c
End Function
Dim x As Integer = F(1, 2)
// expect error 8 at line 5
