// An index outside its own dimension, although the element count would allow it.
Dim a(2, 3) As Integer
a(0, 3) = 1
a(1, 0) = 2
print(str(a(0, 3) + a(1, 0)))   // expect: 3
print(str(a(0, 4)))             // expect runtime error: OutOfBoundsException
