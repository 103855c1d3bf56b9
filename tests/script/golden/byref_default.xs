// A ByRef parameter cannot have a default value.
Sub Bump(ByRef k As Integer = 2)
End Sub
// expect error 76 at line 2
