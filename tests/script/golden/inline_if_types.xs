// The inline If needs a common type for its two values: a number and a String have none.
Dim n As Integer = 2
Dim d As Double = If(n > 1, 1, 0.5)
Dim s As String = If(n > 1, "many", 1)   // expect error 2 at line 4
