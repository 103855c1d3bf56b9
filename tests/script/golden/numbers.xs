// Numbers read and written with '.' as the decimal point, whatever the C library's locale: the
// runner runs every script under a comma-decimal locale too.
print(str(0.25))                   // expect: 0.25
print(str(0.5 + 0.25))             // expect: 0.75
print(str(.5 * 3))                 // expect: 1.5
print(str(1.5e3))                  // expect: 1500
print(str(2.5e-8))                 // expect: 2.5e-8
print(str(1e300 * 10))             // expect: 1e+301
print(str(123456789.0))            // expect: 1.234568e+8
print(str(2147483648))             // expect: 2.147484e+9
print(str(1e-400))                 // expect: 0
Dim d As Double = 0.1
print(str(d * 3))                  // expect: 0.3
print(str(Val("0.5")))             // expect: 0.5
print(str(Val(str(0.375))))        // expect: 0.375
print(str(Val("  -1.25e2 apples"))) // expect: -125
print(str(Val("1,5")))             // expect: 1
print(str(Val("0x1.8p1")))         // expect: 3
print(str(Val("1e999")))           // expect: 0
print(str(Val("nan")))             // expect: 0
print(str(Val("")))                // expect: 0
