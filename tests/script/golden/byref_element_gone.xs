// An element passed ByRef whose array shrank during the call: the write-back is out of bounds.
Dim a(3) As Integer
Sub Shrink(ByRef v As Integer)
  v = 9
  Redim a(0)
End Sub
Shrink(a(2))
// expect runtime error: OutOfBoundsException
