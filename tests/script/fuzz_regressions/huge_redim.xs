Dim a(-1) As Integer
ReDim a(100000000)
