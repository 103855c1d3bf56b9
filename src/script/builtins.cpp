// The numeric and string built-ins, Array(...) and the inline If at run time.
//
// Numbers: the Double functions are the C library's, bit for bit; the Integer ones wrap in 32
// bits as Integer arithmetic does (Abs of the least Integer is itself). Text: strings hold UTF-8
// as the script wrote it; positions and lengths count characters as Len does (a byte that does
// not continue a character starts one, so any byte string has a length), from 1. Searches
// (InStr, Replace, ReplaceAll, Split, NthField, CountFields) ignore ASCII case, as comparing
// strings does, and Uppercase and Lowercase change ASCII letters only.

#include <string.h>  // memmem

#include <algorithm>
#include <climits>
#include <cmath>

#include "framework/exceptions.h"
#include "framework/numbertext.h"
#include "script/nodes_builtins.h"

namespace script {

namespace {

bool continues(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

int64_t characters(const std::string& s) {
    int64_t n = 0;
    for (char c : s)
        if (!continues(c)) ++n;
    return n;
}

// The byte offset where the character after the first `n` starts (the size when there are no
// more); bytes that continue nothing at the very start go with the first character.
size_t offsetAfter(const std::string& s, int64_t n) {
    if (n <= 0) return 0;
    int64_t seen = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (continues(s[i])) continue;
        if (seen == n) return i;
        ++seen;
    }
    return s.size();
}

[[noreturn]] void badArgument(const char* function, const char* what, int64_t value) {
    throw OutOfBoundsException(std::string(function) + ": " + what + " " + std::to_string(value) + " is out of range");
}

void checkText(size_t size) {
    if (size > kMaxStringLength)
        throw ScriptOutOfMemoryException("a string grew beyond " + std::to_string(kMaxStringLength) + " bytes");
}

void checkItems(size_t n) {
    if (n > kMaxArrayLength)
        throw ScriptOutOfMemoryException("an array grew beyond " + std::to_string(kMaxArrayLength) + " elements");
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }
char upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

std::string folded(const std::string& s) {
    std::string out(s);
    for (char& c : out) c = lower(c);
    return out;
}

// Finds `needle` in a text ignoring ASCII case, in time linear in their lengths (the two texts
// folded once, then memmem).
class Finder {
public:
    Finder(const std::string& hay, const std::string& needle) : hay_(folded(hay)), needle_(folded(needle)) {}
    // The byte offset of the first match at or after `from`, or npos.
    size_t find(size_t from) const {
        if (needle_.empty() || from > hay_.size()) return std::string::npos;
        const void* p = memmem(hay_.data() + from, hay_.size() - from, needle_.data(), needle_.size());
        return p ? size_t(static_cast<const char*>(p) - hay_.data()) : std::string::npos;
    }
    size_t length() const { return needle_.size(); }

private:
    std::string hay_, needle_;
};

// Calls visit(begin, end) for each field of `s` between the delimiters, left to right, until it
// returns false. An empty text has no fields; an empty delimiter makes each character one.
template <class Visit>
void forEachField(const std::string& s, const std::string& delimiter, Visit visit) {
    if (s.empty()) return;
    if (delimiter.empty()) {
        for (size_t b = 0; b < s.size();) {
            size_t e = b + 1;
            while (e < s.size() && continues(s[e])) ++e;
            if (!visit(b, e)) return;
            b = e;
        }
        return;
    }
    Finder finder(s, delimiter);
    size_t b = 0;
    for (;;) {
        size_t p = finder.find(b);
        if (p == std::string::npos) {
            visit(b, s.size());
            return;
        }
        if (!visit(b, p)) return;
        b = p + finder.length();
    }
}

Value split(const std::string& s, const std::string& delimiter) {
    size_t count = 0;
    forEachField(s, delimiter, [&](size_t, size_t) { return ++count <= kMaxArrayLength; });
    checkItems(count);
    auto* a = new ArrObj();
    Value out = Value::adopt(VKind::Arr, a);
    a->fill = defaultValue(Type::of(TypeKind::String));
    a->items.reserve(count);
    forEachField(s, delimiter, [&](size_t b, size_t e) {
        a->items.push_back(Value::string(s.substr(b, e - b)));
        return true;
    });
    return out;
}

Value join(const Value& array, const std::string& delimiter) {
    ArrObj* a = needArray(array);
    size_t size = 0;
    for (size_t i = 0; i < a->items.size(); ++i) size += a->items[i].str().size() + (i ? delimiter.size() : 0);
    checkText(size);
    std::string out;
    out.reserve(size);
    for (size_t i = 0; i < a->items.size(); ++i) {
        if (i) out += delimiter;
        out += a->items[i].str();
    }
    return Value::string(std::move(out));
}

std::string replaced(const std::string& s, const std::string& from, const std::string& to, bool all) {
    Finder finder(s, from);
    std::vector<size_t> at;
    for (size_t p = finder.find(0); p != std::string::npos; p = finder.find(p + finder.length())) {
        at.push_back(p);
        if (!all) break;
    }
    if (at.empty()) return s;
    checkText(s.size() - at.size() * from.size() + at.size() * to.size());
    std::string out;
    size_t b = 0;
    for (size_t p : at) {
        out.append(s, b, p - b);
        out += to;
        b = p + from.size();
    }
    out.append(s, b, std::string::npos);
    return out;
}

int32_t inStr(int32_t start, const std::string& s, const std::string& find) {
    if (start < 1) badArgument("InStr", "start", start);
    size_t p = Finder(s, find).find(offsetAfter(s, int64_t(start) - 1));
    if (p == std::string::npos) return 0;
    int64_t n = 0;  // the characters starting at or before p
    for (size_t i = 0; i <= p; ++i)
        if (!continues(s[i])) ++n;
    return int32_t(std::max<int64_t>(n, 1));
}

std::string mid(const std::string& s, int32_t start, int64_t length) {
    if (start < 1) badArgument("Mid", "start", start);
    if (length < 0) badArgument("Mid", "length", length);
    const size_t b = offsetAfter(s, int64_t(start) - 1);
    const size_t e = offsetAfter(s, int64_t(start) - 1 + length);
    return s.substr(b, e - b);
}

std::string trimmed(const std::string& s) {
    auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    size_t b = 0, e = s.size();
    while (b < e && space(s[b])) ++b;
    while (e > b && space(s[e - 1])) --e;
    return s.substr(b, e - b);
}

std::string nthField(const std::string& s, const std::string& delimiter, int32_t n) {
    std::string out;
    int32_t i = 0;
    forEachField(s, delimiter, [&](size_t b, size_t e) {
        if (++i < n) return true;
        if (i == n) out = s.substr(b, e - b);
        return false;
    });
    return out;
}

int32_t countFields(const std::string& s, const std::string& delimiter) {
    int64_t n = 0;
    forEachField(s, delimiter, [&](size_t, size_t) {
        ++n;
        return true;
    });
    return int32_t(std::min<int64_t>(n, INT32_MAX));
}

Value number(double d) { return Value::fromDouble(d); }

}  // namespace

Value FnNode::eval(Frame& f) {
    auto dbl = [&](size_t i) { return args[i]->eval(f).d; };
    auto num = [&](size_t i) { return args[i]->eval(f).i; };
    switch (which) {
        case Fn::Floor: return number(std::floor(dbl(0)));
        case Fn::Ceiling: return number(std::ceil(dbl(0)));
        case Fn::Round: return number(std::round(dbl(0)));  // halves away from zero
        case Fn::AbsDbl: return number(std::fabs(dbl(0)));
        case Fn::Sqrt: return number(std::sqrt(dbl(0)));
        case Fn::Exp: return number(std::exp(dbl(0)));
        case Fn::Log: return number(std::log(dbl(0)));
        case Fn::Sin: return number(std::sin(dbl(0)));
        case Fn::Cos: return number(std::cos(dbl(0)));
        case Fn::Tan: return number(std::tan(dbl(0)));
        case Fn::ASin: return number(std::asin(dbl(0)));
        case Fn::ACos: return number(std::acos(dbl(0)));
        case Fn::ATan: return number(std::atan(dbl(0)));
        case Fn::Pow: {
            const double x = dbl(0);
            return number(std::pow(x, dbl(1)));
        }
        case Fn::ATan2: {
            const double y = dbl(0);
            return number(std::atan2(y, dbl(1)));
        }
        case Fn::MaxDbl: case Fn::MinDbl: {
            double r = dbl(0);
            for (size_t i = 1; i < args.size(); ++i) {
                const double x = dbl(i);
                if (x != r) r = which == Fn::MaxDbl ? std::fmax(r, x) : std::fmin(r, x);  // 0 and -0: the first
            }
            return number(r);
        }
        case Fn::AbsInt: {
            const int32_t x = num(0);
            return Value::fromInt(x < 0 ? wrapSub(0, x) : x);
        }
        case Fn::MaxInt: case Fn::MinInt: {
            int32_t r = num(0);
            for (size_t i = 1; i < args.size(); ++i) r = which == Fn::MaxInt ? std::max(r, num(i)) : std::min(r, num(i));
            return Value::fromInt(r);
        }
        case Fn::Sign: {
            const double x = dbl(0);
            return Value::fromInt(x > 0 ? 1 : x < 0 ? -1 : 0);
        }
        default: break;
    }
    // Text: the arguments are evaluated in order and held while the function reads them.
    Value a[3];
    for (size_t i = 0; i < args.size(); ++i) a[i] = args[i]->eval(f);
    static const std::string kSpace = " ";
    switch (which) {
        case Fn::Split: return split(a[0].str(), args.size() > 1 ? a[1].str() : kSpace);
        case Fn::Join: return join(a[0], args.size() > 1 ? a[1].str() : kSpace);
        case Fn::InStr:
            if (args.size() == 2) return Value::fromInt(inStr(1, a[0].str(), a[1].str()));
            return Value::fromInt(inStr(a[0].i, a[1].str(), a[2].str()));
        case Fn::CStrInt: return Value::string(std::to_string(a[0].i));
        case Fn::CStrDbl: return Value::string(doubleToStr(a[0].d));
        case Fn::CStrBool: return Value::string(a[0].b ? "True" : "False");
        case Fn::CStrStr: return a[0];
        default: break;
    }
    const std::string& s = a[0].str();  // the text the remaining functions work on
    switch (which) {
        case Fn::Left:
            if (a[1].i < 0) badArgument("Left", "count", a[1].i);
            return Value::string(s.substr(0, offsetAfter(s, a[1].i)));
        case Fn::Right: {
            if (a[1].i < 0) badArgument("Right", "count", a[1].i);
            return Value::string(s.substr(offsetAfter(s, characters(s) - a[1].i)));
        }
        case Fn::Mid: return Value::string(mid(s, a[1].i, args.size() > 2 ? a[2].i : INT64_MAX / 2));
        case Fn::Trim: return Value::string(trimmed(s));
        case Fn::Uppercase: case Fn::Lowercase: {
            std::string out(s);
            for (char& c : out) c = which == Fn::Uppercase ? upper(c) : lower(c);
            return Value::string(std::move(out));
        }
        case Fn::Replace: return Value::string(replaced(s, a[1].str(), a[2].str(), false));
        case Fn::ReplaceAll: return Value::string(replaced(s, a[1].str(), a[2].str(), true));
        case Fn::NthField: return Value::string(nthField(s, a[1].str(), a[2].i));
        case Fn::CountFields: return Value::fromInt(countFields(s, a[1].str()));
        case Fn::CDbl: {
            const double d = CDoubleFromText(s);  // as Val: the "C" locale, 0 for what is not finite
            return number(std::isfinite(d) ? d : 0);
        }
        default: break;
    }
    return Value();
}

Value ArrayOfNode::eval(Frame& f) {
    checkItems(items.size());
    auto* a = new ArrObj();
    Value out = Value::adopt(VKind::Arr, a);
    a->fill = fill;
    a->items.reserve(items.size());
    for (auto& item : items) a->items.push_back(item->eval(f));
    return out;
}

}  // namespace script
