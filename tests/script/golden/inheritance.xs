// Subclasses: inherited properties and methods, overriding seen through the parent's type and
// from the parent's own methods, Super, IsA, a subclass where its parent is expected, overloads
// preferring the exact class, inherited operator methods and Destructors, the subclass's first.
Class Shape
  Dim name As String = "shape"
  Dim scale As Double = 1
  Sub Constructor(n As String)
    name = n
  End Sub
  Function Area() As Double
    Return 0
  End Function
  Function Describe() As String
    Return name + " " + str(Area())
  End Function
  Function Operator_Add(rhs As Shape) As Double
    Return Area() + rhs.Area()
  End Function
  Sub Destructor()
    print("drop shape " + name)
  End Sub
End Class

Class Square Inherits Shape
  Dim side As Double
  Sub Constructor(s As Double)
    Super.Constructor("square")
    side = s
  End Sub
  Function Area() As Double
    Return side * side * scale
  End Function
  Sub Destructor()
    print("drop square " + str(side))
  End Sub
End Class

Class Twice
  Inherits Square
  Function Area() As Double
    Return 2 * Super.Area()
  End Function
End Class

Class Money
  Dim cents As Integer
  Function Operator_Add(rhs As Money) As Integer
    Return cents + rhs.cents
  End Function
  Function Operator_Convert() As String
    Return "money " + str(Total())
  End Function
  Function Total() As Integer
    Return cents
  End Function
End Class

Class Euro Inherits Money
  Function Operator_Add(rhs As Money) As Integer
    Return 1000 + cents + rhs.cents
  End Function
  Function Total() As Integer
    Return cents * 100
  End Function
End Class

Function Kind(s As Shape) As String
  Return "a shape"
End Function
Function Kind(s As Square) As String
  Return "a square"
End Function

Sub Run()
  Dim sq As New Square(3)
  print(sq.Describe())                       // expect: square 9
  Dim s As Shape = sq
  print(str(s.Area()))                       // expect: 9
  Dim t As New Twice(2)
  t.scale = 0.5
  print(t.Describe())                        // expect: square 4
  print(str(sq + t))                         // expect: 13
  print(Kind(s) + ", " + Kind(sq) + ", " + Kind(t))  // expect: a shape, a square, a square
  Dim n As Shape
  print(str(t IsA Shape) + " " + str(sq IsA Twice) + " " + str(n IsA Shape) + " " + str(Nil IsA Shape))  // expect: True False False False
  print(str(s IsA Square And Not (s IsA Twice)))   // expect: True
  s = New Shape("plain")
  print(s.Describe())                        // expect: plain 0
  s = Nil                                    // expect: drop shape plain
End Sub

Run()
// expect: drop square 3
// expect: drop shape square
// expect: drop square 2
// expect: drop shape square

Dim m As Money = New Euro
m.cents = 5
Dim plain As New Money
plain.cents = 2
Dim text As String = m
print(str(m + plain) + " " + str(plain + m) + " " + text)   // expect: 1007 7 money 500

// Short bodies: a getter and a one-property Constructor, inherited and overridden.
Class Cell
  Dim v As Double
  Sub Constructor(x As Double)
    v = x
  End Sub
  Function Get() As Double
    Return v
  End Function
End Class

Class Doubled Inherits Cell
  Function Get() As Double
    Return 2 * v
  End Function
End Class

Function Peek(c As Cell) As Double
  Return c.Get
End Function

Dim c1 As Cell = New Doubled(4)
Dim c2 As New Cell(4)
print(str(Peek(c1)) + " " + str(Peek(c2)) + " " + str(c1.Get + c2.Get))   // expect: 8 4 12
