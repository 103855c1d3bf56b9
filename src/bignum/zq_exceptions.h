#pragma once
// Exception classes of the big-number component. Every failure of a BigFloat operation or function
// is one of these; no operation ever yields NaN or an infinity.

#include "framework/exceptions.h"

#define ZQ_DECLARE_EXCEPTION(Name)                                                     \
    class Name : public RuntimeException {                                             \
    public:                                                                            \
        explicit Name(const std::string& message = #Name) : RuntimeException(message) {} \
    };

ZQ_DECLARE_EXCEPTION(zqBadEntryNumberException)      // decimal text that is not a number
ZQ_DECLARE_EXCEPTION(zqDivideByZeroException)        // any division by a zero value
ZQ_DECLARE_EXCEPTION(zqNilObjectException)           // a nil BigFloat where a value is needed
ZQ_DECLARE_EXCEPTION(zqBadInputException)            // a point outside the function's real domain
ZQ_DECLARE_EXCEPTION(zqNegativeNumberException)      // square root of a negative number
ZQ_DECLARE_EXCEPTION(zqNegativeOrZeroException)      // logarithm of zero or a negative number
ZQ_DECLARE_EXCEPTION(zqOverflowOrNegativeException)  // a result beyond the exponent range
ZQ_DECLARE_EXCEPTION(zqPrecisionNotMetException)     // the result could not be made certain

#undef ZQ_DECLARE_EXCEPTION
