// What the gauge paints, read back from a rendered image.
#include "components/ColorNumber.h"
#include "components/EvGauge.h"

#include <QApplication>
#include <QImage>
#include <QTest>

using namespace auditra;

namespace {
// Fills the image magenta before rendering, so a pixel the gauge leaves unpainted stands out
// instead of matching a real colour; RGB32 pixels read back as opaque values comparable with
// QColor::rgb().
QImage rendered(TEvGauge& gauge)
{
    QImage image(gauge.size(), QImage::Format_RGB32);
    image.fill(Qt::magenta);
    gauge.render(&image);
    return image;
}

// Runs of the colour along one pixel row.
int countRuns(const QImage& image, int y, const QColor& colour)
{
    // A run starts at each matching pixel whose left neighbour did not match, so a row crossing
    // three separated boxes gives 3 however wide each box is.
    int runs = 0;
    bool inside = false;
    for (int x = 0; x < image.width(); ++x) {
        const bool match = image.pixel(x, y) == colour.rgb();
        if (match && !inside)
            ++runs;
        inside = match;
    }
    return runs;
}

int countPixels(const QImage& image, const QColor& colour)
{
    // Counts matching pixels over the whole image, for areas where runs cannot be told apart.
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == colour.rgb() ? 1 : 0;
    }
    return count;
}
} // namespace

class TestGaugePaint : public QObject {
    Q_OBJECT
private slots:
    void boxesShowTheProgress_data();
    void boxesShowTheProgress();
    void loweredBevelAndBorder();
    void contentFillsTheControlWithoutInsets();
    void imageIsRevealedFromTheLeft();
    void percentTextIsDrawn();
    void autoSizeSnapsTheWidth();
    void boxNumberFillsTheWidthWithoutAutoSize();
};

void TestGaugePaint::boxesShowTheProgress_data()
{
    QTest::addColumn<int>("progress");
    QTest::addColumn<int>("boxes");
    QTest::newRow("half") << 50 << 10;
    QTest::newRow("none") << 0 << 0;
    QTest::newRow("all") << 100 << 20;
    // Progress -10 is clamped to the minimum and paints no box, like 0.
    QTest::newRow("below the minimum") << -10 << 0;
}

void TestGaugePaint::boxesShowTheProgress()
{
    QFETCH(int, progress);
    TEvGauge gauge;
    gauge.resize(203, 18);
    gauge.setProgress(progress);
    const QImage image = rendered(gauge);
    // Row 9 is the vertical middle of the 18-pixel control, inside every box.
    QTEST(countRuns(image, 9, gauge.BoxColor()), "boxes");
    // Boxes are 9 pixels wide, one apart, after a 2-pixel inset.
    if (progress == 50) {
        QCOMPARE(image.pixel(2, 9), gauge.BoxColor().rgb());
        QCOMPARE(image.pixel(10, 9), gauge.BoxColor().rgb());
        // Pixel 11 is the one-pixel gap after the first box, which shows the gauge's Color.
        QCOMPARE(image.pixel(11, 9), gauge.Color().rgb());
    }
}

void TestGaugePaint::loweredBevelAndBorder()
{
    TEvGauge gauge;
    gauge.resize(203, 18);
    const QPalette& colours = gauge.palette();
    QImage image = rendered(gauge);
    // The default lowered bevel darkens the top left corner and lightens the bottom right one.
    QCOMPARE(image.pixel(0, 0), colorFromNumber(clBtnShadow, colours).rgb());
    QCOMPARE(image.pixel(202, 17), colorFromNumber(clBtnHighlight, colours).rgb());
    gauge.setBorderStyle(TBorderStyle::bsSingle);
    image = rendered(gauge);
    // A single border takes the outermost pixel, moving the bevel in by one.
    QCOMPARE(image.pixel(0, 0), colorFromNumber(clWindowFrame, colours).rgb());
    QCOMPARE(image.pixel(1, 1), colorFromNumber(clBtnShadow, colours).rgb());
}

