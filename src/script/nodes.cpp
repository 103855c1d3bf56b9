/*
 * The out-of-line parts of the executable nodes: the errors they raise, Integer division and
 * Double-to-Integer rules, number-to-text formatting, case-blind text order, the built-in
 * functions, array creation and resizing, and the For loop. Nodes call the throw helpers instead
 * of building messages themselves. Each path here that grows an array (Append, Insert,
 * NewArrayNode, ReDimNode) calls checkLength first, so kMaxArrayLength is enforced before any
 * allocation.
 */
#include "script/nodes.h"

#include "script/nodes_arrays.h"

#include <charconv>
#include <climits>

#include "framework/exceptions.h"
#include "framework/numbertext.h"

namespace script {

void throwNil(const char* what) {
    throw NilObjectException(std::string("the ") + what + " is Nil");
}

void throwNilCall(const Function& fn) {
    throw NilObjectException(fn.display + " called on Nil");
}

// `size` is the element count and the message shows size - 1, so an empty array reports an upper
// bound of -1; Insert passes size + 1 so its reported bound is the current length.
void throwBounds(int32_t index, size_t size) {
    throw OutOfBoundsException("index " + std::to_string(index) + " is outside the array (upper bound " +
                               std::to_string(int64_t(size) - 1) + ")");
}

int32_t intDivide(int32_t a, int32_t b) {
    if (b == 0) throw ScriptDivideByZeroException("Integer division by zero");
    if (b == -1) return wrapSub(0, a);  // INT_MIN \ -1 wraps
    return a / b;
}

int32_t intModulo(int32_t a, int32_t b) {
    if (b == 0) throw ScriptDivideByZeroException("Mod by zero");
    // Any value Mod -1 is 0; returning early avoids INT_MIN % -1, which traps.
    if (b == -1) return 0;
    return a % b;
}

int32_t doubleToInt(double d) {
    // NaN becomes 0 and values past the Integer range saturate: 3e9 gives INT32_MAX, while -2.7
    // truncates to -2.
    if (std::isnan(d)) return 0;
    if (d >= 2147483647.0) return INT32_MAX;
    if (d <= -2147483648.0) return INT32_MIN;
    return int32_t(d);  // toward zero
}

std::string doubleToStr(double d) {
    if (std::isnan(d)) return "NaN";
    if (std::isinf(d)) return d > 0 ? "INF" : "-INF";
    char buf[64];
    // As printf's %.7g in the "C" locale, whatever locale is in force.
    const auto end = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::general, 7).ptr;
    std::string s(buf, end);
    size_t e = s.find('e');
    // For example 1e7 formats as "1e+07" and the loop strips it to "1e+7"; the digits + 1 < size
    // test keeps one digit, so "1e+00" becomes "1e+0".
    if (e != std::string::npos) {  // e+07 -> e+7
        size_t digits = e + 2;
        while (digits + 1 < s.size() && s[digits] == '0') s.erase(digits, 1);
    }
    // Negative zero prints as "0".
    if (s == "-0") s = "0";
    return s;
}

// Bytes are compared one by one, with only ASCII letters folded; when one text is a prefix of the
// other, the shorter sorts first, so "ab" against "ABC" gives -1.
int compareText(const std::string& a, const std::string& b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

namespace {

// A negative code point or one above 0x10FFFF yields an empty string, so Chr of such a value is
// "".
std::string utf8(int32_t code) {
    std::string s;
    if (code < 0 || code > 0x10FFFF) return s;
    uint32_t c = uint32_t(code);
    if (c < 0x80) {
        s += char(c);
    } else if (c < 0x800) {
        s += char(0xC0 | (c >> 6));
        s += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += char(0xE0 | (c >> 12));
        s += char(0x80 | ((c >> 6) & 0x3F));
        s += char(0x80 | (c & 0x3F));
    } else {
        s += char(0xF0 | (c >> 18));
        s += char(0x80 | ((c >> 12) & 0x3F));
        s += char(0x80 | ((c >> 6) & 0x3F));
        s += char(0x80 | (c & 0x3F));
    }
    return s;
}

// The sequence length comes from the lead byte alone; a truncated sequence decodes only the bytes
// present, and an empty string gives 0.
int32_t firstCodePoint(const std::string& s) {
    if (s.empty()) return 0;
    unsigned char c = static_cast<unsigned char>(s[0]);
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    int32_t v = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
    for (int i = 1; i <= extra && size_t(i) < s.size(); ++i)
        v = (v << 6) | (static_cast<unsigned char>(s[size_t(i)]) & 0x3F);
    return v;
}

// Counts every byte that is not a 10xxxxxx continuation byte, so a multi-byte character counts
// once.
int32_t characterCount(const std::string& s) {
    int32_t n = 0;
    for (char ch : s)
        if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) ++n;
    return n;
}

void checkLength(size_t n) {
    if (n > kMaxArrayLength)
        throw ScriptOutOfMemoryException("an array grew beyond " + std::to_string(kMaxArrayLength) + " elements");
}

}  // namespace

