// Numeric built-ins on Double and Integer (no script or library function of these names here).
Dim nEqs As Integer = 5
print(str(Floor(nEqs / 2)) + " " + str(Ceiling(nEqs / 2)))        // expect: 2 3
print(str(Floor(-2.5)) + " " + str(Ceiling(-2.5)) + " " + str(Floor(7)))  // expect: -3 -2 7
print(str(Round(2.5)) + " " + str(Round(-2.5)) + " " + str(Round(2.4999)) + " " + str(Round(0.5)))  // expect: 3 -3 2 1
print(str(Max(0.5, Abs(-0.25))) + " " + str(Min(0.5, Abs(-0.25))))  // expect: 0.5 0.25
print(str(Max(3, 9, -4, 8)) + " " + str(Min(3, 9, -4, 8)) + " " + str(Max(1, 2.5)))  // expect: 9 -4 2.5
// Max, Min and Abs of Integers are Integers: their products wrap as Integer arithmetic does.
print(str(Max(7, 2) * 1000000000) + " " + str(Max(7.0, 2) * 1000000000))  // expect: -1589934592 7e+9
print(str(Abs(-7)) + " " + str(Abs(-2147483647 - 1)) + " " + str(Abs(-1.5)))  // expect: 7 -2147483648 1.5
print(str(Sign(-3.5)) + " " + str(Sign(0)) + " " + str(Sign(2)) + " " + str(Sign(-0.0)))  // expect: -1 0 1 0
print(str(Pow(2, 10)) + " " + str(Pow(2, -1)) + " " + str(Pow(9, 0.5)))  // expect: 1024 0.5 3
print(str(Sqrt(2)) + " " + str(Sqrt(16)) + " " + str(Exp(1)) + " " + str(Log(Exp(3))))  // expect: 1.414214 4 2.718282 3
print(str(Sin(0)) + " " + str(Cos(0)) + " " + str(Tan(0)) + " " + str(Sin(ASin(0.5))))  // expect: 0 1 0 0.5
print(str(4 * ATan(1)) + " " + str(ACos(-1)) + " " + str(2 * ASin(1)) + " " + str(4 * ATan2(1, 1)))  // expect: 3.141593 3.141593 3.141593 3.141593
print(str(ATan2(-1, -1)) + " " + str(ATan2(0, -1)))  // expect: -2.356194 3.141593
// Outside their domains the Double functions give what the C library gives.
print(str(Sqrt(-1)) + " " + str(Log(0)) + " " + str(ACos(2)) + " " + str(Exp(1000)))  // expect: NaN -INF NaN INF
// A Double result stored in an Integer is truncated, as in any assignment.
Dim k As Integer = Floor(nEqs / 2) + 0.9
Dim m As Integer = Round(-7.5)
print(str(k) + " " + str(m))  // expect: 2 -8
// Names ignore case; a result feeds another call.
print(str(FLOOR(sqrt(Pow(3, 2) + Pow(4, 2)) / 2)))  // expect: 2
