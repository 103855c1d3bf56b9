Dim s As String = "ab"
While True
  s = s + s
Wend
