// String built-ins: positions count from 1, searches ignore ASCII case.
Dim s As String = "Alpha,beta,,Gamma"
Dim parts() As String = Split(s, ",")
print(str(Ubound(parts)) + " [" + parts(2) + "] " + parts(3))  // expect: 3 [] Gamma
print(Join(parts, "+"))                                    // expect: Alpha+beta++Gamma
print(str(Ubound(Split("one two  three"))) + " " + Join(Split("a b")))  // expect: 3 a b
print(str(Ubound(Split("", ","))) + " " + str(Ubound(Split("abc", ""))))  // expect: -1 2
print(Join(Split("aXbxc", "x"), "-"))                       // expect: a-b-c
print(str(Len(s)) + " " + Left(s, 5) + " " + Right(s, 5) + " " + Mid(s, 7, 4) + " " + Mid(s, 13))  // expect: 17 Alpha Gamma beta Gamma
print("[" + Left(s, 0) + "][" + Left("ab", 99) + "][" + Right("ab", 99) + "][" + Mid("ab", 3) + "][" + Mid("ab", 1, 99) + "]")  // expect: [][ab][ab][][ab]
print(str(InStr(s, "BETA")) + " " + str(InStr(s, "delta")) + " " + str(InStr(8, s, "a")) + " " + str(InStr(s, "")))  // expect: 7 0 10 0
print("[" + Trim("  padded " + chr(9) + chr(10)) + "]")     // expect: [padded]
print(Uppercase("mixed Case 1") + " " + Lowercase("MIXED Case 1"))  // expect: MIXED CASE 1 mixed case 1
print(Replace("a-b-c", "-", "+") + " " + ReplaceAll("a-b-c", "-", "+") + " " + ReplaceAll("AaAa", "a", "b"))  // expect: a+b-c a+b+c bbbb
print(Replace("abc", "", "x") + " " + ReplaceAll("abc", "z", "x") + " " + ReplaceAll("aaa", "aa", "b"))  // expect: abc abc ba
print(NthField(s, ",", 2) + " [" + NthField(s, ",", 3) + "] [" + NthField(s, ",", 9) + "] " + str(CountFields(s, ",")))  // expect: beta [] [] 4
print(str(CountFields("", ",")) + " " + str(CountFields("abc", ",")) + " " + NthField("k=v", "=", 1))  // expect: 0 1 k
print(str(Val("2.5e1x") + CDbl(" -1.5")) + " " + str(CDbl("junk")))  // expect: 23.5 0
print(CStr(42) + " " + CStr(0.1) + " " + CStr(True) + " " + CStr("text") + " " + CStr(1 / 3))  // expect: 42 0.1 True text 0.3333333
// Characters, not bytes: a two-byte character counts once.
Dim e As String = "x" + chr(233) + "y"
print(str(Len(e)) + " " + str(Len(Mid(e, 2, 1))) + " " + str(Asc(Mid(e, 2, 1))) + " " + str(InStr(e, "y")) + " " + Right(e, 1))  // expect: 3 1 233 3 y
Dim numbers() As String = Split("3;4;5", ";")
Dim total As Double
For i As Integer = 0 To Ubound(numbers)
  total = total + Val(numbers(i))
Next
print(str(total))  // expect: 12
