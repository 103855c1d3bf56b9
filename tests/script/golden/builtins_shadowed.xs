// A function of the script wins over a built-in of the same name whenever it takes the arguments,
// conversions included (a Double for an Integer parameter too); the built-in serves only the calls
// it cannot take.
Function Sqrt(x As String) As String
  Return "script " + x
End Function
Function Abs(x As Double) As Double
  Return 100
End Function
print(Sqrt("x"))                  // expect: script x
print(str(Sqrt(16)))              // expect: 4
print(str(Abs(-3)))               // expect: 100
Class Shape
  Function Max(a As Integer, b As Integer) As Integer
    Return -1
  End Function
  Function Biggest() As String
    Return str(Max(1, 2)) + " " + str(Max(1.5, 2))
  End Function
End Class
Dim s As New Shape
print(s.Biggest())                // expect: -1 -1
Function Floor(k As Integer) As Integer
  Return k * 10
End Function
print(str(Floor(2.5)))            // expect: 20
print(str(Ceiling(2.5)))          // expect: 3
