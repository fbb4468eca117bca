// The gauge's property rules and arithmetic, without painting.
#include "components/GaugeModel.h"

#include <QTest>

#include <limits>

using namespace auditra;

// Runs under QTEST_APPLESS_MAIN with no application object, so every check here works on
// GaugeModel values and computed geometry alone.
class TestGaugeModel : public QObject {
    Q_OBJECT
private slots:
    void outOfRangeWritesAreIgnored_data();
    void outOfRangeWritesAreIgnored();
    void maximumStaysAboveMinimum();
    void progressIsClamped();
    void addClampsWithoutOverflow();
    void initializeWritesTheMinimumFirst();
    void insetAndBoxWidth_data();
    void insetAndBoxWidth();
    void boxWidthWrapsAtEightBits();
    void halfwayFillsHalfTheBoxes();
    void filledBoxesAreSpaced();
    void filledCountRoundsHalvesToEven();
    void percentText_data();
    void percentText();
    void fitSizeSnapsToWholeBoxes_data();
    void fitSizeSnapsToWholeBoxes();
    void fitSizeTakesThePicture();
    void boxCountFillsTheWidth();
};

// Each row writes one value to a fresh model and says whether the setter must store it; a rejected
// write must leave the default and return false. The last row expects false for writing 1 to
// Margin, the report for a write that changes nothing.
void TestGaugeModel::outOfRangeWritesAreIgnored_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("BoxNumber 1") << "BoxNumber" << 1 << false;
    QTest::newRow("BoxNumber 101") << "BoxNumber" << 101 << false;
    QTest::newRow("BoxNumber 100") << "BoxNumber" << 100 << true;
    QTest::newRow("BoxSpace 0") << "BoxSpace" << 0 << false;
    QTest::newRow("BoxSpace 11") << "BoxSpace" << 11 << false;
    QTest::newRow("BoxSpace 10") << "BoxSpace" << 10 << true;
    QTest::newRow("Margin 10") << "Margin" << 10 << false;
    QTest::newRow("Margin 0") << "Margin" << 0 << true;
    QTest::newRow("Margin unchanged") << "Margin" << 1 << false;
}

void TestGaugeModel::outOfRangeWritesAreIgnored()
{
    QFETCH(QString, property);
    QFETCH(int, value);
    QFETCH(bool, accepted);
    GaugeModel model;
    // Copied before any write, so a rejected row is compared with the untouched defaults rather
    // than with whatever the setter left behind.
    const GaugeModel before = model;
    bool stored = false;
    int after = 0;
    if (property == u"BoxNumber") {
        stored = model.setBoxNumber(value);
        // Accepted rows must hold exactly the written value; rejected rows must still hold the
        // default.
        after = accepted ? value : before.BoxNumber();
        QCOMPARE(model.BoxNumber(), after);
    } else if (property == u"BoxSpace") {
        stored = model.setBoxSpace(value);
        after = accepted ? value : before.BoxSpace();
        QCOMPARE(model.BoxSpace(), after);
    } else {
        stored = model.setMargin(value);
        after = accepted ? value : before.Margin();
        QCOMPARE(model.Margin(), after);
    }
    // The return value is checked apart from the stored value, since a setter could store nothing
    // yet report success, or the reverse.
    QCOMPARE(stored, accepted);
}

void TestGaugeModel::maximumStaysAboveMinimum()
{
    GaugeModel model;
    // The default range is 0 to 100: a maximum equal to or below the minimum is refused, and so is
    // a minimum equal to the maximum.
    QVERIFY(!model.setMaxValue(0));
    QVERIFY(!model.setMaxValue(-5));
    QVERIFY(!model.setMinValue(100));
    QCOMPARE(model.MinValue(), 0);
    QCOMPARE(model.MaxValue(), 100);
    // Lowering the maximum to 10, below the default progress of 20, is allowed.
    QVERIFY(model.setMaxValue(10));
    // The progress is not re-clamped by a new range.
    QCOMPARE(model.Progress(), 20);
}

void TestGaugeModel::progressIsClamped()
{
    GaugeModel model;
    // Out-of-range progress is clamped and still reported as stored: -3 becomes 0 and 250 becomes
    // 100.
    QVERIFY(model.setProgress(-3));
    QCOMPARE(model.Progress(), 0);
    QVERIFY(model.setProgress(250));
    QCOMPARE(model.Progress(), 100);
    // 400 clamps to 100, which the progress already holds, so the write reports false.
    QVERIFY(!model.setProgress(400));
}

