// Static locals: set once per run, kept between calls, one per method (shared by the instances
// of a class), not visible outside their method.
Function Counter() As Integer
  Static calls As Integer
  calls = calls + 1
  Return calls
End Function
Call Counter()
Call Counter()
print(str(Counter()))                    // expect: 3
Function Fib(n As Integer) As Double
  Static memo(-1) As Double
  Static made As Integer = 0
  If Ubound(memo) < 0 Then
    ReDim memo(90)
    made = made + 1
  End If
  If n < 2 Then Return n
  If memo(n) > 0 Then Return memo(n)
  memo(n) = Fib(n - 1) + Fib(n - 2)
  Return memo(n)
End Function
print(str(Fib(60)) + " " + str(Fib(70)))  // expect: 1.548009e+12 1.903925e+14
// A value given by an expression is computed the first time the statement runs.
Function Seeded(start As Integer) As Integer
  Static serial As Integer = start * 10
  serial = serial + 1
  Return serial
End Function
print(str(Seeded(5)) + " " + str(Seeded(100)) + " " + str(Seeded(0)))  // expect: 51 52 53
// One per method: the same name in two methods is two variables; the instances share theirs.
Sub Tick()
  Static n As Integer = 100
  n = n + 1
  print("tick " + str(n))
End Sub
Class Acc
  Dim own As Integer
  Function Add(x As Integer) As Integer
    Static total As Integer
    total = total + x
    own = own + x
    Return total * 1000 + own
  End Function
End Class
Tick()                                   // expect: tick 101
Tick()                                   // expect: tick 102
Dim p As New Acc
Dim q As New Acc
Call p.Add(1)
print(str(q.Add(2)) + " " + str(p.Add(4)))  // expect: 3002 7005
// A Static matrix, made the first time and counted up between calls.
Function Visit(i As Integer, j As Integer) As Integer
  Static grid(2, 2) As Integer
  grid(i, j) = grid(i, j) + 1
  Return grid(i, j)
End Function
Call Visit(1, 2)
print(str(Visit(1, 2)) + " " + str(Visit(0, 0)))  // expect: 2 1
// A Static counting a For loop, and one holding an object with a Destructor run at the end.
Class Noisy
  Sub Destructor()
    print("noisy gone")
  End Sub
End Class
Function Steps() As Integer
  Static i As Integer
  Static keep As New Noisy
  For i = 1 To 4
  Next
  Return i
End Function
print(str(Steps()))                      // expect: 5
print("end")                             // expect: end
// expect: noisy gone
