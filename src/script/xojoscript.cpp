/*
 * Implements the non-template half of binding. Each bound method or property is stored with a
 * lower-case lookup name beside the name as given, and is appended to a deque, so entries the
 * compiler already points at keep their addresses. Opaque host values that cannot be converted
 * back are reported here as exceptions.
 */
#include "script/xojoscript.h"

#include <cstring>

#include "framework/exceptions.h"

namespace script {

// Folds only ASCII A to Z, so "Foo" and "FOO" match, while every other byte, including multi-byte
// UTF-8, is compared exactly as written.
std::string foldName(const std::string& name) {
    std::string s = name;
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

// A nil value raises NilObjectException; a boxed value holding a different C++ type raises
// RuntimeException.
void throwOpaque(bool isNil) {
    if (isNil) throw NilObjectException("a host value is Nil");
    throw RuntimeException("a host value of another type was passed back to the host");
}

}  // namespace script

XojoScript::XojoScript() = default;
XojoScript::~XojoScript() = default;

void XojoScript::addMethod(const std::string& name, script::Type result, std::vector<script::Type> params,
                           script::HostMethod::Thunk thunk, const void* target, std::size_t size) {
    script::HostMethod m;
    m.name = script::foldName(name);
    m.display = name;
    m.params = std::move(params);
    m.result = result;
    m.thunk = thunk;
    // Copies the member-function pointer's raw bytes into the fixed 32-byte buffer. The thunk's
    // static_assert, instantiated when bindMethod takes its address, requires the pointer type to
    // fit and to be trivially copyable.
    std::memcpy(m.target, target, size);
    methods_.push_back(std::move(m));
}

void XojoScript::addProperty(const std::string& name, script::Type type,
                             std::function<script::Value(XojoScript&)> get,
                             std::function<void(XojoScript&, const script::Value&)> set) {
    script::HostProperty p;
    p.name = script::foldName(name);
    p.display = name;
    p.type = type;
    p.get = std::move(get);
    p.set = std::move(set);
    properties_.push_back(std::move(p));
}
