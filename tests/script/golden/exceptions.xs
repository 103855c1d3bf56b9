// Try, Catch, Finally and Raise: the engine's faults caught by their class and by
// RuntimeException, the script's own exception classes, the first matching Catch, Finally on
// every way out, raising again, and objects released while unwinding into a Catch.
Class Tracer
  Dim tag As String
  Sub Constructor(t As String)
    tag = t
  End Sub
  Sub Destructor()
    print("drop " + tag)
  End Sub
End Class

Class SolverException Inherits RuntimeException
  Dim stage As Integer
  Sub Constructor(s As Integer)
    Super.Constructor("no convergence", 7)
    stage = s
  End Sub
End Class

Function Deep(n As Integer) As Integer
  Dim t As New Tracer("level " + str(n))
  If n = 0 Then
    Dim a(2) As Integer
    Return a(5)
  End If
  Return Deep(n - 1)
End Function

Function Guarded(k As Integer) As String
  Try
    If k = 0 Then Return "early"
    If k = 1 Then Raise New SolverException(12)
    Return "late"
  Finally
    print("finally " + str(k))
  End Try
End Function

Sub Run()
  Try
    Call Deep(2)
    print("not reached")
  Catch e As OutOfBoundsException
    print("caught " + str(e IsA RuntimeException))
  End Try
  // expect: drop level 0
  // expect: drop level 1
  // expect: drop level 2
  // expect: caught True

  Dim total As Integer
  For i As Integer = 1 To 4
    Try
      If i = 2 Then Continue
      If i = 4 Then Exit For
      Dim d As Integer = 0
      total = total + 10 \ (i - 3 + d)
    Catch e As NilObjectException
      print("wrong catch")
    Catch e As RuntimeException
      print("divide: " + str(e IsA ScriptDivideByZeroException))
      total = total + 100
    Finally
      total = total + 1
    End Try
  Next
  print(str(total))
  // expect: divide: True
  // expect: 99

  print(Guarded(0))
  print(Guarded(2))
  // expect: finally 0
  // expect: early
  // expect: finally 2
  // expect: late
  Try
    print(Guarded(1))
  Catch err As SolverException
    print(err.Message + " " + str(err.ErrorNumber) + " " + str(err.stage))
  End Try
  // expect: finally 1
  // expect: no convergence 7 12

  Dim t As Tracer
  Try
    Try
      t.tag = "x"
    Catch e As NilObjectException
      e.Message = "again: " + e.Message
      Raise e
    End Try
  Catch e As RuntimeException
    print(e.Message + " " + str(e IsA NilObjectException))
  End Try
  // expect: again: the object whose property is set is Nil True

  Dim mine As New RuntimeException
  mine.Message = "mine"
  Try
    Raise mine
  Catch
    print("bare catch")
  End Try
  // expect: bare catch
  Try
    Raise New RuntimeException("text", 3)
  Catch e
    print(e.Message + str(e.ErrorNumber) + " " + str(e Is mine))
  End Try
  // expect: text3 False
End Sub

Run()