void TestGaugeModel::addClampsWithoutOverflow()
{
    GaugeModel model;
    // From the default progress of 20, adding 30 gives 50.
    QVERIFY(model.Add(30));
    QCOMPARE(model.Progress(), 50);
    // With the maximum at the int limit the clamp bound is the limit itself, so INT_MAX - 1 +
    // INT_MAX must saturate there instead of wrapping negative.
    QVERIFY(model.setMaxValue(std::numeric_limits<int>::max()));
    QVERIFY(model.setProgress(std::numeric_limits<int>::max() - 1));
    QVERIFY(model.Add(std::numeric_limits<int>::max()));
    QCOMPARE(model.Progress(), std::numeric_limits<int>::max());
}

void TestGaugeModel::initializeWritesTheMinimumFirst()
{
    GaugeModel model;
    // The minimum is written first while the maximum is still 100, so 200 is refused and only the
    // maximum 300 lands; progress then goes to the minimum, 0.
    model.Initialize(200, 300);
    QCOMPARE(model.MinValue(), 0);
    QCOMPARE(model.MaxValue(), 300);
    QCOMPARE(model.Progress(), 0);
    // Now 10 is below the maximum 300 and 20 is above 10, so both land and progress moves to 10.
    model.Initialize(10, 20);
    QCOMPARE(model.MinValue(), 10);
    QCOMPARE(model.MaxValue(), 20);
    QCOMPARE(model.Progress(), 10);
}

// Inset is bevel plus border plus margin, one pixel each for a bevel and a single border: 1 + 0 +
// 1 = 2, 1 + 1 + 3 = 5, 0 + 0 + 0 = 0. Box width is (200 - 2 x inset - 19) / 20, rounded up when
// there is a remainder.
void TestGaugeModel::insetAndBoxWidth_data()
{
    QTest::addColumn<int>("bevel");
    QTest::addColumn<int>("border");
    QTest::addColumn<int>("margin");
    QTest::addColumn<int>("inset");
    QTest::addColumn<int>("boxWidth");
    // Client width 200, 20 boxes, 1 pixel apart.
    QTest::newRow("defaults") << int(TEvGaugeBevel::bvLowered) << int(TBorderStyle::bsNone) << 1 << 2 << 9;
    // 200 - 10 - 19 = 171 = 20 x 8 + 11, so 9 wide.
    QTest::newRow("bevel, border, margin 3")
        << int(TEvGaugeBevel::bvRaised) << int(TBorderStyle::bsSingle) << 3 << 5 << 9;
    // 200 - 19 = 181 = 20 x 9 + 1, so 10 wide.
    QTest::newRow("nothing around") << int(TEvGaugeBevel::bvNone) << int(TBorderStyle::bsNone) << 0 << 0 << 10;
}

void TestGaugeModel::insetAndBoxWidth()
{
    QFETCH(int, bevel);
    QFETCH(int, border);
    QFETCH(int, margin);
    GaugeModel model;
    model.setBevelStyle(TEvGaugeBevel(bevel));
    model.setBorderStyle(TBorderStyle(border));
    model.setMargin(margin);
    QTEST(model.Inset(), "inset");
    QTEST(model.BoxWidth(200), "boxWidth");
}

void TestGaugeModel::boxWidthWrapsAtEightBits()
{
    GaugeModel model;
    model.setBoxNumber(2);
    // (600 - 4 - 1) = 595 = 2 x 297 + 1, so 298 wide, which an 8-bit width holds as 42.
    QCOMPARE(model.BoxWidth(600), 42);
    // No room at all is no width, not a negative width wrapped to 8 bits.
    QCOMPARE(model.BoxWidth(3), 0);
    QCOMPARE(model.BoxWidth(0), 0);
}

void TestGaugeModel::halfwayFillsHalfTheBoxes()
{
    GaugeModel model;
    model.setProgress(50);
    QCOMPARE(model.Fraction(), 0.5F);
    // Half of the range fills 10 of the default 20 boxes, and filledBoxes at 203 wide returns one
    // rectangle for each of them.
    QCOMPARE(model.filledBoxCount(), 10);
    QCOMPARE(model.filledBoxes(QSize(203, 18)).size(), 10);
}

