// Operators, precedence and the numeric types. print() is the test host's.
print(str(2 + 3 * 4))            // expect: 14
print(str((2 + 3) * 4))          // expect: 20
print(str(2 ^ 3 ^ 2))            // expect: 64
print(str(-2 ^ 2))               // expect: -4
print(str(2 ^ -1))               // expect: 0.5
print(str(7 / 2))                // expect: 3.5
print(str(7 \ 2))                // expect: 3
print(str(-7 \ 2))               // expect: -3
print(str(7 Mod 3))              // expect: 1
print(str(-7 Mod 3))             // expect: -1
print(str(7.5 Mod 2))            // expect: 1.5
print(str(1 + 2 * 3 - 4 / 2))    // expect: 5
print(str(10 - 4 - 3))           // expect: 3
print(str(2 * 3 Mod 4))          // expect: 2
Dim big As Integer = 2147483647
print(str(big + 1))              // expect: -2147483648
print(str(big * 2))              // expect: -2
Dim small As Integer = -2147483648
print(str(small \ -1))           // expect: -2147483648
print(str(-small))               // expect: -2147483648
print(str(1.0 / 3))              // expect: 0.3333333
print(str(1e20))                 // expect: 1e+20
print(str(123456789.0))          // expect: 1.234568e+8
print(str(0.1 + 0.2 = 0.3))      // expect: False
print(str(3 > 2 And 2 > 1))      // expect: True
print(str(Not 3 > 2 Or 1 = 1))   // expect: True
print(str(Not (3 > 2 Or 1 = 1))) // expect: False
print(str(True Xor True))        // expect: False
print(str(6 And 3))              // expect: 2
print(str(6 Or 3))               // expect: 7
print("ab" + "cd")               // expect: abcd
print(str("abc" = "ABC"))        // expect: True
print(str("abc" < "abd"))        // expect: True
print(chr(65) + chr(66))         // expect: AB
print(str(Len("hello")))         // expect: 5
print(str(Asc("A")))             // expect: 65
print(str(Val("2.5") * 2))       // expect: 5
Dim d As Double = 3
print(str(d / 2))                // expect: 1.5
Dim i As Integer = 7.9
print(str(i))                    // expect: 7
Const kHalf = 1 / 2
print(str(kHalf))                // expect: 0.5
Const kName As String = "x" + "y"
print(kName)                     // expect: xy
Dim n As Integer = &hFF
print(str(n))                    // expect: 255
i += 3
print(str(i))                    // expect: 10
