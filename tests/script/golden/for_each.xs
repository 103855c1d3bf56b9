// For Each over one-dimensional arrays: a new variable or a declared one, Exit and Continue,
// conversions as in assignment, objects, and the array taken once at the start.
Dim roots() As Double
roots.Append(1.5)
roots.Append(-2)
roots.Append(4)
Dim total As Double
For Each r As Double In roots
  total = total + r * r
Next
print(str(total))                       // expect: 22.25
Dim k As Integer
Dim seen As String
For Each k In Array3(5, 6, 7)
  If k = 6 Then Continue For
  seen = seen + str(k)
Next k
print(seen + " " + str(k))              // expect: 57 7
Function Array3(a As Integer, b As Integer, c As Integer) As Integer()
  Dim r(2) As Integer
  r(0) = a
  r(1) = b
  r(2) = c
  Return r
End Function
// Exit For leaves the loop; the variable keeps the last element it was given.
Dim firstNegative As Double = 99
For Each firstNegative In roots
  If firstNegative < 0 Then Exit For
Next
print(str(firstNegative))               // expect: -2
// Doubles into an Integer variable are truncated as in an assignment.
Dim sum As Integer
For Each t As Integer In roots
  sum = sum + t
Next
print(str(sum))                         // expect: 3
// An empty array runs no round; nested loops over the same array.
Dim none(-1) As String
For Each s As String In none
  print("never")
Next
Dim pairs As Integer
For Each x As Double In roots
  For Each y As Double In roots
    If x < y Then pairs = pairs + 1
  Next
Next
print(str(pairs))                       // expect: 3
// Objects; the array is the one the expression gave at the start: assigning the variable another
// array does not change the loop, while elements appended meanwhile are visited.
Class Item
  Dim w As Integer
End Class
Dim items() As Item
For i As Integer = 1 To 3
  Dim it As New Item
  it.w = i
  items.Append(it)
Next
Dim weights As String
Dim original() As Item = items
For Each it As Item In items
  weights = weights + str(it.w)
  If it.w = 1 Then
    Dim extra As New Item
    extra.w = 4
    items.Append(extra)
    Dim fresh() As Item
    items = fresh
  End If
Next
print(weights + " " + str(Ubound(original)) + " " + str(Ubound(items)))  // expect: 1234 3 -1
// Removing elements ends the loop early: it stops where the array ends.
Dim shrinking() As Integer = Array3(1, 2, 3)
Dim visited As Integer
For Each v As Integer In shrinking
  visited = visited + 1
  shrinking.Remove(Ubound(shrinking))
Next
print(str(visited))                     // expect: 2
// Return from inside the loop.
Function FirstAbove(limit As Double, values() As Double) As Double
  For Each v As Double In values
    If v > limit Then Return v
  Next
  Return -1
End Function
print(str(FirstAbove(2, roots)) + " " + str(FirstAbove(10, roots)))  // expect: 4 -1
