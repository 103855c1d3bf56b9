// Only a variable, a property or an element can be passed ByRef.
Sub Bump(ByRef k As Integer)
  k = k + 1
End Sub
Dim n As Integer
Bump(n)
Bump(n + 1)
// expect error 21 at line 7
