// The inline If: only the chosen branch is evaluated; the result has the branches' common type.
Dim nEqs As Integer = 3
print(str(If(nEqs > 0, 4, 5)) + " " + str(If(nEqs > 5, 4, 5)))  // expect: 4 5
print(str(If(nEqs > 0, 1, 2.5) / 2))      // expect: 0.5
print(If(nEqs = 3, "three", "other") + If(False, "!", "."))  // expect: three.
Dim calls As Integer
Function Counted(v As Integer) As Integer
  calls = calls + 1
  Return v
End Function
Dim r As Integer = If(nEqs > 0, Counted(1), Counted(2)) + If(nEqs < 0, Counted(10), Counted(20))
print(str(r) + " " + str(calls))          // expect: 21 2
// The branch not taken may fail: it is not run.
Dim v(2) As Integer
print(str(If(nEqs < 3, v(nEqs), -1)))     // expect: -1
Dim z As Integer
print(str(If(z <> 0, 10 \ z, 0)))         // expect: 0
// Nested, and with objects: Nil and an object have the object's type.
print(str(If(nEqs > 2, If(nEqs > 4, 1, 2), 3)))  // expect: 2
Class Box
  Dim n As Integer
End Class
Dim b As New Box
b.n = 7
Dim c As Box = If(nEqs > 0, Nil, b)
print(str(c Is Nil) + " " + str(If(nEqs > 0, b, Nil).n))  // expect: True 7
// A recursive Function ending in an inline If.
Function Fact(n As Integer) As Integer
  Return If(n <= 1, 1, n * Fact(n - 1))
End Function
print(str(Fact(10)))                      // expect: 3628800
