// An Int64 division by zero raises the engine's exception, as an Integer one does.
Dim a As Int64 = 10000000000
Dim z As Int64 = 0
print(Str(a \ 3))                  // expect: 3333333333
print(Str(a \ z))
// expect runtime error: ScriptDivideByZeroException
