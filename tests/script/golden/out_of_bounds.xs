// An index past the upper bound.
Dim a(2) As Double
a(2) = 1.5
print(str(a(2)))     // expect: 1.5
a(3) = 1             // expect runtime error: OutOfBoundsException
