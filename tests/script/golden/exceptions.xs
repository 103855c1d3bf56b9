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

// A Destructor's Raise surfaces at the next statement, inside the Try around it; an exception in
// a Finally replaces the one on its way; a Return in a Finally does not swallow an exception.
Class Grumpy
  Sub Destructor()
    Raise New RuntimeException("from a Destructor")
  End Sub
End Class

Function Swallow() As Integer
  Try
    Raise New RuntimeException("first")
  Finally
    Return 5
  End Try
End Function

Sub Later()
  Try
    Dim g As New Grumpy
    g = Nil
    print("after the drop")
  Catch e
    print("caught " + e.Message)
  End Try
  Try
    Try
      Raise New RuntimeException("first")
    Finally
      Raise New OutOfBoundsException("second")
    End Try
  Catch e
    print(e.Message + " " + str(e IsA OutOfBoundsException))
  End Try
  Try
    print(str(Swallow()))
  Catch e
    print("still " + e.Message)
  End Try
End Sub

Later()
// expect: caught from a Destructor
// expect: second True
// expect: still first

Try
  Dim big(-1) As Integer
  ReDim big(20000000)
Catch e As ScriptOutOfMemoryException
  print("too big: " + str(e IsA RuntimeException))
End Try
// expect: too big: True
