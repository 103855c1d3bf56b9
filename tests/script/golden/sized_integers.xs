// The sized integer types and Single: promotion in expressions, wrapping on assignment, Double
// truncated toward zero, Int64 arithmetic in 64 bits, Single rounded to float.
Dim fact As Int64 = 1
For i As Integer = 1 To 20
  fact = fact * i
Next
print(Str(fact))                   // expect: 2432902008176640000
fact = fact * 21                   // wraps in 64 bits
print(Str(fact))                   // expect: -4249290049419214848
Dim big As Int64 = 2147483647
big = big + 1
print(Str(big))                    // expect: 2147483648
Dim n As Integer = big             // narrowed: wraps like an Integer
print(Str(n))                      // expect: -2147483648
Dim b As Int8 = 127
b = b + 1
print(Str(b))                      // expect: -128
Dim u As UInt8 = 300
print(Str(u))                      // expect: 44
Dim w As UInt16 = -1
print(Str(w))                      // expect: 65535
Dim h As Int16 = 40000
print(Str(h))                      // expect: -25536
Dim u32 As UInt32 = -1
print(Str(u32))                    // expect: 4294967295
print(Str(u32 + 1))                // expect: 4294967296
Dim i32 As Int32 = 7.9             // Int32 is Integer; a Double truncates toward zero
print(Str(i32))                    // expect: 7
Dim neg As Int8 = -7.9
print(Str(neg))                    // expect: -7
Dim s As Single = 0.1
print(Str(s = 0.1))                // expect: False
Dim d As Double = (s - 0.1) * 1e9  // the float nearest 0.1 is 0.100000001490116...
print(Str(d))                      // expect: 1.490116
print(Str(fact \ 1000000000000))   // expect: -4249290
print(Str(big Mod 1000))           // expect: 648
print(Str(big / 4096))             // expect: 524288
print(Str(-big))                   // expect: -2147483648
print(Str(big > 2147483647))       // expect: True
print(Str(big + 0.5 - big))        // expect: 0.5
Dim arr(2) As Int64
arr(0) = 5000000000
arr(1) = arr(0) * 2
print(Str(arr(1)))                 // expect: 10000000000
Dim bytes(1) As UInt8
bytes(0) = 255
bytes(1) = bytes(0) + 1
print(Str(bytes(0)) + " " + Str(bytes(1)))  // expect: 255 0
Class Counter
  Count As Int64 = 9000000000
  Small As Int8
End Class
Dim c As New Counter
c.Count = c.Count + 1
c.Small = 200
print(Str(c.Count) + " " + Str(c.Small))     // expect: 9000000001 -56
Function Twice(x As Int64) As Int64
  Return x * 2
End Function
print(Str(Twice(3000000000)))      // expect: 6000000000
print(Str(Twice(5)))               // an Integer widens
                                   // expect: 10
Const kBig As Int64 = 4000000000
print(Str(kBig + kBig))            // expect: 8000000000
Class Meters
  V As Double
  Sub Operator_Convert(d As Double)
    V = d
  End Sub
End Class
Dim m As Meters = arr(0)           // an Int64 reaches Operator_Convert(Double)
print(Str(m.V))                    // expect: 5e+9
Dim sel As Int64 = 6000000000
Select Case sel
Case 1 To 5000000000
  print("low")
Case Is > 5000000000
  print("high")                    // expect: high
End Select
