// The graphics library's start-up rules and its matrices against results worked out by hand.
#include <array>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include <gdiplus.h>

namespace
{

using namespace Gdiplus;

using Elements = std::array<REAL, 6>;

// Keeps the library started for one test.
class Started
{
public:
    Started()
    {
        const GdiplusStartupInput input;
        // A constructor cannot use the ASSERT macros, which return from the function, so a failed
        // start is only recorded and the test goes on.
        EXPECT_EQ(GdiplusStartup(&m_token, &input, nullptr), Ok);
    }
    // A copy would give the same token back twice.
    Started(const Started&) = delete;
    Started& operator=(const Started&) = delete;
    ~Started() { GdiplusShutdown(m_token); }

private:
    // Stays 0 if the start fails, and shutting down with 0 has no effect, as the first test
    // checks.
    ULONG_PTR m_token = 0;
};

// Returns the elements as m11, m12, m21, m22, dx, dy. A point (x, y) maps to (x * m11 + y * m21 +
// dx, x * m12 + y * m22 + dy), which is the rule behind the expected values in these tests.
Elements ElementsOf(const GpMatrix* matrix)
{
    Elements elements{};
    EXPECT_EQ(GdipGetMatrixElements(matrix, elements.data()), Ok);
    return elements;
}

void ExpectElements(const Elements& actual, const Elements& expected)
{
    for (std::size_t i = 0; i < actual.size(); ++i)
    {
        // Sines and cosines are rounded, so exact equality would fail on turned matrices.
        EXPECT_NEAR(actual[i], expected[i], 1e-5) << "element " << i;
    }
}

TEST(GdiplusMatrix, AnswersNotInitializedUntilStartedAndAfterTheLastShutdown)
{
    // Runs once with a null matrix before any start and once with a real one after the last
    // shutdown.
    const auto expectNotInitialized = [](GpMatrix* matrix)
    {
        GpMatrix* created = nullptr;
        REAL elements[6] = {};
        PointF point(1, 2);
        EXPECT_EQ(GdipCreateMatrix(&created), GdiplusNotInitialized);
        // A refused call must not hand out a matrix.
        EXPECT_EQ(created, nullptr);
        EXPECT_EQ(GdipSetMatrixElements(matrix, 1, 0, 0, 1, 0, 0), GdiplusNotInitialized);
        EXPECT_EQ(GdipGetMatrixElements(matrix, elements), GdiplusNotInitialized);
        EXPECT_EQ(GdipRotateMatrix(matrix, 90, MatrixOrderPrepend), GdiplusNotInitialized);
        EXPECT_EQ(GdipScaleMatrix(matrix, 2, 2, MatrixOrderAppend), GdiplusNotInitialized);
        EXPECT_EQ(GdipTransformMatrixPoints(matrix, &point, 1), GdiplusNotInitialized);
        EXPECT_EQ(point.X, 1);
    };
    // The null matrix must still give GdiplusNotInitialized and not InvalidParameter, so the
    // start-up check has to come before the argument checks.
    expectNotInitialized(nullptr);

    const GdiplusStartupInput input;
    ULONG_PTR first = 0;
    ULONG_PTR second = 0;
    ASSERT_EQ(GdiplusStartup(&first, &input, nullptr), Ok);
    ASSERT_EQ(GdiplusStartup(&second, &input, nullptr), Ok);
    // Each start gets its own token, which lets the library tell its users apart.
    EXPECT_NE(first, second);
    GpMatrix* matrix = nullptr;
    ASSERT_EQ(GdipCreateMatrix(&matrix), Ok);

    // A token given back twice, or one never given, does not stop the library under the other user.
    GdiplusShutdown(first);
    GdiplusShutdown(first);
    GdiplusShutdown(0);
    // Two starts have now been followed by three shutdowns. A plain count of calls would have
    // stopped the library, but the second token is still held, so the matrix must still turn.
    EXPECT_EQ(GdipRotateMatrix(matrix, 90, MatrixOrderPrepend), Ok);

    GdiplusShutdown(second);
    expectNotInitialized(matrix);
    // A matrix that outlives the library can still be freed.
    EXPECT_EQ(GdipDeleteMatrix(matrix), Ok);
}

TEST(GdiplusMatrix, RefusesBadStartupArguments)
{
    ULONG_PTR token = 0;
    GdiplusStartupInput unknownVersion;
    // The constructor fills in version 1, so this changes the one field under test.
    unknownVersion.GdiplusVersion = 2;
    EXPECT_EQ(GdiplusStartup(&token, &unknownVersion, nullptr), UnsupportedGdiplusVersion);
    // The second argument suppresses the background thread, which obliges the caller to pass an
    // output structure.
    const GdiplusStartupInput noThread(nullptr, TRUE);
    EXPECT_EQ(GdiplusStartup(&token, &noThread, nullptr), InvalidParameter);
    const GdiplusStartupInput input;
    EXPECT_EQ(GdiplusStartup(nullptr, &input, nullptr), InvalidParameter);
    EXPECT_EQ(GdiplusStartup(&token, nullptr, nullptr), InvalidParameter);

    // Without the background thread the caller gets the hooks that replace it.
    GdiplusStartupOutput output;
    // The same input is accepted once there is an output structure, so its absence was the reason
    // for the refusal above.
    ASSERT_EQ(GdiplusStartup(&token, &noThread, &output), Ok);
    EXPECT_NE(output.NotificationHook, nullptr);
    EXPECT_NE(output.NotificationUnhook, nullptr);
    // Only this start succeeded, so there is one token to give back. Left open, it would keep the
    // library running for later tests, and the not-initialized checks depend on it being stopped.
    GdiplusShutdown(token);
}

TEST(GdiplusMatrix, ComposesRotationScaleAndElementsInTheOrderAsked)
{
    const Started started;
    enum class Step
    {
        Rotate,
        Scale,
    };
    // For a turn, a is the angle in degrees and b is unused; for a scale they are the x and y
    // factors.
    struct Operation
    {
        Step step;
        REAL a;
        REAL b;
        MatrixOrder order;
    };
    // Prepend acts on a point before the matrix does, append after it. With a move by (10, 20),
    // the point (1, 1) goes to (12, 23) when scaled before the move and to (22, 63) when scaled
    // after it.
    constexpr Operation kScale23Before{Step::Scale, 2, 3, MatrixOrderPrepend};
    constexpr Operation kScale23After{Step::Scale, 2, 3, MatrixOrderAppend};
    constexpr Elements kIdentity{1, 0, 0, 1, 0, 0};
    constexpr Elements kMoveRightDown{1, 0, 0, 1, 10, 20};
    constexpr Elements kMoveRight{1, 0, 0, 1, 10, 0};
    // An appended turn also swings the offset, from (10, 0) to (0, 10) for a quarter turn; a
    // prepended one leaves it alone.
    const auto turn = [](REAL angle, MatrixOrder order) { return Operation{Step::Rotate, angle, 0, order}; };
    const struct
    {
        const char* name;
        Elements start;
        Operation operation;
        // The 30 degree case comes from 2 * cos 30 = 1.7320508 and 2 * sin 30 = 1.
        Elements expected;
    } kCases[] = {
        // A point is scaled first, then moved; or moved first, then scaled (offsets scaled too).
        {"scale before a move", kMoveRightDown, kScale23Before, {2, 0, 0, 3, 10, 20}},
        {"scale after a move", kMoveRightDown, kScale23After, {2, 0, 0, 3, 20, 60}},
        // A quarter turn takes the x axis onto the y axis: (1,0) -> (0,1).
        {"quarter turn", kIdentity, turn(90, MatrixOrderPrepend), {0, 1, -1, 0, 0, 0}},
        {"quarter turn before a move", kMoveRight, turn(90, MatrixOrderPrepend), {0, 1, -1, 0, 10, 0}},
        {"quarter turn after a move", kMoveRight, turn(90, MatrixOrderAppend), {0, 1, -1, 0, 0, 10}},
        {"half turn", kIdentity, turn(180, MatrixOrderPrepend), {-1, 0, 0, -1, 0, 0}},
        {"three quarters", kIdentity, turn(270, MatrixOrderPrepend), {0, -1, 1, 0, 0, 0}},
        {"30 degrees after a scale by 2",
         {2, 0, 0, 2, 0, 0},
         turn(30, MatrixOrderAppend),
         {1.7320508f, 1, -1, 1.7320508f, 0, 0}},
    };
    for (const auto& sample : kCases)
    {
        SCOPED_TRACE(sample.name);
        GpMatrix* matrix = nullptr;
        ASSERT_EQ(GdipCreateMatrix(&matrix), Ok);
        // A new matrix must be the identity, which is checked before the starting elements replace
        // it.
        ExpectElements(ElementsOf(matrix), kIdentity);
        const Elements& s = sample.start;
        ASSERT_EQ(GdipSetMatrixElements(matrix, s[0], s[1], s[2], s[3], s[4], s[5]), Ok);
        const Operation& op = sample.operation;
        const GpStatus status = op.step == Step::Rotate ? GdipRotateMatrix(matrix, op.a, op.order)
                                                        : GdipScaleMatrix(matrix, op.a, op.b, op.order);
        EXPECT_EQ(status, Ok);
        ExpectElements(ElementsOf(matrix), sample.expected);
        EXPECT_EQ(GdipDeleteMatrix(matrix), Ok);
    }
}

TEST(GdiplusMatrix, TransformsThePageCornersOfATurnedAndScaledPage)
{
    const Started started;
    GpMatrix* matrix = nullptr;
    ASSERT_EQ(GdipCreateMatrix(&matrix), Ok);
    // Turned a quarter and halved, then moved right by the turned page's width (as a page is moved back into
    // view): the page's top edge runs down its new right side.
    ASSERT_EQ(GdipRotateMatrix(matrix, 90, MatrixOrderPrepend), Ok);
    // An equal scale on both axes gives the same result before or after the turn, so the order
    // does not matter here.
    ASSERT_EQ(GdipScaleMatrix(matrix, 0.5f, 0.5f, MatrixOrderPrepend), Ok);
    Elements e = ElementsOf(matrix);
    ExpectElements(e, {0, 0.5f, -0.5f, 0, 0, 0});
    // The offset 528 is half the page height of 1056, which is the width of the turned and halved
    // page.
    ASSERT_EQ(GdipSetMatrixElements(matrix, e[0], e[1], e[2], e[3], e[4] + 528, e[5]), Ok);
    std::vector<PointF> corners = {{0, 0}, {816, 0}, {0, 1056}, {816, 1056}};
    // The points are changed in place. The corner (816, 1056) becomes x = -0.5 * 1056 + 528 = 0
    // and y = 0.5 * 816 = 408.
    ASSERT_EQ(GdipTransformMatrixPoints(matrix, corners.data(), static_cast<INT>(corners.size())), Ok);
    const std::vector<PointF> expected = {{528, 0}, {528, 408}, {0, 0}, {0, 408}};
    for (std::size_t i = 0; i < corners.size(); ++i)
    {
        // The tolerance is wider than for matrix elements because rounding errors grow with the
        // coordinates.
        EXPECT_NEAR(corners[i].X, expected[i].X, 1e-3) << "corner " << i;
        EXPECT_NEAR(corners[i].Y, expected[i].Y, 1e-3) << "corner " << i;
    }

    // The rotation's own residue at a quarter turn is far below what a page would show.
    ASSERT_EQ(GdipSetMatrixElements(matrix, 1, 0, 0, 1, 0, 0), Ok);
    ASSERT_EQ(GdipRotateMatrix(matrix, 90, MatrixOrderPrepend), Ok);
    const Elements turned = ElementsOf(matrix);
    // The cosine of a quarter turn does not come out as exactly 0 in floating point. Below 1e-6,
    // it shifts a point 816 units out by less than 0.001.
    EXPECT_LT(std::fabs(turned[0]), 1e-6);
    EXPECT_LT(std::fabs(turned[3]), 1e-6);
    EXPECT_EQ(GdipDeleteMatrix(matrix), Ok);
}

TEST(GdiplusMatrix, RefusesBadArguments)
{
    // Without a started library these calls would answer GdiplusNotInitialized and the argument
    // checks would not be reached.
    const Started started;
    GpMatrix* matrix = nullptr;
    ASSERT_EQ(GdipCreateMatrix(&matrix), Ok);
    PointF point(3, 4);
    EXPECT_EQ(GdipCreateMatrix(nullptr), InvalidParameter);
    EXPECT_EQ(GdipGetMatrixElements(matrix, nullptr), InvalidParameter);
    // A count of zero is an error here, not a call with nothing to do.
    EXPECT_EQ(GdipTransformMatrixPoints(matrix, &point, 0), InvalidParameter);
    EXPECT_EQ(GdipTransformMatrixPoints(matrix, nullptr, 1), InvalidParameter);
    // The value 7 is neither prepend nor append.
    EXPECT_EQ(GdipRotateMatrix(matrix, 90, static_cast<MatrixOrder>(7)), InvalidParameter);
    EXPECT_EQ(GdipScaleMatrix(nullptr, 1, 1, MatrixOrderPrepend), InvalidParameter);
    // Unlike delete in C++, deleting a null matrix is reported as an error.
    EXPECT_EQ(GdipDeleteMatrix(nullptr), InvalidParameter);
    // A refused call leaves the matrix as it was.
    ExpectElements(ElementsOf(matrix), {1, 0, 0, 1, 0, 0});
    // Under the identity the point keeps its place, and the call shows that the matrix still works
    // after the refusals.
    EXPECT_EQ(GdipTransformMatrixPoints(matrix, &point, 1), Ok);
    EXPECT_EQ(point.X, 3);
    EXPECT_EQ(point.Y, 4);
    EXPECT_EQ(GdipDeleteMatrix(matrix), Ok);
}

}  // namespace