Value BuiltinNode::eval(Frame& f) {
    switch (which) {
        case Builtin::Chr: return Value::string(utf8(args[0]->eval(f).i));
        case Builtin::StrInt: return Value::string(std::to_string(args[0]->eval(f).i));
        case Builtin::StrDbl: return Value::string(doubleToStr(args[0]->eval(f).d));
        case Builtin::StrInt64: return Value::string(std::to_string(args[0]->eval(f).l));
        case Builtin::StrBool: return Value::string(args[0]->eval(f).b ? "True" : "False");
        case Builtin::Asc: return Value::fromInt(firstCodePoint(args[0]->eval(f).str()));
        case Builtin::Len: return Value::fromInt(characterCount(args[0]->eval(f).str()));
        case Builtin::Val: {
            Value s = args[0]->eval(f);
            // Overflow, infinities and NaN all become 0, so Val always yields a finite Double.
            const double d = CDoubleFromText(s.str());  // as strtod in the "C" locale
            return Value::fromDouble(std::isfinite(d) ? d : 0);
        }
        case Builtin::Ubound: {
            Value a = args[0]->eval(f);
            return Value::fromInt(upperBound(a, 1));
        }
        case Builtin::UboundDim: {
            Value a = args[0]->eval(f);
            return Value::fromInt(upperBound(a, args[1]->eval(f).i));
        }
        case Builtin::Append: {
            Value a = args[0]->eval(f);
            Value v = args[1]->eval(f);
            // Both arguments are evaluated before the Nil check, so their side effects happen even
            // when the array is Nil.
            ArrObj* arr = needArray(a);
            checkLength(arr->items.size() + 1);
            arr->items.push_back(std::move(v));
            return Value();
        }
        case Builtin::Remove: {
            Value a = args[0]->eval(f);
            int32_t i = args[1]->eval(f).i;
            // element() checks Nil and bounds before anything changes; the removed value is moved
            // out so that its release happens only after the erase.
            Value gone = std::move(element(a, i));
            ArrObj* arr = a.arr();
            arr->items.erase(arr->items.begin() + i);
            return Value();  // `gone` is released after the array is consistent again
        }
        case Builtin::Insert: {
            Value a = args[0]->eval(f);
            int32_t i = args[1]->eval(f).i;
            Value v = args[2]->eval(f);
            ArrObj* arr = needArray(a);
            // An index equal to the length is allowed and appends at the end.
            if (i < 0 || size_t(i) > arr->items.size()) throwBounds(i, arr->items.size() + 1);
            checkLength(arr->items.size() + 1);
            arr->items.insert(arr->items.begin() + i, std::move(v));
            return Value();
        }
    }
    return Value();
}

Value NewArrayNode::eval(Frame& f) {
    // Without a bound the upper bound is -1, giving an empty array; a bound of 4 gives 5 elements,
    // each a copy of `fill`.
    int32_t ub = bound ? bound->eval(f).i : -1;
    if (ub < -1) throwBounds(ub, 0);
    checkLength(size_t(int64_t(ub) + 1));
    auto* a = new ArrObj();
    a->fill = fill;
    // The new array is owned by `v` before its elements are made.
    Value v = Value::adopt(VKind::Arr, a);
    a->items.assign(size_t(int64_t(ub) + 1), fill);
    return v;
}

Flow ReDimNode::exec(Frame& f) {
    Value a = array->eval(f);
    int32_t ub = bound->eval(f).i;
    ArrObj* arr = needArray(a);
    // A bound of -1 empties the array; any lower bound is an error.
    if (ub < -1) throwBounds(ub, arr->items.size());
    size_t n = size_t(int64_t(ub) + 1);
    checkLength(n);
    if (n < arr->items.size()) {
        // Release the dropped elements after the array has its new size, last one first.
        std::vector<Value> dropped(std::make_move_iterator(arr->items.begin() + ptrdiff_t(n)),
                                   std::make_move_iterator(arr->items.end()));
        arr->items.resize(n);
        for (size_t i = 0; i < dropped.size(); ++i) dropped[i].release();
    } else {
        // When the array grows, each new element is a copy of the array's fill value.
        arr->items.resize(n, arr->fill);
    }
    return Flow::Normal;
}

Flow ForNode::exec(Frame& f) {
    Flow out;
    if (!isDouble) {
        // The bounds and step are held in 64 bits so adding the step cannot overflow. A count that
        // would leave the Integer range ends the loop instead of wrapping: For i = 2147483646 To
        // 2147483647 runs twice, then stops.
        int64_t start = from->eval(f).i;
        int64_t end = to->eval(f).i;
        int64_t st = step ? step->eval(f).i : 1;
        // DownTo negates the step. A zero step counts as upward, so the loop runs while the
        // variable stays at or below the end.
        if (downTo) st = -st;
        var(f) = Value::fromInt(int32_t(start));
        for (;;) {
            f.rt->tick();
            int64_t v = var(f).i;
            // The end and step are evaluated once, but the variable is re-read each turn, so a
            // body that assigns it changes the count.
            if (st >= 0 ? v > end : v < end) return Flow::Normal;
            if (loopFlow(body->exec(f), Flow::ExitFor, Flow::ContinueFor, out)) return out;
            int64_t next = int64_t(var(f).i) + st;
            if (next > INT32_MAX || next < INT32_MIN) return Flow::Normal;
            var(f).i = int32_t(next);
        }
    }
    double start = from->eval(f).d;
    double end = to->eval(f).d;
    double st = step ? step->eval(f).d : 1.0;
    if (downTo) st = -st;
    var(f) = Value::fromDouble(start);
    for (;;) {
        f.rt->tick();
        double v = var(f).d;
        // The negated comparisons make a NaN variable or end stop the loop at once.
        if (st >= 0 ? !(v <= end) : !(v >= end)) return Flow::Normal;
        if (loopFlow(body->exec(f), Flow::ExitFor, Flow::ContinueFor, out)) return out;
        var(f).d = var(f).d + st;
    }
}

OperatorCallNode::~OperatorCallNode() = default;

}  // namespace script
