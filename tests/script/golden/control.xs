// Statements: If forms, loops, Exit and Continue, Select Case.
Dim i, total As Integer
For i = 1 To 10
  total = total + i
Next i
print(str(total))                        // expect: 55
For i = 10 DownTo 1 Step 3
  print(str(i))                          // expect: 10
Next                                     // expect: 7
                                         // expect: 4
                                         // expect: 1
For j As Double = 0 To 1 Step 0.25
  If j = 0.5 Then Continue
  If j > 0.8 Then Exit For
  print(str(j))                          // expect: 0
Next                                     // expect: 0.25
                                         // expect: 0.75
Dim k As Integer = 0
While k < 3
  k = k + 1
Wend
print(str(k))                            // expect: 3
Do Until k = 0
  k = k - 1
Loop
print(str(k))                            // expect: 0
Do
  k = k + 2
Loop While k < 5
print(str(k))                            // expect: 6
Do
  k = k + 1
  If k = 9 Then Exit Do
Loop
print(str(k))                            // expect: 9
For i = 1 To 3
  Select Case i
  Case 1
    print("one")                         // expect: one
  Case 2, 5 To 7
    print("two")                         // expect: two
  Case Is > 2
    print("more")                        // expect: more
  End Select
Next
Select Case "b"
Case "a"
  print("a")
Case Else
  print("else")                          // expect: else
End Select
If i = 1 Then
  print("no")
ElseIf i = 4 Then
  print("four")                          // expect: four
Else
  print("no")
End If
If i = 5 Then print("five") Else print("not five")   // expect: not five
For i = 2147483646 To 2147483647
  print(str(i))                          // expect: 2147483646
Next                                     // expect: 2147483647
Sub Early(n As Integer)
  If n > 1 Then Return
  print("early " + str(n))
End Sub
Early(1)                                 // expect: early 1
Early(2)
Function Fact(n As Integer) As Integer
  If n <= 1 Then Return 1
  Return n * Fact(n - 1)
End Function
print(str(Fact(10)))                     // expect: 3628800
