// Classes: constructors calling each other, destructors in order, operator methods,
// identity, and a script Str serving str().
Class Counter
  Private mId As Integer
  Sub Constructor()
    me.Constructor(0)
  End Sub
  Sub Constructor(id As Integer)
    mId = id
    print("make " + str(mId))
  End Sub
  Sub Destructor()
    print("drop " + str(mId))
  End Sub
  Function Id() As Integer
    Return mId
  End Function
  Function Operator_Add(rhs As Counter) As Counter
    Return New Counter(mId + rhs.Id)
  End Function
  Function Operator_Add(rhs As Integer) As Counter
    Return New Counter(mId + 100 * rhs)
  End Function
  Function Operator_AddRight(lhs As Integer) As Counter
    Return New Counter(1000 * lhs + mId)
  End Function
  Function Operator_Compare(rhs As Counter) As Integer
    Return mId - rhs.Id
  End Function
  Sub Operator_Convert(n As Double)
    mId = n * 10
  End Sub
End Class

Function Str(c As Counter) As String
  Return "Counter " + str(c.Id)
End Function

Dim a As New Counter(1)               // expect: make 1
Dim b As Counter = New Counter        // expect: make 0
b = Nil                               // expect: drop 0
Dim c As Counter = a + a              // expect: make 2
print(str(c))                         // expect: Counter 2
c = a + 3                             // expect: make 301
                                      // expect: drop 2
c = 4 + a                             // expect: make 4001
                                      // expect: drop 301
print(str(a < c))                     // expect: True
print(str(a Is c))                    // expect: False
Dim d As Counter = a
print(str(d Is a))                    // expect: True
Dim e As Counter = 2.5
print(str(e.Id))                      // expect: 25
Dim arr(2) As Counter
arr(0) = New Counter(7)               // expect: make 7
arr(1) = New Counter(8)               // expect: make 8
ReDim arr(0)                          // expect: drop 8
arr(0) = Nil                          // expect: drop 7
print("end")                          // expect: end
// At the end the module variables go in their order: a (still held by d), c, d, e.
                                      // expect: drop 4001
                                      // expect: drop 1
                                      // expect: drop 25
