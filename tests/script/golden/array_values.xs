// Array(...): a new array of the values, its element type from them.
Dim coef() As Integer = Array(2, -3, 0, 1, -7)
print(str(Ubound(coef)) + " " + str(coef(0) + coef(4)))  // expect: 4 -5
// Horner's rule on the coefficients, highest first.
Function Horner(c() As Integer, x As Double) As Double
  Dim y As Double
  For i As Integer = 0 To Ubound(c)
    y = y * x + c(i)
  Next
  Return y
End Function
print(str(Horner(coef, 2)))                // expect: 3
Dim w() As Double = Array(0.5, 1, 2)       // an Integer among Doubles is a Double
print(str(w(0) + w(1) + w(2)))             // expect: 3.5
Dim names() As String = Array("x", "y")
names.Append("z")
print(Join(names, ","))                    // expect: x,y,z
// Each call makes a new array.
Dim a() As Integer = Array(1)
Dim b() As Integer = Array(1)
a(0) = 9
print(str(b(0)) + " " + str(Ubound(Array(True, False))))  // expect: 1 1
Class P
  Dim v As Integer
End Class
Dim p As New P
Dim ps() As P = Array(p, Nil, p)
ps(0).v = 4
print(str(ps(2).v) + " " + str(ps(1) Is Nil))  // expect: 4 True
print(str(coef(5)))                         // expect runtime error: OutOfBoundsException