void TestGaugeModel::filledBoxesAreSpaced()
{
    GaugeModel model;
    model.setBoxSpace(2);
    model.setProgress(15); // 3 of 20
    // Rectangles are relative to the content area: the first starts at 0, not at the 2-pixel
    // inset, and each next one is 8 + 2 = 10 further right.
    const QList<QRect> boxes = model.filledBoxes(QSize(200, 18));
    // w = 200 - 4 - 38 = 158 = 20 x 7 + 18, so 8 wide; 14 high inside the inset.
    QCOMPARE(boxes, (QList<QRect>{QRect(0, 0, 8, 14), QRect(10, 0, 8, 14), QRect(20, 0, 8, 14)}));
}

void TestGaugeModel::filledCountRoundsHalvesToEven()
{
    GaugeModel model;
    model.setBoxNumber(10);
    model.setProgress(25); // 2.5 boxes
    // Half counts round to the even neighbour, 2.5 down to 2 and 3.5 up to 4, and filledWidth
    // follows the same rule.
    QCOMPARE(model.filledBoxCount(), 2);
    model.setProgress(35); // 3.5 boxes
    QCOMPARE(model.filledBoxCount(), 4);
    QCOMPARE(model.filledWidth(10), 4); // 3.5 pixels
}

// The text is the whole percent followed by a percent sign, at both ends of the range as well.
void TestGaugeModel::percentText_data()
{
    QTest::addColumn<int>("progress");
    QTest::addColumn<QString>("text");
    QTest::newRow("half") << 50 << "50%";
    QTest::newRow("empty") << 0 << "0%";
    QTest::newRow("full") << 100 << "100%";
}

void TestGaugeModel::percentText()
{
    QFETCH(int, progress);
    GaugeModel model;
    model.setProgress(progress);
    QTEST(model.percentText(), "text");
}

// A fitted width is 20 boxes, 19 one-pixel gaps and twice the 2-pixel inset: 200 leaves 177 for
// boxes, so 9 wide and 180 + 19 + 4 = 203; 204 leaves 181, so 10 wide and 200 + 19 + 4 = 223.
void TestGaugeModel::fitSizeSnapsToWholeBoxes_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("fitted");
    QTest::newRow("200 grows to 203") << 200 << 203;
    QTest::newRow("203 stays") << 203 << 203;
    QTest::newRow("204 grows to 223") << 204 << 223;
}

void TestGaugeModel::fitSizeSnapsToWholeBoxes()
{
    QFETCH(int, width);
    QFETCH(int, fitted);
    GaugeModel model;
    // Only the width snaps; the height of 18 comes back as given.
    QCOMPARE(model.FitSize(QSize(width, 18), QSize()), QSize(fitted, 18));
    // Fitting again changes nothing: the fitted width holds whole boxes.
    QCOMPARE(model.FitSize(QSize(fitted, 18), QSize()), QSize(fitted, 18));
}

void TestGaugeModel::fitSizeTakesThePicture()
{
    GaugeModel model;
    model.setGaugeStyle(TEvGaugeStyle::gsImage);
    // In image style the size is the picture plus the 2-pixel inset on each side, 100 + 4 by 10 +
    // 4; with no picture the size is left as given.
    QCOMPARE(model.FitSize(QSize(200, 18), QSize(100, 10)), QSize(104, 14));
    QCOMPARE(model.FitSize(QSize(200, 18), QSize()), QSize(200, 18));
    model.setGaugeStyle(TEvGaugeStyle::gsBar);
    // Bar style ignores the picture, and its width of 200 is not snapped to whole boxes either.
    QCOMPARE(model.FitSize(QSize(200, 18), QSize(100, 10)), QSize(200, 18));
}

void TestGaugeModel::boxCountFillsTheWidth()
{
    GaugeModel model;
    // 30 boxes are set first so the refit starts from a count whose box width is 6.
    model.setBoxNumber(30);
    // BoxWidth for 30 boxes in 200: (196 - 29) = 167 -> 5 r 17 -> 6; 196 / 7 = 28.0 -> 28.
    model.fillWidthWithBoxes(200);
    QCOMPARE(model.BoxNumber(), 28);
    // Narrower than its insets: no box fits, the count stays within its range.
    model.fillWidthWithBoxes(0);
    // The setter accepts only 2 to 100 boxes, so whatever a zero width yields, the count stays in
    // that range.
    QVERIFY(model.BoxNumber() >= 2 && model.BoxNumber() <= 100);
}

// No QApplication is created, so nothing here may build a widget.
QTEST_APPLESS_MAIN(TestGaugeModel)
#include "tst_gauge_model.moc"
