// Arrays: empty declarations, ReDim keeping elements, Ubound, Append, Remove, Insert.
Dim v(-1) As Integer
print(str(Ubound(v)))                 // expect: -1
ReDim v(2)
v(0) = 5
v(2) = 7
ReDim v(4)
print(str(v(0) + v(2) + v(4)))        // expect: 12
v.Append(9)
print(str(v.Ubound))                  // expect: 5
v.Remove(0)
print(str(v(0)) + " " + str(v(4)))    // expect: 0 9
v.Insert(0, 3)
print(str(v(0)) + " " + str(Ubound(v)))  // expect: 3 5
Dim s() As String
s.Append("a")
s.Append("b")
print(s(0) + s(1))                    // expect: ab
Function Sum(items() As Integer) As Integer
  Dim total As Integer
  For i As Integer = 0 To Ubound(items)
    total = total + items(i)
  Next
  Return total
End Function
print(str(Sum(v)))                    // expect: 19
Dim w() As Integer = v
w(0) = 100
print(str(v(0)))                      // expect: 100
