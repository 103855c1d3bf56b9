// For Each over a Nil array.
Function Nothing() As Double()
End Function
Dim n As Integer
For Each d As Double In roots()
  n = n + 1
Next
print(str(n))                           // expect: 2
For Each d As Double In Nothing()       // expect runtime error: NilObjectException
Next
Function roots() As Double()
  Dim r(1) As Double
  Return r
End Function
