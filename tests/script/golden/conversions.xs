// Operator_Convert both ways: from a number (no Constructor runs), and to another type.
Class Meters
  Private mValue As Double
  Sub Constructor(v As Double)
    print("constructor")
    mValue = v
  End Sub
  Sub Operator_Convert(v As Double)
    print("from number")
    mValue = v
  End Sub
  Function Operator_Convert() As Double
    Return mValue
  End Function
  Function Operator_Convert() As String
    Return str(mValue) + " m"
  End Function
End Class
Function Twice(d As Double) As Double
  Return 2 * d
End Function
Function Describe(m As Meters) As String
  Return m
End Function
Dim m As Meters = 3                // expect: from number
Dim d As Double = m
print(str(d))                      // expect: 3
print(str(Twice(m)))               // expect: 6
print(Describe(4))                 // expect: from number
                                   // expect: 4 m
Dim n As New Meters(1.5)           // expect: constructor
Dim s As String = n
print(s)                           // expect: 1.5 m
