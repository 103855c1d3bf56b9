// Arrays of several dimensions: Dim with bounds, elements read and written, Ubound per
// dimension, ReDim keeping the elements inside both shapes, parameters, sharing, objects.
Dim a(2, 3) As Double
For i As Integer = 0 To Ubound(a, 1)
  For j As Integer = 0 To Ubound(a, 2)
    a(i, j) = i * 10 + j + 0.5
  Next
Next
print(str(a(2, 3)) + " " + str(a(1, 0)))           // expect: 23.5 10.5
print(str(Ubound(a)) + " " + str(Ubound(a, 2)) + " " + str(a.Ubound(2)))  // expect: 2 3 3
a(1, 2) += 100
print(str(a(1, 2)))                                // expect: 112.5
// Solving a 3 x 3 system by Gaussian elimination on a matrix and a right-hand side.
Function Solve(m(, ) As Double, b() As Double) As Double()
  Dim n As Integer = Ubound(m, 1)
  For k As Integer = 0 To n - 1
    For r As Integer = k + 1 To n
      Dim q As Double = m(r, k) / m(k, k)
      For c As Integer = k To n
        m(r, c) = m(r, c) - q * m(k, c)
      Next
      b(r) = b(r) - q * b(k)
    Next
  Next
  Dim x(n) As Double
  For r As Integer = n DownTo 0
    Dim s As Double = b(r)
    For c As Integer = r + 1 To n
      s = s - m(r, c) * x(c)
    Next
    x(r) = s / m(r, r)
  Next
  Return x
End Function
Dim m(2, 2) As Double
Dim rhs(2) As Double
m(0, 0) = 2
m(0, 1) = 1
m(0, 2) = -1
m(1, 0) = -3
m(1, 1) = -1
m(1, 2) = 2
m(2, 0) = -2
m(2, 1) = 1
m(2, 2) = 2
rhs(0) = 8
rhs(1) = -11
rhs(2) = -3
Dim sol() As Double = Solve(m, rhs)
print(str(sol(0)) + " " + str(sol(1)) + " " + str(sol(2)))  // expect: 2 3 -1
// The matrix was passed by reference: the elimination changed it.
print(str(m(2, 2)))                                // expect: -1
// ReDim: the elements inside both shapes keep their values, new ones start from the default.
Dim g(1, 2) As Integer
g(0, 0) = 1
g(0, 2) = 3
g(1, 1) = 5
ReDim g(2, 1)
print(str(g(0, 0)) + " " + str(g(0, 1)) + " " + str(g(1, 1)) + " " + str(g(2, 1)))  // expect: 1 0 5 0
print(str(Ubound(g, 1)) + " " + str(Ubound(g, 2)))  // expect: 2 1
ReDim g(-1, 4)
print(str(Ubound(g, 1)) + " " + str(Ubound(g, 2)))  // expect: -1 4
// Three dimensions, Strings and Booleans, an empty declaration given a size by ReDim.
Dim cube(1, 1, 1) As String
cube(1, 0, 1) = "x"
print(cube(1, 0, 1) + "|" + cube(0, 0, 0) + "|" + str(Ubound(cube, 3)))  // expect: x||1
Dim flags(,) As Boolean
print(str(Ubound(flags, 1)) + " " + str(Ubound(flags, 2)))  // expect: -1 -1
ReDim flags(1, 1)
flags(1, 1) = True
print(str(flags(1, 1)) + " " + str(flags(0, 1)))  // expect: True False
// Objects as elements, a shared array, a property of several dimensions.
Class Cell
  Dim v As Integer
  Dim grid(1, 2) As Double
  Sub Constructor(x As Integer)
    v = x
  End Sub
End Class
Dim cells(1, 1) As Cell
cells(1, 0) = New Cell(7)
print(str(cells(1, 0).v) + " " + str(cells(0, 1) Is Nil))  // expect: 7 True
Dim same(,) As Cell = cells
same(0, 1) = New Cell(9)
print(str(cells(0, 1).v))                           // expect: 9
Dim c As New Cell(1)
c.grid(1, 2) = 4.25
print(str(c.grid(1, 2)) + " " + str(Ubound(c.grid, 2)))  // expect: 4.25 2
// A Function returning a matrix.
Function Identity(n As Integer) As Double(,)
  Dim r(n, n) As Double
  For i As Integer = 0 To n
    r(i, i) = 1
  Next
  Return r
End Function
Dim id(,) As Double = Identity(3)
print(str(id(3, 3) + id(2, 3)) + " " + str(Ubound(id, 2)))  // expect: 1 3
