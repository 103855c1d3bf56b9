// Recursion without end stops with a stack overflow, not a crash.
Function Deep(n As Integer) As Integer
  Return Deep(n + 1) + 1
End Function
print(str(Deep(0)))  // expect runtime error: StackOverflowException
