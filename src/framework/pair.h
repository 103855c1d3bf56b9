#pragma once
// The framework's Pair: two values side by side, read as Left and Right. Qt-free, like
// exceptions.h, so that the script context can hand one out.

template <class L, class R = L>
struct Pair {
    L Left;
    R Right;
};
