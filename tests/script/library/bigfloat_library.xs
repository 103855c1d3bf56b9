#if TargetWin32
dim EndOfLine as string = chr(13) + chr(10)
#elseif TargetMacOS
dim EndOfLine as string = chr(13)
#elseif TargetLinux
dim EndOfLine as string = chr(10)
#endif

Const kBFFunctionSqr = 0
Const kBFFunctionSqrt = 1
Const kBFFunctionLog = 2
Const kBFFunctionExp = 3
Const kBFFunctionSin = 4
Const kBFFunctionCos = 5

Class BigFloat

// declare private members
Private operandID As Integer

// declare public methods

Sub Constructor()
me.Constructor(0.)
End Sub

Sub Constructor(operand As Double)
operandID = SC_BFConstructor(operand)
End Sub

Sub Constructor(operand As String)
operandID = SC_BFConstructor(operand)
End Sub

Sub Constructor(theID As Integer, dummy As Integer)
operandID = theID
End Sub

Sub Destructor()
SC_BFDestructor(operandID)
End Sub

Function GetID() As Integer
return operandID
End Function

Function Operator_Convert() As BigFloat
return new BigFloat(SC_BFOperatorConvert(operandID), 0)
End Function

Sub Operator_Convert(rhs As Double)
Constructor(rhs)
End Sub

Function Operator_Negate() As BigFloat
return new BigFloat(SC_BFOperatorNegate(operandID), 0)
End Function

Function Operator_Add(rhs As BigFloat) As BigFloat
return new BigFloat(SC_BFOperatorAdd(operandID, rhs.getID), 0)
End Function

Function Operator_Add(rhs As Double) As BigFloat
return new BigFloat(SC_BFOperatorAddDouble(operandID, rhs), 0)
End Function

Function Operator_Add(rhs As Integer) As BigFloat
return new BigFloat(SC_BFOperatorAddDouble(operandID, rhs), 0)
End Function

Function Operator_AddRight(lhs As Double) As BigFloat
return new BigFloat(SC_BFOperatorAddDouble(operandID, lhs), 0)
End Function

Function Operator_AddRight(lhs As Integer) As BigFloat
return new BigFloat(SC_BFOperatorAddDouble(operandID, lhs), 0)
End Function

Function Operator_Subtract(rhs As BigFloat) As BigFloat
return new BigFloat(SC_BFOperatorSubtract(operandID, rhs.getID), 0)
End Function

Function Operator_Subtract(rhs As Double) As BigFloat
return new BigFloat(SC_BFOperatorSubtractDouble(operandID, rhs), 0)
End Function

Function Operator_Subtract(rhs As Integer) As BigFloat
return new BigFloat(SC_BFOperatorSubtractDouble(operandID, rhs), 0)
End Function

Function Operator_SubtractRight(lhs As Double) As BigFloat
return new BigFloat(SC_BFOperatorSubtractRightDouble(lhs, operandID), 0)
End Function

Function Operator_SubtractRight(lhs As Integer) As BigFloat
return new BigFloat(SC_BFOperatorSubtractRightDouble(lhs, operandID), 0)
End Function

Function Operator_Multiply(rhs As BigFloat) As BigFloat
return new BigFloat(SC_BFOperatorMultiply(operandID, rhs.getID), 0)
End Function

Function Operator_Multiply(rhs As Double) As BigFloat
return new BigFloat(SC_BFOperatorMultiplyDouble(operandID, rhs), 0)
End Function

Function Operator_Multiply(rhs As Integer) As BigFloat
return new BigFloat(SC_BFOperatorMultiplyDouble(operandID, rhs), 0)
End Function

Function Operator_MultiplyRight(lhs As Double) As BigFloat
return new BigFloat(SC_BFOperatorMultiplyDouble(operandID, lhs), 0)
End Function

Function Operator_MultiplyRight(lhs As Integer) As BigFloat
return new BigFloat(SC_BFOperatorMultiplyDouble(operandID, lhs), 0)
End Function

Function Operator_Divide(rhs As BigFloat) As BigFloat
return new BigFloat(SC_BFOperatorDivide(operandID, rhs.getID), 0)
End Function

Function Operator_Divide(rhs As Double) As BigFloat
return new BigFloat(SC_BFOperatorDivideDouble(operandID, rhs), 0)
End Function

Function Operator_Divide(rhs As Integer) As BigFloat
return new BigFloat(SC_BFOperatorDivideDouble(operandID, rhs), 0)
End Function

Function Operator_DivideRight(lhs As Double) As BigFloat
return new BigFloat(SC_BFOperatorDivideRightDouble(lhs, operandID), 0)
End Function

Function Operator_DivideRight(lhs As Integer) As BigFloat
return new BigFloat(SC_BFOperatorDivideRightDouble(lhs, operandID), 0)
End Function

Function Operator_Power(rhs As BigFloat) As BigFloat
return new BigFloat(SC_BFOperatorPower(operandID, rhs.getID), 0)
End Function

Function Operator_Power(rhs As Double) As BigFloat
return new BigFloat(SC_BFOperatorPower(operandID, rhs), 0)
End Function

Function Operator_Power(rhs As Integer) As BigFloat
return new BigFloat(SC_BFOperatorPowerToInteger(operandID, rhs), 0)
End Function

Function Operator_Compare(rhs As BigFloat) As Integer
return SC_BFOperatorCompare(operandID, rhs.getID)
End Function

Function Operator_Compare(rhs As Double) As Integer
return SC_BFOperatorCompare(operandID, rhs)
End Function

Function Operator_Compare(rhs As Integer) As Integer
return SC_BFOperatorCompare(operandID, rhs * 1.0)
End Function


Function Str() As String
return SC_BFStr(self.getID)
End Function

End Class

Function Str(myBF As BigFloat) As String
return SC_BFStr(myBF.getID)
End Function

Function Sqrt(myBF As BigFloat) As BigFloat
return new BigFloat(SC_BFzqFunction(myBF.getID, kBFFunctionSqrt), 0)
End Function

Function Sin(myBF As BigFloat) As BigFloat
return new BigFloat(SC_BFzqFunction(myBF.getID, kBFFunctionSin), 0)
End Function

Function Cos(myBF As BigFloat) As BigFloat
return new BigFloat(SC_BFzqFunction(myBF.getID, kBFFunctionCos), 0)
End Function

Function Pow(lhs As BigFloat, rhs As BigFloat) As BigFloat
return new BigFloat(SC_BFOperatorPower(lhs.getID, rhs.getID), 0)
End Function

Function Pow(lhs As BigFloat, rhs As Double) As BigFloat
return new BigFloat(SC_BFOperatorPower(lhs.getID, rhs), 0)
End Function

Function Pow(lhs As BigFloat, rhs As Integer) As BigFloat
return new BigFloat(SC_BFOperatorPowerToInteger(lhs.getID, rhs), 0)
End Function

Function BesselJ(n As BigFloat, x As BigFloat) As BigFloat
return new BigFloat(SC_BFzqBesselJ(n.getID, x.getID), 0)
End Function

Function Getx(i As Integer) As BigFloat
return new BigFloat(SC_BFGetx(i), 0)
End Function

Sub Putf(fID As Integer, i As Integer)
SC_BFPutf(fID, i)
End Sub

Dim x(-1), f(-1) As BigFloat
Dim iEqs123 As Integer

ReDim x(nEqs)
ReDim f(nEqs)

For iEqs123=0 to nEqs-1
	x(iEqs123) = Getx(iEqs123)
Next
//x(0) = Getx(0)
