// The operand table as a caller sees it: id numbering, lookups, sharing of values, the failure
// clause (an id spent by a failed computation is never used), and the owner's x() and f().

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <iterator>
#include <map>
#include <string>

#include "context/bfscriptcontext.h"
#include "framework/exceptions.h"

namespace {

// Each test gets a fresh owner and a context built from it. owner must be declared before ctx
// because members are initialised in declaration order.
class OperandTableTest : public ::testing::Test {
protected:
    // Precision is global to the component, and some tests change it
    // (PrecisionsPassThroughToTheComponent sets 50 and 10). Resetting to 32 here keeps every
    // expected text in this file at 32 figures.
    void SetUp() override {
        zqSetPrecision(32);
        zqSetOutputPrecision(32);
    }
    SolverState owner;
    BFScriptContext ctx{owner};

    // Renders an id through the context's own SC_BFStr, at the output precision, which is the path
    // a script's output takes.
    std::string text(int32_t id) { return ctx.SC_BFStr(id); }
    // table() stays null until something creates the table, so a context that has never stored
    // anything counts as 0 entries.
    size_t entries() const { return ctx.table() ? ctx.table()->size() : 0; }
};

TEST_F(OperandTableTest, IdsCountUpFromOneAndAreNeverReused) {
    EXPECT_EQ(ctx.table(), nullptr);
    EXPECT_EQ(ctx.SC_BFConstructor(1.5), 1);
    EXPECT_EQ(ctx.SC_BFConstructor(std::string("2.25")), 2);
    // The sum gets the next id, 3, and holds 1.5 + 2.25 = 3.75. Both operands stay stored.
    EXPECT_EQ(ctx.SC_BFOperatorAdd(1, 2), 3);
    EXPECT_EQ(text(3), "3.75");
    ctx.SC_BFDestructor(2);
    EXPECT_TRUE(ctx.SC_BFOperand(2).isNil());
    EXPECT_EQ(ctx.SC_BFConstructor(7.0), 4);  // never 2 again
    EXPECT_EQ(text(1), "1.5");
}

// Destroying is a no-op for an id the table never held, one that is already gone, or any id when
// no table exists. It issues no id either, so the only id spent is 1.
TEST_F(OperandTableTest, DestructorOfAnAbsentIdChangesNothing) {
    ctx.SC_BFDestructor(5);  // no table yet
    EXPECT_EQ(ctx.table(), nullptr);
    ctx.SC_BFConstructor(1.0);
    ctx.SC_BFDestructor(99);  // never issued
    ctx.SC_BFDestructor(1);
    ctx.SC_BFDestructor(1);   // already removed
    EXPECT_EQ(entries(), 0u);
    EXPECT_EQ(ctx.lastIssuedId(), 1);
}

// Before a table exists, the pair lookup reports both sides as empty, like the single lookup.
TEST_F(OperandTableTest, LookupsOfAbsentIds) {
    EXPECT_TRUE(ctx.SC_BFOperand(0).isNil());
    auto before = ctx.SC_BFOperands(0, 0);
    EXPECT_TRUE(before.Left.isNil());
    EXPECT_TRUE(before.Right.isNil());
    EXPECT_EQ(ctx.table(), nullptr);  // lookups create nothing

    // Once a table exists, the pair lookup reads an absent id as a fresh zero instead of empty.
    ctx.SC_BFConstructor(3.0);
    auto after = ctx.SC_BFOperands(0, 0);
    ASSERT_FALSE(after.Left.isNil());
    ASSERT_FALSE(after.Right.isNil());
    EXPECT_EQ(after.Left.Operator_Compare(0), 0);
    EXPECT_FALSE(after.Left.sameValue(after.Right));  // each absent id gets a zero of its own
    EXPECT_EQ(entries(), 1u);                          // and none is stored
}

// Ids here run as follows: 1 is spent by the bad text, a is 2, zero is 3, and 4 is spent by the
// failed division. So the next constructor gets 5, which is zero + 2.
TEST_F(OperandTableTest, FailedComputationSpendsItsId) {
    // On a brand-new context the failed call still leaves an empty table behind.
    EXPECT_THROW(ctx.SC_BFConstructor(std::string("abc")), zqBadEntryNumberException);
    ASSERT_NE(ctx.table(), nullptr);
    EXPECT_EQ(entries(), 0u);
    EXPECT_EQ(ctx.lastIssuedId(), 1);

    int32_t a = ctx.SC_BFConstructor(1.0);  // 2
    int32_t zero = ctx.SC_BFConstructor(0.0);  // 3
    EXPECT_THROW(ctx.SC_BFOperatorDivide(a, zero), zqDivideByZeroException);
    // Id 4 was issued to the division that threw, and nothing was stored under it.
    EXPECT_TRUE(ctx.SC_BFOperand(4).isNil());
    EXPECT_EQ(ctx.SC_BFConstructor(2.0), zero + 2);
}

// Convert gives a new id that names the same value object rather than a copy. Destroying the
// source id leaves the converted one readable.
TEST_F(OperandTableTest, ConvertSharesTheValueItself) {
    int32_t k = ctx.SC_BFConstructor(std::string("0.1"));
    int32_t c = ctx.SC_BFOperatorConvert(k);
    EXPECT_NE(c, k);
    EXPECT_TRUE(ctx.SC_BFOperand(c).sameValue(ctx.SC_BFOperand(k)));
    ctx.SC_BFDestructor(k);
    EXPECT_EQ(text(c), "0.1");

    // Converting an absent id stores an empty entry, which the pair lookup reads as empty, not 0.
    int32_t e = ctx.SC_BFOperatorConvert(1000);
    EXPECT_EQ(ctx.table()->count(e), 1u);
    EXPECT_TRUE(ctx.SC_BFOperand(e).isNil());
    EXPECT_TRUE(ctx.SC_BFOperands(e, c).Left.isNil());
    // The same empty entry raises different exception types depending on its side. As the left
    // operand the context's NilObjectException comes out; as the right operand the component's
    // zqNilObjectException comes out.
    EXPECT_THROW(ctx.SC_BFOperatorAdd(e, c), NilObjectException);
    EXPECT_THROW(ctx.SC_BFOperatorAdd(c, e), zqNilObjectException);  // empty second value
}

TEST_F(OperandTableTest, GetxAndPutfExchangeTheOwnersValues) {
    redim(owner.x, 2);
    redim(owner.f, 2);
    owner.x[0] = BigFloat(std::string("1.25"));
    int32_t id = ctx.SC_BFGetx(0);
    EXPECT_TRUE(ctx.SC_BFOperand(id).sameValue(owner.x[0]));
    owner.x[0] = BigFloat(9.0);  // the solver moves on; the id keeps naming the old value
    EXPECT_EQ(text(id), "1.25");

    int32_t empty = ctx.SC_BFGetx(1);  // an element holding no value
    EXPECT_TRUE(ctx.SC_BFOperand(empty).isNil());
    EXPECT_EQ(ctx.table()->count(empty), 1u);

    int32_t last = ctx.lastIssuedId();
    // Out-of-range indices throw, but each call has already spent its id, so two failures move
    // lastIssuedId up by 2.
    EXPECT_THROW(ctx.SC_BFGetx(3), OutOfBoundsException);
    EXPECT_THROW(ctx.SC_BFGetx(-1), OutOfBoundsException);
    EXPECT_EQ(ctx.lastIssuedId(), last + 2);  // both ids spent

    // Putf shares the id's value into owner.f[index]. An absent id writes an empty element.
    ctx.SC_BFPutf(id, 1);
    EXPECT_TRUE(owner.f[1].sameValue(ctx.SC_BFOperand(id)));
    ctx.SC_BFPutf(12345, 0);
    EXPECT_TRUE(owner.f[0].isNil());
    EXPECT_THROW(ctx.SC_BFPutf(id, 3), OutOfBoundsException);
    EXPECT_EQ(ctx.lastIssuedId(), last + 2);  // Putf issues nothing
}

// Each context has its own table and id counter, and writes only its own owner's f().
TEST_F(OperandTableTest, TwoOwnersDoNotTouchEachOther) {
    SolverState other;
    BFScriptContext second(other);
    redim(owner.x, 1);
    redim(owner.f, 1);
    redim(other.x, 1);
    redim(other.f, 1);
    owner.x[0] = BigFloat(1.0);
    other.x[0] = BigFloat(2.0);
    int32_t mine = ctx.SC_BFGetx(0);
    int32_t theirs = second.SC_BFGetx(0);
    EXPECT_EQ(mine, 1);
    EXPECT_EQ(theirs, 1);  // each context counts its own ids
    second.SC_BFPutf(theirs, 0);
    EXPECT_TRUE(owner.f[0].isNil());
    EXPECT_EQ(Str(other.f[0]), "2");
    EXPECT_EQ(text(mine), "1");
}

// --- arithmetic, power and comparison ---

struct ArithmeticCase {
    const char* name;
    // Receives the context plus the ids holding 4 and 0, and returns the id of the result.
    std::function<int32_t(BFScriptContext&, int32_t four, int32_t zero)> call;
    const char* expected;  // text at 32 figures
};

class ArithmeticTest : public OperandTableTest,
                       public ::testing::WithParamInterface<ArithmeticCase> {};

// four is id 1 and zero is id 2, so the operation must come out as id 3. For example,
// PowerToInteger gives 4^5 = 1024 under id 3.
TEST_P(ArithmeticTest, GivesTheValue) {
    int32_t four = ctx.SC_BFConstructor(4.0);
    int32_t zero = ctx.SC_BFConstructor(0.0);
    int32_t id = GetParam().call(ctx, four, zero);
    EXPECT_EQ(id, 3);
    EXPECT_EQ(text(id), GetParam().expected);
}

// No test here issues anywhere near 77 ids, so this id is always absent. Pair operations read it
// as zero: AddAbsent gives 4 + 0 = 4, and MultiplyAbsent gives 0.
const int32_t kAbsent = 77;

INSTANTIATE_TEST_SUITE_P(
    Operators, ArithmeticTest,
    ::testing::Values(
        ArithmeticCase{"AddAbsentIsAddZero", [](auto& c, int32_t a, int32_t) { return c.SC_BFOperatorAdd(a, kAbsent); }, "4"},
        ArithmeticCase{"MultiplyAbsentIsZero", [](auto& c, int32_t a, int32_t) { return c.SC_BFOperatorMultiply(a, kAbsent); }, "0"},
        ArithmeticCase{"AddDouble", [](auto& c, int32_t a, int32_t) { return c.SC_BFOperatorAddDouble(a, 1.5); }, "5.5"},
        ArithmeticCase{"Subtract", [](auto& c, int32_t a, int32_t z) { return c.SC_BFOperatorSubtract(z, a); }, "-4"},
        ArithmeticCase{"SubtractDouble", [](auto& c, int32_t a, int32_t) { return c.SC_BFOperatorSubtractDouble(a, 0.5); }, "3.5"},
        ArithmeticCase{"SubtractRightIsDoubleMinusValue", [](auto& c, int32_t a, int32_t) { return c.SC_BFOperatorSubtractRightDouble(10.0, a); }, "6"},
        ArithmeticCase{"MultiplyDouble", [](auto& c, int32_t a, int32_t) { return c.SC_BFOperatorMultiplyDouble(a, -2.5); }, "-10"},
        ArithmeticCase{"Divide", [](auto& c, int32_t a, int32_t) { return c.SC_BFOperatorDivide(a, a); }, "1"},
        ArithmeticCase{"DivideDouble", [](auto& c, int32_t a, int32_t) { return c.SC_BFOperatorDivideDouble(a, 3.0); }, "1.3333333333333333333333333333333"},
        ArithmeticCase{"DivideRightIsDoubleOverValue", [](auto& c, int32_t a, int32_t) { return c.SC_BFOperatorDivideRightDouble(1.0, a); }, "0.25"},
        ArithmeticCase{"PowerToInteger", [](auto& c, int32_t a, int32_t) { return c.SC_BFOperatorPowerToInteger(a, 5); }, "1024"},
        ArithmeticCase{"PowerDouble", [](auto& c, int32_t a, int32_t) { return c.SC_BFOperatorPower(a, 0.5); }, "2"},
        ArithmeticCase{"PowerOperand", [](auto& c, int32_t a, int32_t z) { return c.SC_BFOperatorPower(a, z); }, "1"},
        ArithmeticCase{"Negate", [](auto& c, int32_t a, int32_t) { return c.SC_BFOperatorNegate(a); }, "-4"}),
    [](const auto& info) { return std::string(info.param.name); });

// An operand exponent 0.5 is computed at the working precision, giving the square root of 2 to all
// 32 figures.
TEST_F(OperandTableTest, PowerWithOperandExponentIsAtWorkingPrecision) {
    int32_t two = ctx.SC_BFConstructor(2.0);
    int32_t half = ctx.SC_BFConstructor(0.5);
    EXPECT_EQ(text(ctx.SC_BFOperatorPower(two, half)), "1.4142135623730950488016887242097");
}

// expectThrow carries the expected exception type. EXPECT_THROW needs the type at compile time, so
// each row builds its checker with throws<E>().
struct FailureCase {
    const char* name;
    std::function<void(BFScriptContext&, int32_t value, int32_t zero)> call;
    std::function<void(const std::function<void()>&)> expectThrow;
};

class FailureTest : public OperandTableTest, public ::testing::WithParamInterface<FailureCase> {};

// Each failure spends one id: the next operand gets an id two above the last one returned.
TEST_P(FailureTest, SpendsTheIdAndStoresNothing) {
    int32_t value = ctx.SC_BFConstructor(2.0);
    int32_t zero = ctx.SC_BFConstructor(0.0);
    GetParam().expectThrow([&] { GetParam().call(ctx, value, zero); });
    // Only value and zero remain stored; the failed operation left no entry.
    EXPECT_EQ(entries(), 2u);
    // value is 1 and zero is 2, and the failure spent 3, so the next constructor gets 4.
    EXPECT_EQ(ctx.SC_BFConstructor(1.0), zero + 2);
}

// Builds a checker that runs the call and expects exception type E, so types can vary across the
// rows of one parameter list.
template <class E>
std::function<void(const std::function<void()>&)> throws() {
    return [](const std::function<void()>& f) { EXPECT_THROW(f(), E); };
}

INSTANTIATE_TEST_SUITE_P(
    Operators, FailureTest,
    ::testing::Values(
        FailureCase{"DivideByAbsentIsDivideByZero", [](auto& c, int32_t v, int32_t) { c.SC_BFOperatorDivide(v, kAbsent); }, throws<zqDivideByZeroException>()},
        FailureCase{"DivideDoubleByZero", [](auto& c, int32_t v, int32_t) { c.SC_BFOperatorDivideDouble(v, 0.0); }, throws<zqDivideByZeroException>()},
        FailureCase{"DivideRightByZeroValue", [](auto& c, int32_t, int32_t z) { c.SC_BFOperatorDivideRightDouble(1.0, z); }, throws<zqDivideByZeroException>()},
        FailureCase{"SingleLookupOfAbsentIsNil", [](auto& c, int32_t, int32_t) { c.SC_BFOperatorAddDouble(kAbsent, 1.5); }, throws<NilObjectException>()},
        FailureCase{"NegateAbsent", [](auto& c, int32_t, int32_t) { c.SC_BFOperatorNegate(kAbsent); }, throws<NilObjectException>()},
        FailureCase{"FunctionOfAbsentIsNilForTheComponent", [](auto& c, int32_t, int32_t) { c.SC_BFzqGamma(kAbsent); }, throws<zqNilObjectException>()},
        FailureCase{"IbetaWithAbsentX", [](auto& c, int32_t v, int32_t) { c.SC_BFzqIbeta(v, v, kAbsent); }, throws<zqNilObjectException>()},
        FailureCase{"LogOfZero", [](auto& c, int32_t, int32_t z) { c.SC_BFzqFunction(z, 2); }, throws<zqNegativeOrZeroException>()}),
    [](const auto& info) { return std::string(info.param.name); });

// Add creates the table and spends id 1 before its lookup finds both sides empty, so the failure
// leaves an empty table behind.
TEST_F(OperandTableTest, AddOnAContextWithoutTableIsNilButMakesTheTable) {
    EXPECT_THROW(ctx.SC_BFOperatorAdd(1, 2), NilObjectException);
    ASSERT_NE(ctx.table(), nullptr);
    EXPECT_EQ(entries(), 0u);
    EXPECT_EQ(ctx.lastIssuedId(), 1);
}

// Unlike Add, Compare on a context without a table throws and still creates nothing.
TEST_F(OperandTableTest, ComparisonsGiveTheSignAndCreateNothing) {
    EXPECT_THROW(ctx.SC_BFOperatorCompare(1, 2), NilObjectException);  // no table: both empty
    EXPECT_EQ(ctx.table(), nullptr);
    int32_t one = ctx.SC_BFConstructor(1.0);
    int32_t two = ctx.SC_BFConstructor(2.0);
    int32_t minus = ctx.SC_BFConstructor(-3.0);
    const int32_t last = ctx.lastIssuedId();
    struct Row { int32_t a, b, expected; };
    // The pair compare reads kAbsent as zero: -3 against 0 gives -1, and 1 against 0 gives 1.
    for (Row r : {Row{one, two, -1}, Row{two, two, 0}, Row{two, one, 1}, Row{minus, kAbsent, -1},
                  Row{one, kAbsent, 1}}) {
        EXPECT_EQ(ctx.SC_BFOperatorCompare(r.a, r.b), r.expected) << r.a << " vs " << r.b;
    }
    EXPECT_EQ(ctx.SC_BFOperatorCompare(one, 1.0), 0);
    EXPECT_EQ(ctx.SC_BFOperatorCompare(one, 1.5), -1);
    EXPECT_EQ(ctx.SC_BFOperatorCompare(minus, -3.5), 1);
    // Comparing with a Double uses the single lookup, so an absent id is empty there and throws
    // instead of reading as zero.
    EXPECT_THROW(ctx.SC_BFOperatorCompare(kAbsent, 2.0), NilObjectException);
    EXPECT_EQ(ctx.lastIssuedId(), last);
    EXPECT_EQ(entries(), 3u);
}

// Results are not cached: a repeated computation gets a new id each time. Here a is 1, the two Pi
// values are 2 and 3, and the products are 4 and 5.
TEST_F(OperandTableTest, SameOperationTwiceGivesTwoIdsOfEqualValue) {
    int32_t a = ctx.SC_BFConstructor(3.0);
    int32_t p = ctx.SC_BFzqPi();
    int32_t q = ctx.SC_BFzqPi();
    EXPECT_NE(p, q);
    EXPECT_EQ(ctx.SC_BFOperatorCompare(p, q), 0);
    int32_t s1 = ctx.SC_BFOperatorMultiply(a, a);
    int32_t s2 = ctx.SC_BFOperatorMultiply(a, a);
    EXPECT_NE(s1, s2);
    EXPECT_EQ(text(s2), "9");
}

// --- functions and precisions ---

TEST_F(OperandTableTest, FunctionCodesOutsideTheTableGiveZeroAndSpendAnId) {
    // The codes 16 and -1 return 0 instead of an id. Each call still spends one id and stores
    // nothing.
    int32_t x = ctx.SC_BFConstructor(0.5);
    for (int32_t code : {16, -1}) {
        const int32_t last = ctx.lastIssuedId();
        EXPECT_EQ(ctx.SC_BFzqFunction(x, code), 0);
        EXPECT_EQ(entries(), 1u);
        EXPECT_EQ(ctx.lastIssuedId(), last + 1);
    }
    // x took id 1 and the two bad codes spent 2 and 3, so the next id is 4.
    EXPECT_EQ(ctx.SC_BFConstructor(1.0), 4);
}

TEST_F(OperandTableTest, FunctionCodesPickTheirFunction) {
    int32_t half = ctx.SC_BFConstructor(0.5);
    // Each text is the function of 0.5 at 32 figures: code 0 gives 0.25 and code 2 gives ln 0.5.
    // Entry 14 is never compared because the loop skips that code.
    const char* expected[16] = {
        "0.25", "0.70710678118654752440084436210485", "-0.69314718055994530941723212145818",
        "1.6487212707001281468486507878142", "0.47942553860420300027328793521557",
        "0.87758256189037271611628158260383", "0.54630248984379051325517946578029",
        "0.52359877559829887307710723054658", "1.0471975511965977461542144610932",
        "0.46364760900080611621425623146121", "0.52109530549374736162242562641149",
        "1.1276259652063807852262251614027", "0.46211715726000975850231848364367",
        "0.48121182505960344749775891342437", "", "0.54930614433405484569762261846126"};
    for (int32_t code = 0; code < 16; ++code) {
        if (code == 14) {  // aCosh(0.5) lies outside the real domain
            EXPECT_ANY_THROW(ctx.SC_BFzqFunction(half, code));
            continue;
        }
        EXPECT_EQ(text(ctx.SC_BFzqFunction(half, code)), expected[code]) << "code " << code;
    }
}

// With y = 1 and x = -1 the angle lies in the second quadrant. Swapping the arguments would give
// -pi/4 instead.
TEST_F(OperandTableTest, ATan2TakesYFirst) {
    int32_t one = ctx.SC_BFConstructor(1.0);
    int32_t minusOne = ctx.SC_BFConstructor(-1.0);
    int32_t angle = ctx.SC_BFzqaTan2(one, minusOne);
    EXPECT_EQ(text(angle), "2.3561944901923449288469825374596");  // 3 pi / 4
}

// The order comes from the pair lookup, so an absent order reads as zero and matches J of order 0.
TEST_F(OperandTableTest, PairFunctionsReadAnAbsentOrderAsZero) {
    int32_t x = ctx.SC_BFConstructor(std::string("1.5"));
    int32_t zero = ctx.SC_BFConstructor(0.0);
    EXPECT_EQ(text(ctx.SC_BFzqBesselJ(kAbsent, x)), text(ctx.SC_BFzqBesselJ(zero, x)));
}

// Both precisions are handed straight to the component. Output precision 10 prints Pi with 10
// figures.
TEST_F(OperandTableTest, PrecisionsPassThroughToTheComponent) {
    ctx.SC_BFSetPrecision(50);
    EXPECT_EQ(zqGetPrecision(), 50);
    EXPECT_EQ(ctx.SC_BFGetPrecision(), 50);
    ctx.SC_BFSetOutputPrecision(10);
    EXPECT_EQ(ctx.SC_BFGetOutputPrecision(), zqGetOutputPrecision());
    EXPECT_EQ(text(ctx.SC_BFzqPi()), "3.141592654");
    ctx.SC_BFSetPrecision(0);  // handed over unchanged; the component decides what it means
    EXPECT_EQ(ctx.SC_BFGetPrecision(), zqGetPrecision());
}

}  // namespace

