// Integer division and Mod by zero raise; Double division gives infinity.
Dim z As Integer
print(str(1.0 / z))  // expect: INF
print(str(5 \ z))    // expect runtime error: ScriptDivideByZeroException
