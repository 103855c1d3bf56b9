#pragma once
// XojoScript: the base of a host object that a script uses as its context.
//
// A derived class binds its public methods and data members by name in its constructor; the
// script then calls them as plain names and reads or writes the members as variables. Binding
// records a typed signature and a small thunk per method, so the compiler resolves a call to one
// binding and the running script calls the thunk with its arguments in place, without any lookup.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "script/value.h"

class XojoScript;

namespace script {

[[noreturn]] void throwOpaque(bool isNil);

// How a C++ type travels into and out of a script. A class type the script has no type for
// travels as an opaque Variant: the script can hold it and hand it back to the host, no more.
template <class T>
struct HostType {
    static_assert(std::is_class_v<T>, "bound methods and properties use int32_t, double, bool, std::string or classes");
    static Type type() { return Type::of(TypeKind::Variant); }
    static const T& from(const Value& v) {
        if (!v.raw) throwOpaque(true);
        const T* p = std::any_cast<T>(&static_cast<BoxObj*>(v.r)->value);
        if (!p) throwOpaque(false);
        return *p;
    }
    static Value to(T x) { return Value::adopt(VKind::Box, new BoxObj(std::any(std::move(x)))); }
};
template <>
struct HostType<void> {
    static Type type() { return Type::of(TypeKind::Void); }
};
template <>
struct HostType<int32_t> {
    static Type type() { return Type::of(TypeKind::Integer); }
    static int32_t from(const Value& v) { return v.i; }
    static Value to(int32_t x) { return Value::fromInt(x); }
};
template <>
struct HostType<double> {
    static Type type() { return Type::of(TypeKind::Double); }
    static double from(const Value& v) { return v.d; }
    static Value to(double x) { return Value::fromDouble(x); }
};
template <>
struct HostType<bool> {
    static Type type() { return Type::of(TypeKind::Boolean); }
    static bool from(const Value& v) { return v.b; }
    static Value to(bool x) { return Value::fromBool(x); }
};
template <>
struct HostType<std::string> {
    static Type type() { return Type::of(TypeKind::String); }
    static const std::string& from(const Value& v) { return v.str(); }
    static Value to(std::string x) { return Value::string(std::move(x)); }
};

struct HostMethod {
    std::string name;  // folded to lower case
    std::string display;
    std::vector<Type> params;
    Type result;
    // The bound member function, kept as its bytes, and the thunk made for its exact type that
    // reads them back and unpacks the arguments: a call is one plain indirect call.
    using Thunk = Value (*)(XojoScript& self, const HostMethod& m, Value* args);
    Thunk thunk = nullptr;
    alignas(std::max_align_t) unsigned char target[32] = {};

    Value call(XojoScript& self, Value* args) const { return thunk(self, *this, args); }
};

struct HostProperty {
    std::string name;  // folded to lower case
    std::string display;
    Type type;
    std::function<Value(XojoScript&)> get;
    std::function<void(XojoScript&, const Value&)> set;
    // For a String property: appends to the member where it is, without reading it first.
    std::function<void(XojoScript&, const std::string&)> append;
    std::function<size_t(XojoScript&)> length;
};

std::string foldName(const std::string& name);

}  // namespace script

class XojoScript {
public:
    virtual ~XojoScript();
    XojoScript(const XojoScript&) = delete;
    XojoScript& operator=(const XojoScript&) = delete;

    // The bindings, for the engine's compiler. A compiled script points into them, so they are
    // kept where they are when more are added.
    const std::deque<script::HostMethod>& boundMethods() const { return methods_; }
    const std::deque<script::HostProperty>& boundProperties() const { return properties_; }

protected:
    XojoScript();

    // Binds a public method of the derived class under `name` (scripts ignore case). Binding one
    // name several times with different parameter types makes overloads.
    template <class Self, class R, class... Args>
    void bindMethod(const std::string& name, R (Self::*method)(Args...)) {
        static_assert(std::is_base_of_v<XojoScript, Self>, "the context derives from XojoScript");
        addMethod(name, script::HostType<std::decay_t<R>>::type(),
                  {script::HostType<std::decay_t<Args>>::type()...},
                  &thunk<Self, R, decltype(method), Args...>, &method, sizeof method);
    }
    template <class Self, class R, class... Args>
    void bindMethod(const std::string& name, R (Self::*method)(Args...) const) {
        static_assert(std::is_base_of_v<XojoScript, Self>, "the context derives from XojoScript");
        addMethod(name, script::HostType<std::decay_t<R>>::type(),
                  {script::HostType<std::decay_t<Args>>::type()...},
                  &thunk<const Self, R, decltype(method), Args...>, &method, sizeof method);
    }

    // Binds a public data member as a read/write property of the script.
    template <class Self, class T>
    void bindProperty(const std::string& name, T Self::*field) {
        static_assert(std::is_base_of_v<XojoScript, Self>, "the context derives from XojoScript");
        using H = script::HostType<T>;
        addProperty(
            name, H::type(),
            [field](XojoScript& self) { return H::to(static_cast<Self&>(self).*field); },
            [field](XojoScript& self, const script::Value& v) {
                static_cast<Self&>(self).*field = H::from(v);
            });
        if constexpr (std::is_same_v<T, std::string>) {
            properties_.back().append = [field](XojoScript& self, const std::string& text) {
                static_cast<Self&>(self).*field += text;
            };
            properties_.back().length = [field](XojoScript& self) { return (static_cast<Self&>(self).*field).size(); };
        }
    }

private:
    template <class S, class R, class M, class... Args>
    static script::Value thunk(XojoScript& self, const script::HostMethod& m, script::Value* args) {
        static_assert(sizeof(M) <= sizeof m.target && std::is_trivially_copyable_v<M>);
        M method;
        std::memcpy(&method, m.target, sizeof method);
        return invoke<S, R, Args...>(static_cast<S&>(self), method, args, std::index_sequence_for<Args...>{});
    }

    template <class S, class R, class... Args, class M, std::size_t... I>
    static script::Value invoke(S& self, M method, script::Value* args, std::index_sequence<I...>) {
        if constexpr (std::is_void_v<R>) {
            (self.*method)(script::HostType<std::decay_t<Args>>::from(args[I])...);
            return script::Value();
        } else {
            return script::HostType<std::decay_t<R>>::to(
                (self.*method)(script::HostType<std::decay_t<Args>>::from(args[I])...));
        }
    }

    void addMethod(const std::string& name, script::Type result, std::vector<script::Type> params,
                   script::HostMethod::Thunk thunk, const void* target, std::size_t size);
    void addProperty(const std::string& name, script::Type type,
                     std::function<script::Value(XojoScript&)> get,
                     std::function<void(XojoScript&, const script::Value&)> set);

    std::deque<script::HostMethod> methods_;
    std::deque<script::HostProperty> properties_;
};