// The table's probing and backward-shift deletion against a plain map, through growth and
// wrap-around, with ids issued in order and released in a scrambled order as scripts do. The
// steady workloads keep the table small while some ids live on for good, scattered or as one run
// of consecutive ids (a script's array), so new ids keep landing on the old ones' slots.
TEST(OperandTableStructure, AgreesWithAMapModel) {
    // One run's shape: how often ids are added, how many may live at once, and which ids stay live
    // for good.
    struct Workload {
        const char* name;
        int insertPercent;  // chance of a new id while below the cap
        size_t cap;         // live ids above which one is always released
        int pinEvery;       // every n-th id is never released (0: none)
        int pinFirst;       // nor are the ids up to this one
    };
    // growing has no cap, so size drifts up at 55 percent insertion. The steady workloads hold
    // near 24 or 300 live ids: one keeps every 150th id forever, the other keeps ids 1 to 100.
    const Workload workloads[] = {
        {"growing", 55, SIZE_MAX, 0, 0},
        {"steady with long-lived ids", 50, 24, 150, 0},
        {"steady beside a run of long-lived ids", 50, 300, 0, 100},
    };
    for (const Workload& w : workloads) {
        SCOPED_TRACE(w.name);
        OperandTable table;
        std::map<int32_t, int32_t> model;  // id -> the value it holds
        uint32_t seed = 12345;
        // A fixed-seed linear congruential generator keeps every run identical. The comma operator
        // updates seed first, then yields bits 16 to 30 of it.
        auto random = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7fff; };
        auto pinned = [&w](int32_t id) {
            return id <= w.pinFirst || (w.pinEvery > 0 && id % w.pinEvery == 0);
        };
        int32_t nextId = 1;
        for (int step = 0; step < 20000; ++step) {
            // Insertion is forced when nothing is live, since there is nothing to erase. Above the
            // cap only releases happen, so size can reach cap + 1 at most.
            if (model.empty() || (model.size() <= w.cap && int(random() % 100) < w.insertPercent)) {
                int32_t id = nextId++;
                table.insert_or_assign(id, BigFloat(static_cast<double>(id)));
                model[id] = id;
            } else {
                auto it = model.begin();
                // Picks a uniformly random live id by walking the ordered map. This is linear per
                // step, but the model stays small enough.
                std::advance(it, static_cast<long>(random() % model.size()));
                // A pinned pick skips the step entirely, so pinned ids never leave and keep
                // occupying their slots.
                if (pinned(it->first))
                    continue;
                table.erase(it->first);
                model.erase(it);
            }
            // Every 97 steps the check compares sizes, checks presence and value both ways over
            // the last 300 ids, and confirms every live id, including old pinned ones, is still
            // found.
            if (step % 97 == 0) {
                ASSERT_EQ(table.size(), model.size());
                for (int32_t id = std::max(1, nextId - 300); id < nextId; ++id) {
                    const BigFloat* entry = table.find(id);
                    ASSERT_EQ(entry != nullptr, model.count(id) == 1) << "id " << id;
                    if (entry)
                        ASSERT_EQ(entry->Operator_Compare(static_cast<double>(id)), 0);
                }
                for (const auto& [id, value] : model)
                    ASSERT_NE(table.find(id), nullptr) << "id " << id;
            }
        }
        // Ids start at 1, so 0 and negative ids are never stored and must not be found.
        EXPECT_EQ(table.find(0), nullptr);
        EXPECT_EQ(table.find(-5), nullptr);
    }
}
