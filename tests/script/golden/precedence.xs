// Each pair of neighbouring precedence levels, from loosest to tightest:
// Or Xor < And < Not < comparisons and Is < + - < * / \ Mod < unary minus < ^
Class Traced
  Private mName As String
  Sub Constructor(name As String)
    mName = name
  End Sub
  Function Operator_Negate() As Traced
    print("neg " + mName)
    Return New Traced("-" + mName)
  End Function
  Function Operator_Multiply(rhs As Traced) As Traced
    print("mul " + mName + " " + rhs.Name)
    Return New Traced(mName + "*" + rhs.Name)
  End Function
  Function Operator_Power(rhs As Traced) As Traced
    print("pow " + mName + " " + rhs.Name)
    Return New Traced(mName + "^" + rhs.Name)
  End Function
  Function Name() As String
    Return mName
  End Function
End Class
print(str(True Or True Xor True))      // expect: False
print(str(True Or True And False))     // expect: True
print(str(False And True Xor True))    // expect: True
print(str(Not False And False))        // expect: False
print(str(Not 1 = 2))                  // expect: True
print(str(1 < 2 = True))               // expect: True
print(str(1 + 1 = 2))                  // expect: True
print(str(1 + 2 * 3))                  // expect: 7
print(str(7 - 6 \ 4))                  // expect: 6
print(str(2 * 3 ^ 2))                  // expect: 18
Dim a As New Traced("a")
Dim b As New Traced("b")
Dim c As Traced = -a * b               // expect: neg a
                                       // expect: mul -a b
print(c.Name)                          // expect: -a*b
c = -a ^ b                             // expect: pow a b
                                       // expect: neg a^b
print(c.Name)                          // expect: -a^b
c = a ^ b ^ a                          // expect: pow a b
                                       // expect: pow a^b a
print(c.Name)                          // expect: a^b^a
print(str(-2 ^ 2))                     // expect: -4
print(str(2 ^ 3 ^ 2))                  // expect: 64
