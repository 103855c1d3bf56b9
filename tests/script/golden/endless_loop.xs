// A loop that never ends runs into the step budget.
Dim i As Integer
While True
  i = i + 1
Wend                 // expect runtime error: ScriptStepLimitException
