// A method called on Nil.
Class Thing
  Function Twice(n As Integer) As Integer
    Return 2 * n
  End Function
End Class
Dim t As Thing
print("before")        // expect: before
print(str(t.Twice(2)))  // expect runtime error: NilObjectException
print("not reached")
