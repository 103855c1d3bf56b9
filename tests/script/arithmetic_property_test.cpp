// Random Integer expressions, built as trees and printed with only the parentheses that the
// documented precedence needs (left-associative binary operators, unary minus above * / \ Mod),
// then checked against the tree's own value computed with 32-bit wrapping. A wrong precedence,
// associativity or wrap shows as a wrong line. Fixed seed: the same cases every run.

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <random>

#include "handle_host.h"

namespace {

const int32_t kValues[] = {7, -3, INT32_MAX, INT32_MIN, 12345, -1, 2, 100000, 3, -65536};

struct Node {
    char op = 0;  // 0 leaf, 'n' negation, or + - * \ %
    int var = 0;
    std::unique_ptr<Node> l, r;
};

int precedence(const Node& n) {
    switch (n.op) {
        case 0: return 9;
        case 'n': return 7;
        case '+': case '-': return 5;
        default: return 6;
    }
}

int32_t wrap(int64_t v) { return int32_t(uint32_t(uint64_t(v))); }

int32_t value(const Node& n) {
    if (n.op == 0) return kValues[n.var];
    if (n.op == 'n') return wrap(-int64_t(value(*n.l)));
    int64_t a = value(*n.l), b = value(*n.r);
    switch (n.op) {
        case '+': return wrap(a + b);
        case '-': return wrap(a - b);
        case '*': return wrap(a * b);
        case '\\': return wrap(a / b);  // in 64 bits INT_MIN / -1 does not overflow; wrap gives INT_MIN
        default: return wrap(a % b);
    }
}

std::string print(const Node& n) {
    if (n.op == 0) return "a" + std::to_string(n.var);
    if (n.op == 'n') {
        std::string inner = print(*n.l);
        return precedence(*n.l) < 7 ? "-(" + inner + ")" : "-" + inner;
    }
    int p = precedence(n);
    std::string left = print(*n.l), right = print(*n.r);
    if (precedence(*n.l) < p) left = "(" + left + ")";
    if (precedence(*n.r) <= p) right = "(" + right + ")";
    std::string op = n.op == '%' ? " Mod " : std::string(" ") + n.op + " ";
    return left + op + right;
}

std::unique_ptr<Node> build(std::mt19937& rng, int depth) {
    auto n = std::make_unique<Node>();
    int pick = int(rng() % 8);
    if (depth == 0 || pick < 2) {
        n->var = int(rng() % 10);
        return n;
    }
    if (pick == 2) {
        n->op = 'n';
        n->l = build(rng, depth - 1);
        return n;
    }
    const char ops[] = {'+', '-', '*', '\\', '%'};
    n->op = ops[rng() % 5];
    n->l = build(rng, depth - 1);
    n->r = build(rng, depth - 1);
    if ((n->op == '\\' || n->op == '%') && value(*n->r) == 0) n->op = '+';  // no division by zero here
    return n;
}

TEST(ArithmeticProperty, RandomIntegerExpressionsMatchTheirTrees) {
    std::mt19937 rng(20261212);
    std::string source;
    for (int i = 0; i < 10; ++i) source += "Dim a" + std::to_string(i) + " As Integer = " + std::to_string(kValues[i]) + "\n";
    std::vector<std::string> expected, printed;
    for (int k = 0; k < 400; ++k) {
        auto tree = build(rng, 5);
        printed.push_back(print(*tree));
        expected.push_back(std::to_string(value(*tree)));
        source += "print(str(" + printed.back() + "))\n";
    }
    auto host = std::make_shared<HandleHost>();
    RbScript engine;
    engine.setContext(host);
    engine.setSource(source);
    CompileResult r = compileWith(engine);
    ASSERT_FALSE(r.failed) << "line " << r.line << ": " << r.message;
    engine.Run();
    ASSERT_EQ(host->printed.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(host->printed[i], expected[i]) << printed[i];
}

}  // namespace
