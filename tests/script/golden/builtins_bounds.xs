// Lengths past the end clamp; a position before the first character is out of bounds.
Dim s As String = "abc"
print(Left(s, 5) + "|" + Right(s, 5) + "|" + Mid(s, 4) + "|" + Mid(s, 2, 5))  // expect: abc|abc||bc
print(str(InStr(9, s, "c")))   // expect: 0
print(Mid(s, 0, 1))            // expect runtime error: OutOfBoundsException
