Class N
  n As N
End Class
Dim h As N
For i As Integer = 1 To 5000
  Dim k As New N
  k.n = h
  h = k
Next