void TestGaugePaint::contentFillsTheControlWithoutInsets()
{
    TEvGauge gauge;
    // AutoSize is off so the size set below is kept as given.
    gauge.setAutoSize(false);
    gauge.setBevelStyle(TEvGaugeBevel::bvNone);
    gauge.setMargin(0);
    gauge.setGaugeStyle(TEvGaugeStyle::gsBar);
    gauge.resize(220, 2);
    gauge.setProgress(100);
    // With no bevel and no margin the bar covers all 440 pixels; at 25% it covers 55 of the 220
    // columns in both rows.
    QCOMPARE(countPixels(rendered(gauge), gauge.BoxColor()), 220 * 2);
    gauge.setProgress(25);
    QCOMPARE(countPixels(rendered(gauge), gauge.BoxColor()), 55 * 2);
}

void TestGaugePaint::imageIsRevealedFromTheLeft()
{
    QImage picture(100, 10, QImage::Format_RGB32);
    picture.fill(Qt::red);
    TEvGauge gauge;
    gauge.setGaugeStyle(TEvGaugeStyle::gsImage);
    gauge.setImage(picture);
    // Setting the picture resized the gauge to the picture plus the 2-pixel inset, 104 x 14.
    QCOMPARE(gauge.size(), QSize(104, 14));
    gauge.setProgress(50);
    const QImage image = rendered(gauge);
    // At 50% the picture shows from x 2 through 51, 50 of its 100 columns; x 52 already shows the
    // background Color.
    QCOMPARE(image.pixel(2, 7), QColor(Qt::red).rgb());
    QCOMPARE(image.pixel(51, 7), QColor(Qt::red).rgb());
    QCOMPARE(image.pixel(52, 7), gauge.Color().rgb());
}

void TestGaugePaint::percentTextIsDrawn()
{
    TEvGauge gauge;
    gauge.resize(203, 18);
    gauge.setProgress(50);
    const QImage plain = rendered(gauge);
    gauge.setShowPercent(true);
    const QImage withText = rendered(gauge);
    // White text in the middle of the content; nothing else there is white.
    const QRect content(2, 2, 199, 14);
    QCOMPARE(countPixels(plain.copy(content), Qt::white), 0);
    QVERIFY(countPixels(withText.copy(content), Qt::white) > 0);
    // The left 60 columns are identical, so the text changes only the middle and the boxes around
    // it stay as they were.
    QCOMPARE(withText.copy(0, 0, 60, 18), plain.copy(0, 0, 60, 18));
}

void TestGaugePaint::autoSizeSnapsTheWidth()
{
    TEvGauge gauge;
    gauge.show();
    // Shown and exposed before resizing; QTRY_COMPARE then processes events until the snapped
    // width appears.
    QVERIFY(QTest::qWaitForWindowExposed(&gauge));
    gauge.resize(204, 18);
    // 204 - 4 - 19 = 181 leaves boxes 10 wide, so 200 + 19 + 4 = 223.
    QTRY_COMPARE(gauge.width(), 223);
    // Narrower than its insets and spacing: boxes of no width, 2 x 2 + 19 x 1 pixels in all.
    gauge.resize(3, 18);
    QTRY_COMPARE(gauge.width(), 23);
    gauge.setAutoSize(false);
    gauge.resize(204, 18);
    // With AutoSize off the width is kept as given.
    QTRY_COMPARE(gauge.width(), 204);
}

void TestGaugePaint::boxNumberFillsTheWidthWithoutAutoSize()
{
    TEvGauge gauge;
    gauge.setAutoSize(false);
    gauge.resize(200, 18);
    gauge.setBoxNumber(30);
    // Without AutoSize the width stays 200 and the box count is refitted instead: 30 boxes would
    // be 6 wide, and 196 / 7 gives 28.
    QCOMPARE(gauge.BoxNumber(), 28);
    QCOMPARE(gauge.width(), 200);
}

QTEST_MAIN(TestGaugePaint)
#include "tst_gauge_paint.moc"
