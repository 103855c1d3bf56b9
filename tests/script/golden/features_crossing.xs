// Features meeting: ByRef into For Each copies and matrix elements, Static with Finally, Exit
// through Finally, an override calling Super with a default, nested Try.
Sub Bump(ByRef v As Integer)
  v = v + 1
End Sub
Dim a(2) As Integer
For Each v As Integer In a
  Bump(v)
Next
print(str(a(0)))      // expect: 0
Dim m(1, 1) As Integer
Bump(m(1, 1))
print(str(m(1, 1)))   // expect: 1
Function F(n As Integer) As Integer
  Static depth As Integer
  depth = depth + 1
  Try
    If n = 0 Then Return depth
    Return F(n - 1)
  Finally
    depth = depth + 100
  End Try
End Function
print(str(F(3)))      // expect: 4
Dim found As Integer = -1
For Each x As Integer In Array(5, 6, 7)
  Try
    If x = 6 Then
      found = x
      Exit For
    End If
  Finally
    found = found + 1000
  End Try
Next
print(str(found))     // expect: 1006
Class A
  Function Name(Optional k As Integer = 1) As String
    Return "A" + str(k)
  End Function
End Class
Class B
  Inherits A
  Function Name(Optional k As Integer = 1) As String
    Return "B" + Super.Name(k + 1)
  End Function
End Class
Dim o As A = New B
print(o.Name())       // expect: BA2
Try
  Try
    Raise New RuntimeException("inner", 7)
  Finally
    print("f1")       // expect: f1
  End Try
Catch e As RuntimeException
  print(e.Message + str(e.ErrorNumber))  // expect: inner7
End Try
Dim s As String = Mid("abcdef", 2, 3) + Right("xyz", 1) + str(InStr("hello", "L"))
print(s)              // expect: bcdz3
print(str(Round(-2.5)) + " " + str(Floor(-0.5)) + " " + str(Sign(-3)))   // expect: -3 -1 -1
Dim u8 As UInt8 = 255
u8 = u8 + 1
print(str(u8))        // expect: 0
Dim q(-1, -1) As Double
print(str(Ubound(q, 2)))  // expect: -1
