// The dialect's newer features used together.
Class Term
  Dim c As Double
  Function Value(x As Double) As Double
    Return c
  End Function
End Class
Class Power
  Inherits Term
  Dim k As Int64
  Function Value(x As Double) As Double
    Return c * Pow(x, k)
  End Function
End Class
Function MakePower(c As Double, Optional k As Int64 = 2) As Term
  Dim p As New Power
  p.c = c
  p.k = k
  Return p
End Function
Sub Accumulate(t As Term, x As Double, ByRef total As Double, ByRef count As Integer)
  Static calls As Integer
  calls = calls + 1
  total = total + t.Value(x)
  count = calls
End Sub
Dim terms(2) As Term
terms(0) = New Term
terms(0).c = 1
terms(1) = MakePower(2)
terms(2) = MakePower(3, 3)
Dim total As Double
Dim n As Integer
For Each t As Term In terms
  Accumulate(t, 2.0, total, n)
Next
print(str(total) + " " + str(n))                 // expect: 33 3
Dim grid(1, 2) As Int64
Dim billion As Int64 = 1000000000
For i As Integer = 0 To 1
  For j As Integer = 0 To 2
    grid(i, j) = (i + 1) * billion * (j + 1)   // Integer * Integer would wrap in 32 bits
  Next
Next
print(str(grid(1, 2)))                           // expect: 6000000000
print(str(Ubound(grid, 2)) + " " + If(terms(2) IsA Power, "power", "term"))   // expect: 2 power
Dim parts() As String = Split("3,1,2", ",")
Dim best As Integer = 0
For Each p As String In parts
  best = Max(best, CDbl(p))
Next
print(str(best) + " " + Join(parts, "-"))        // expect: 3 3-1-2
Try
  Dim v() As Integer = Array(1, 2)
  print(str(v(5)))
Catch e As OutOfBoundsException
  print("caught " + Uppercase(Left("bounds", 3)))  // expect: caught BOU
Finally
  print("finally")                                // expect: finally
End Try
Function Risky(d As Int64) As Int64
  Return 10 \ d
End Function
Try
  Dim r As Int64 = Risky(0)
Catch e As RuntimeException
  print("runtime: " + str(e IsA ScriptDivideByZeroException))  // expect: runtime: True
End Try
