// ByRef and Optional parameters, and a Double argument for an Integer parameter.
Sub ToXY(r As Double, th As Double, ByRef px As Double, ByRef py As Double)
  px = r * th
  py = r + th
End Sub
Dim x As Double
Dim y As Double
ToXY(2, 3, x, y)
print(Str(x) + " " + Str(y))       // expect: 6 5
Sub Bump(ByRef k As Integer, ByVal by As Integer)
  k = k + by
  by = 0
End Sub
Dim counter As Integer = 1         // a module variable
Bump(counter, 4)
print(Str(counter))                // expect: 5
Dim list(2) As Integer
list(1) = 10
Dim at As Integer = 1
Bump(list(at), 7)                  // an array element
print(Str(list(1)))                // expect: 17
Class Box
  Value As Integer
  Sub AddTo(ByRef total As Integer)
    total = total + Value
  End Sub
  Sub Grow()
    Bump(Value, 100)               // a property of me
  End Sub
End Class
Dim bx As New Box
bx.Value = 3
Bump(bx.Value, 2)                  // a property of an object
print(Str(bx.Value))               // expect: 5
bx.Grow
print(Str(bx.Value))               // expect: 105
Dim total As Integer = 1
bx.AddTo(total)
print(Str(total))                  // expect: 106
Function Swap(ByRef a As String, ByRef b As String) As Integer
  Dim t As String = a
  a = b
  b = t
  Return Len(a)
End Function
Sub Run()
  Dim p As String = "left"
  Dim q As String = "right"
  Dim n As Integer = Swap(p, q)    // locals of a method
  print(p + " " + q + " " + Str(n))
End Sub
Run                                // expect: right left 5
Dim b8 As Int8 = 120
Sub BumpByte(ByRef v As Int8)
  v = v + 10
End Sub
BumpByte(b8)
print(Str(b8))                     // expect: -126
// Optional parameters, written either way; omitted trailing arguments take their defaults.
Function Damped(t As Double, Optional k As Integer = 2, scale As Double = 0.5) As Double
  Return t * k * scale
End Function
print(Str(Damped(3)))              // expect: 3
print(Str(Damped(3, 4)))           // expect: 6
print(Str(Damped(3, 4, 1)))        // expect: 12
Const kDefault = 7
Function Pick(Optional n As Integer = kDefault, Optional s As String) As String
  Return Str(n) + "[" + s + "]"
End Function
print(Pick)                        // expect: 7[]
print(Pick(1, "a"))                // expect: 1[a]
// The overload choice counts the optional parameters.
Function Kind(a As Integer, b As Integer) As String
  Return "two"
End Function
Function Kind(a As String, Optional b As Integer = 1) As String
  Return "text " + Str(b)
End Function
print(Kind(1, 2) + " " + Kind("x"))  // expect: two text 1
// A Double argument for an Integer parameter converts as an assignment does, only where no
// overload takes it as it is.
Function Cheb(k As Integer, x As Double) As Double
  Return k * x
End Function
Dim points As Integer = 7
print(Str(Cheb(points / 2, 1.5)))  // expect: 4.5
Function Which(k As Integer) As String
  Return "Integer " + Str(k)
End Function
Function Which(d As Double) As String
  Return "Double " + Str(d)
End Function
print(Which(2.9) + ", " + Which(2))  // expect: Double 2.9, Integer 2
Function Only(k As Integer) As Integer
  Return k
End Function
print(Str(Only(-2.9)))             // expect: -2
Function Widen(d As Double) As String
  Return "Double"
End Function
Function Widen(c As Int8) As String
  Return "Int8"
End Function
print(Widen(1))                    // Integer to Double beats narrowing to Int8
                                   // expect: Double
Function Pair(a As Integer, b As Integer) As String
  Return "ints"
End Function
Function Pair(a As Double, b As Double) As String
  Return "doubles"
End Function
print(Pair(1.5, 2) + " " + Pair(1, 2))  // expect: doubles ints
