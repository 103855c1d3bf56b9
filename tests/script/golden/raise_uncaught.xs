// A script's exception that no Catch takes: the Finally blocks on its way run, the frames go,
// and Run ends with the exception of its built-in class.
Class IndexTooFar Inherits OutOfBoundsException
End Class

Sub Check(i As Integer)
  Try
    If i > 2 Then Raise New IndexTooFar("index " + str(i))
    print("ok " + str(i))
  Catch e As NilObjectException
    print("not this one")
  Finally
    print("checked " + str(i))
  End Try
End Sub

Try
  Check(1)
  Check(3)
Catch e As OutOfBoundsException
  print(e.Message + " " + str(e IsA IndexTooFar))
  Raise e
End Try
print("not reached")
// expect: ok 1
// expect: checked 1
// expect: checked 3
// expect: index 3 True
// expect runtime error: OutOfBoundsException
