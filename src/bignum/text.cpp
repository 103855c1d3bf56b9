// Decimal text in (zqEquateBF_S, the text constructor) and out (Str).
//
// Accepted input: an optional sign, digits with an optional point (at least one digit on either
// side of it), and an optional exponent: e or E, an optional sign, digits. Nothing else, no
// blanks: the text is checked here before MPFR reads it, since MPFR would also take "inf", "nan",
// hexadecimal and leading blanks.
//
// Output: the output precision's significant figures, correctly rounded, trailing zeros dropped.
// With e the decimal exponent of the first figure (value = d.ddd x 10^e), the text is plain when
// -7 <= e < figures (then every figure shown is significant and no padding zeros are needed)
// and in e notation otherwise: "1.25e+40", "-3e-8". Zero is "0" and integers have no point.

#include <cstdlib>
#include <memory>

#include "bignum/bignum_internal.h"

using namespace bignum;

namespace {

bool isDigit(char c) noexcept { return c >= '0' && c <= '9'; }

// Whether s is a decimal number text in the accepted form.
bool isDecimalText(const std::string& s) noexcept {
    size_t i = 0;
    const size_t n = s.size();
    if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
    size_t mantissaDigits = 0;
    while (i < n && isDigit(s[i])) ++i, ++mantissaDigits;
    if (i < n && s[i] == '.') {
        ++i;
        while (i < n && isDigit(s[i])) ++i, ++mantissaDigits;
    }
    if (mantissaDigits == 0) return false;
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
        size_t exponentDigits = 0;
        while (i < n && isDigit(s[i])) ++i, ++exponentDigits;
        if (exponentDigits == 0) return false;
    }
    return i == n;
}

[[noreturn]] void raiseBadEntry(const std::string& text, const char* why) {
    throw zqBadEntryNumberException("zqEquateBF_S: \"" + text + "\" " + why);
}

// Frees the text that mpfr_get_str allocated.
struct MpfrText {
    char* text;
    ~MpfrText() { mpfr_free_str(text); }
};

}  // namespace

BigFloat zqEquateBF_S(const std::string& inputString) {
    if (!isDecimalText(inputString)) raiseBadEntry(inputString, "is not a decimal number");
    BigFloat r = makeValue();
    mpfr_clear_flags();
    char* end = nullptr;
    mpfr_strtofr(mp(r), inputString.c_str(), &end, 10, MPFR_RNDN);
    if (mpfr_inf_p(mp(r)))
        raiseBadEntry(inputString, "is too large for the exponent range");
    if (mpfr_zero_p(mp(r))) {
        if (mpfr_underflow_p()) raiseBadEntry(inputString, "is too small for the exponent range");
        mpfr_set_zero(mp(r), 1);  // "-0" reads as 0
    }
    return r;
}

BigFloat::BigFloat(const std::string& inputString) : BigFloat(zqEquateBF_S(inputString)) {}

namespace bignum {

std::string decimalText(mpfr_srcptr v, int32_t figures) {
    if (mpfr_zero_p(v)) return "0";
    if (mpfr_nan_p(v)) return "nan";
    if (mpfr_inf_p(v)) return mpfr_sgn(v) > 0 ? "inf" : "-inf";
    mpfr_exp_t exp10 = 0;  // value = 0.ddd x 10^exp10
    const MpfrText raw{mpfr_get_str(nullptr, &exp10, 10, static_cast<size_t>(figures), v,
                                    MPFR_RNDN)};
    std::string digits(raw.text);
    std::string sign;
    if (digits[0] == '-') {
        sign = "-";
        digits.erase(0, 1);
    }
    digits.erase(digits.find_last_not_of('0') + 1);
    const long e = static_cast<long>(exp10) - 1;  // value = d.ddd x 10^e
    const long count = static_cast<long>(digits.size());

    std::string out = sign;
    out.reserve(sign.size() + digits.size() + 16 + static_cast<size_t>(e < 0 ? 8 : 0));
    if (e >= -7 && e < figures) {  // plain
        if (e < 0) {
            out.append("0.").append(static_cast<size_t>(-e - 1), '0').append(digits);
        } else if (count <= e + 1) {
            out.append(digits).append(static_cast<size_t>(e + 1 - count), '0');
        } else {
            out.append(digits, 0, static_cast<size_t>(e + 1)).append(".");
            out.append(digits, static_cast<size_t>(e + 1));
        }
        return out;
    }
    out.append(digits, 0, 1);  // e notation
    if (count > 1) out.append(".").append(digits, 1);
    out.append(e < 0 ? "e-" : "e+").append(std::to_string(e < 0 ? -e : e));
    return out;
}

std::string describe(mpfr_srcptr x) { return decimalText(x, 17); }

}  // namespace bignum

std::string Str(const BigFloat& x) {
    return decimalText(need(x, "Str"), zqGetOutputPrecision());
}
