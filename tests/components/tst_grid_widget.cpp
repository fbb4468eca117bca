// The log grid on screen, over an in-memory client dataset: colours per row read back from the
// rendered widget, title clicks with their marks, the check column and its keys.
#include "components/ColorNumber.h"
#include "components/GridPictures.h"
#include "components/VEXODBGridConsulta.h"
#include "core/DataErrors.h"
#include "core/Exceptions.h"
#include "support/CaseCheck.h"
#include "support/FieldDefs.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

using namespace auditra;
using test::field;
using Grid = TVEXODBGridConsulta;

namespace {

// rows records: ID 1..rows, ACAO, MARCA ("S" for ID 2 only), DATA falling with the ID.
void openRecords(TClientDataSet& cds, int rows)
{
    // ACAO is INCLUIU for odd IDs and ALTEROU for even ones; MARCA is S only for ID 2, so four
    // rows start as NSNN; DATA goes back one day per ID, so ascending dates list the highest ID
    // first.
    std::vector<QVariantList> data;
    for (int id = 1; id <= rows; ++id)
        data.push_back({id, id % 2 ? "INCLUIU" : "ALTEROU", id == 2 ? "S" : "N", QDate(2025, 1, 1).addDays(-id)});
    cds.setDataPacket({field("ID", FieldType::Integer), field("ACAO", FieldType::String),
                       field("MARCA", FieldType::FixedChar), field("DATA", FieldType::Date)},
                      std::move(data));
}

QRgb rgb(quint32 colourNumber)
{
    // Turns a colour number into an opaque RGB value through colorFromNumber, for comparing with
    // pixels read back.
    return colorFromNumber(colourNumber).rgb();
}

QImage shot(Grid& grid)
{
    // Grabbed into RGB32 so pixels compare as opaque RGB values.
    return grid.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// A data cell's rectangle in the grid's own coordinates.
QRect cellRect(Grid& grid, int row, int section)
{
    // visualRect is in viewport coordinates; adding the viewport's offset inside the grid moves it
    // into the coordinates of a grab of the whole grid.
    const QRect rect = grid.visualRect(grid.model()->index(row, section));
    return rect.translated(grid.viewport()->mapTo(&grid, QPoint(0, 0)));
}

// A point of the cell's background, clear of its text and of its separators.
QRgb background(const QImage& image, const QRect& cell)
{
    // Three pixels in from the right and two down from the top, away from text on the left and
    // separators along the bottom and right.
    return image.pixel(cell.right() - 3, cell.top() + 2);
}

QRect titleRect(Grid& grid, int section)
{
    QHeaderView* header = grid.horizontalHeader();
    // Title sections are placed in header viewport coordinates, then moved into grid coordinates
    // like cells.
    const QRect rect(header->sectionViewportPosition(section), 0, header->sectionSize(section), header->height());
    return rect.translated(header->viewport()->mapTo(&grid, QPoint(0, 0)));
}

void clickTitle(Grid& grid, int section)
{
    QHeaderView* header = grid.horizontalHeader();
    // Clicks the middle of a title, in header viewport coordinates, since the event goes to that
    // viewport.
    QTest::mouseClick(
        header->viewport(), Qt::LeftButton, {},
        QPoint(header->sectionViewportPosition(section) + header->sectionSize(section) / 2, header->height() / 2));
}

void clickCell(Grid& grid, int row, int section)
{
    // Clicks the cell's centre; the event goes to the viewport, whose coordinates visualRect
    // already uses.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(grid.model()->index(row, section)).center());
}

// True when a picture sits at the point on a plain background, rows 1 to 14 (the title frame
// may cross the first and the last rows).
bool showsPicture(const QImage& image, QPoint at, QRgb background, GridPicture picture)
{
    // The expected image is the picture drawn over the background, so its transparent parts
    // compare as background.
    QImage expected(16, 16, QImage::Format_RGB32);
    expected.fill(background);
    QPainter painter(&expected);
    painter.drawImage(0, 0, ImageListBPL()[picture]);
    painter.end();
    for (int y = 1; y < 15; ++y)
        for (int x = 0; x < 16; ++x)
            if (image.pixel(at.x() + x, at.y() + y) != expected.pixel(x, y))
                return false;
    return true;
}

QString marks(const TClientDataSet& cds)
{
    // Concatenates MARCA in row order, one letter per record, for example NSNN.
    QString result;
    for (int row = 0; row < cds.recordCount(); ++row)
        result += cds.value(row, cds.fieldIndex("MARCA")).toString();
    return result;
}

} // namespace

class TestGridWidget : public QObject {
    Q_OBJECT

    std::unique_ptr<TClientDataSet> m_cds;
    std::unique_ptr<Grid> m_grid;

    // Each call replaces the dataset and grid from any earlier call; qFatal is used because
    // QVERIFY's bare return cannot leave a function that returns a reference.
    Grid& showGrid(int rows)
    {
        m_cds = std::make_unique<TClientDataSet>();
        openRecords(*m_cds, rows);
        m_grid = std::make_unique<Grid>();
        m_grid->setDataSet(m_cds.get());
        m_grid->resize(600, 400);
        m_grid->show();
        if (!QTest::qWaitForWindowExposed(m_grid.get()))
            qFatal("the grid was never shown");
        return *m_grid;
    }

private slots:
    void cleanup()
    {
        // The grid is destroyed before the dataset it is bound to.
        m_grid.reset();
        m_cds.reset();
    }

    void constructorSetsLookAndOptions();
    void modesNegateEachOther();
    void stripesRowsByRecordNumber();
    void currentCellWithoutFocusShowsRowColour();
    void separatesDataCellsWithRaisedEdges();
    void titleClicksSortAndMarkTheColumn();
    void doubleClickOnTitleSortsOnce();
    void doubleClickAfterTitleClickIsSwallowed();
    void sortColumnTitleGrowsUntilMarkerFits();
    void checkBoxClicksToggleTheRow();
    void autoCheckAndEditingDecideWhichClicksCount();
    void radioClicksMarkOneRow();
    void navigationKeysActAsCellClick();
    void emptyDatasetIgnoresCheckClicks();
    void drawsCheckPictureCentred();
    void checkFieldGoesAwayWithItsDataset();
};

void TestGridWidget::constructorSetsLookAndOptions()
{
    // Default colour numbers, options and modes of a grid with no dataset.
    Grid grid;
    QCOMPARE(grid.CorImpar(), 15726583u);
    QCOMPARE(grid.CorPar(), 15134703u);
    QCOMPARE(grid.CorFoco(), 10280695u);
    QCOMPARE(grid.CorLinha(), 10280695u);
    QCOMPARE(grid.fixedColor(), 10197760u);
    QCOMPARE(grid.gradientStartColor(), 8421440u);
    QCOMPARE(grid.gradientEndColor(), 10987091u);
    QCOMPARE(grid.titleFontColor(), 0xFFFFFFu);
    QCOMPARE(grid.options(),
             Grid::dgTitles | Grid::dgIndicator | Grid::dgColumnResize | Grid::dgTabs | Grid::dgAlwaysShowSelection
                 | Grid::dgTitleClick);
    QVERIFY(!grid.CheckBox());
    QVERIFY(!grid.RadioButton());
    QVERIFY(!grid.AutoCheck());
    QVERIFY(!grid.CampoCKEditar());
    QVERIFY(grid.CampoCK().isEmpty());
    QCOMPARE(grid.font().family(), QString("Tahoma"));
    // Cells do not open an editor; marks change through the clicks and keys tested below.
    QCOMPARE(grid.editTriggers(), QAbstractItemView::NoEditTriggers);
}

void TestGridWidget::modesNegateEachOther()
{
    Grid grid;
    // The two modes exclude each other: turning one on turns the other off, and turning radio off
    // turns check mode back on.
    grid.setCheckBox(true);
    QVERIFY(!grid.RadioButton());
    grid.setRadioButton(true);
    QVERIFY(!grid.CheckBox());
    grid.setRadioButton(false);
    QVERIFY(grid.CheckBox());
}

void TestGridWidget::stripesRowsByRecordNumber()
{
    Grid& grid = showGrid(10);
    grid.setCorLinha(0x0000FF); // apart from the focus colour, so that both show
    QImage image = shot(grid);
    // On the current row the focused first cell shows CorFoco and the other cells the row colour.
    QCOMPARE(background(image, cellRect(grid, 0, 0)), rgb(grid.CorFoco()));
    QCOMPARE(background(image, cellRect(grid, 0, 1)), rgb(0x0000FF));
    for (int row = 1; row < 10; ++row) {
        // Record number is row + 1: odd records get CorImpar and even ones CorPar, so row 1,
        // record 2, is CorPar.
        const quint32 expected = (row + 1) % 2 ? grid.CorImpar() : grid.CorPar();
        for (int section = 0; section < 4; ++section)
            CASE_COMPARE(QString("row %1, section %2").arg(row).arg(section),
                         QColor(background(image, cellRect(grid, row, section))), QColor(rgb(expected)));
    }

    // Moving to index 4 makes row 4 current: its first cell takes the focus colour and its others
    // the row colour, while row 0 falls back to its stripe.
    m_cds->moveTo(4);
    image = shot(grid);
    QCOMPARE(background(image, cellRect(grid, 0, 1)), rgb(grid.CorImpar()));
    QCOMPARE(background(image, cellRect(grid, 4, 0)), rgb(grid.CorFoco()));
    QCOMPARE(background(image, cellRect(grid, 4, 3)), rgb(0x0000FF));
    QCOMPARE(background(image, cellRect(grid, 5, 3)), rgb(grid.CorPar()));
}

void TestGridWidget::currentCellWithoutFocusShowsRowColour()
{
    Grid& grid = showGrid(3);
    grid.setCorLinha(0x0000FF);
    // Without dgAlwaysShowSelection and without focus, the current cell shows the row colour
    // instead of the focus colour.
    grid.setOptions(grid.options() & ~Grid::dgAlwaysShowSelection);
    grid.clearFocus();
    QCOMPARE(background(shot(grid), cellRect(grid, 0, 0)), rgb(0x0000FF));
}

void TestGridWidget::separatesDataCellsWithRaisedEdges()
{
    Grid& grid = showGrid(3);
    const QImage image = shot(grid);
    const QRect cell = cellRect(grid, 1, 1);
    const QRgb shadow = rgb(clBtnShadow);
    // The bottom and right edges of a data cell are drawn in the button shadow colour; just inside
    // them the stripe colour of record 2 shows.
    QCOMPARE(image.pixel(cell.center().x(), cell.bottom()), shadow);
    QCOMPARE(image.pixel(cell.right(), cell.center().y()), shadow);
    QCOMPARE(image.pixel(cell.right() - 1, cell.bottom() - 1), rgb(grid.CorPar()));
}

void TestGridWidget::titleClicksSortAndMarkTheColumn()
{
    Grid& grid = showGrid(5);
    const int data = 3;
    const int captionWidth = QFontMetrics(grid.titleFont()).horizontalAdvance("DATA");
    QImage image = shot(grid);
    // Before any click the DATA title has the fixed-cell look, whose red channel stays below 100.
    QVERIFY(qRed(image.pixel(titleRect(grid, data).right() - 3, titleRect(grid, data).center().y())) < 100);

    clickTitle(grid, data);
    QVERIFY(grid.CliqueNoTitulo);
    QCOMPARE(m_cds->indexName(), QString("idxDATAAsc"));
    // Ascending by DATA puts ID 5, the earliest day, first.
    QCOMPARE(m_cds->value(0, 0).toInt(), 5);
    image = shot(grid);
    QRect title = titleRect(grid, data);
    QCOMPARE(image.pixel(title.right() - 3, title.center().y()), rgb(12639424)); // clMoneyGreen
    // The sorted title's background changes, and the ascending picture sits 5 pixels past the
    // caption.
    QVERIFY(showsPicture(image, {title.left() + captionWidth + 5, title.top()}, rgb(12639424), SortAscending));
    const QRect other = titleRect(grid, 1);
    QVERIFY(qRed(image.pixel(other.right() - 3, other.center().y())) < 100); // the fixed-cell look

    // A second click flips to descending, putting ID 1 first and swapping the picture.
    clickTitle(grid, data);
    QCOMPARE(m_cds->indexName(), QString("idxDATADec"));
    QCOMPARE(m_cds->value(0, 0).toInt(), 1);
    image = shot(grid);
    QVERIFY(showsPicture(image, {title.left() + captionWidth + 5, title.top()}, rgb(12639424), SortDescending));

    clickTitle(grid, 1); // ACAO takes the sort, DATA goes back to the fixed-cell look
    QCOMPARE(m_cds->indexName(), QString("idxACAOAsc"));
    QCOMPARE(m_cds->indexDefs().count(), 2);
    image = shot(grid);
    title = titleRect(grid, data);
    QVERIFY(qRed(image.pixel(title.right() - 3, title.center().y())) < 100);
    // The colours written back into the columns: DATA's title returns to fixedColor with white
    // text, and ACAO's title text colour is 0.
    QCOMPARE(grid.Columns()[data].titleColor.value(), grid.fixedColor());
    QCOMPARE(grid.Columns()[data].titleFontColor.value(), 0xFFFFFFu);
    QCOMPARE(grid.Columns()[1].titleFontColor.value(), 0u);
}

// A double click reaches a widget as a press, a release, a second press, the double click itself
// and a second release.
void doubleClick(QWidget* target, QPoint at)
{
    QTest::mouseClick(target, Qt::LeftButton, {}, at);
    QTest::mousePress(target, Qt::LeftButton, {}, at);
    QMouseEvent event(QEvent::MouseButtonDblClick, at, target->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &event);
    QTest::mouseRelease(target, Qt::LeftButton, {}, at);
}

void TestGridWidget::doubleClickOnTitleSortsOnce()
{
    Grid& grid = showGrid(5);
    QHeaderView* header = grid.horizontalHeader();
    const QPoint onData(header->sectionViewportPosition(3) + header->sectionSize(3) / 2, header->height() / 2);
    // The double click on the DATA title sorts once, ascending, rather than twice to descending.
    doubleClick(header->viewport(), onData);
    QCOMPARE(m_cds->indexName(), QString("idxDATAAsc"));
    QVERIFY(grid.CliqueNoTitulo);
    // The next single click then flips to descending, so the double click left the state of one
    // click.
    clickTitle(grid, 3);
    QCOMPARE(m_cds->indexName(), QString("idxDATADec"));
}

void TestGridWidget::doubleClickAfterTitleClickIsSwallowed()
{
    Grid& grid = showGrid(5);
    QSignalSpy doubleClicks(&grid, &QAbstractItemView::doubleClicked);
    const QPoint onCell = grid.visualRect(grid.model()->index(1, 1)).center();
    // An ordinary double click on a cell emits doubleClicked once.
    doubleClick(grid.viewport(), onCell);
    QCOMPARE(doubleClicks.size(), 1);

    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, onCell);
    // Set after the click, since a click on a data cell clears CliqueNoTitulo.
    grid.CliqueNoTitulo = true; // as when the first click of a double click landed on a title
    QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, onCell);
    QMouseEvent event(QEvent::MouseButtonDblClick, onCell, grid.viewport()->mapToGlobal(onCell), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid.viewport(), &event);
    // With the flag set the second double click emits nothing, leaving the count at 1.
    QCOMPARE(doubleClicks.size(), 1);
}

void TestGridWidget::sortColumnTitleGrowsUntilMarkerFits()
{
    Grid& grid = showGrid(3);
    Grid::TColumn narrow;
    narrow.fieldName = "DATA";
    narrow.width = 20;
    Grid::TColumn id;
    id.fieldName = "ID";
    // Only DATA and ID are columns, in that order: DATA keeps its model section 3, now 20 wide,
    // and the unlisted ACAO section is hidden.
    grid.setColumns({narrow, id});
    QCOMPARE(grid.horizontalHeader()->sectionSize(3), 20);
    QVERIFY(grid.horizontalHeader()->isSectionHidden(1));

    // TitleClick takes the column index, so 0 is DATA.
    grid.TitleClick(0);
    const int captionWidth = QFontMetrics(grid.titleFont()).horizontalAdvance("DATA");
    // The width grows in steps of 16 while the caption reaches the width less 16; a 30-pixel
    // caption would give 20 -> 36 -> 52.
    int expected = 20;
    while (captionWidth >= expected - 16)
        expected += 16;
    // Polled, since the widening may arrive through queued calls after TitleClick returns.
    QTRY_COMPARE(grid.Columns()[0].width, expected);
    // Paint the title at its final width and run what that paint queued: it must not grow again.
    grid.horizontalHeader()->viewport()->repaint();
    QCoreApplication::sendPostedEvents(&grid, QEvent::MetaCall);
    QCOMPARE(grid.Columns()[0].width, expected);
    QCOMPARE(grid.horizontalHeader()->sectionSize(3), expected);
}

void TestGridWidget::checkBoxClicksToggleTheRow()
{
    Grid& grid = showGrid(4);
    grid.setCheckBox(true);
    grid.setCampoCKEditar(true);
    grid.setCampoCK("marca");
    // The name is stored as the dataset spells it, MARCA, though it was set in lower case.
    QCOMPARE(grid.CampoCK(), QString("MARCA"));

    // Clicking the MARCA cell of row 2 makes record 3 current and marks it; ID 2 keeps its stored
    // S.
    clickCell(grid, 2, 2);
    QCOMPARE(m_cds->recNo(), 3);
    QCOMPARE(marks(*m_cds), QString("NSSN"));
    // A cell click leaves the title-click flag clear.
    QVERIFY(!grid.CliqueNoTitulo);
    // Each click on a row's check cell toggles it: S to N, then back to S.
    clickCell(grid, 1, 2);
    QCOMPARE(marks(*m_cds), QString("NNSN"));
    clickCell(grid, 1, 2);
    QCOMPARE(marks(*m_cds), QString("NSSN"));
}

void TestGridWidget::autoCheckAndEditingDecideWhichClicksCount()
{
    Grid& grid = showGrid(4);
    grid.setCheckBox(true);
    grid.setCampoCK("MARCA");
    // With CampoCKEditar off, a click on the check cell changes nothing.
    clickCell(grid, 0, 2);
    QCOMPARE(marks(*m_cds), QString("NSNN")); // CampoCKEditar off

    grid.setCampoCKEditar(true);
    // With editing on, a click on another column toggles only once AutoCheck is on.
    clickCell(grid, 0, 1);
    QCOMPARE(marks(*m_cds), QString("NSNN")); // another column, AutoCheck off
    grid.setAutoCheck(true);
    clickCell(grid, 0, 1);
    QCOMPARE(marks(*m_cds), QString("SSNN"));
}

void TestGridWidget::radioClicksMarkOneRow()
{
    Grid& grid = showGrid(4);
    grid.setRadioButton(true);
    grid.setCampoCKEditar(true);
    grid.setCampoCK("MARCA");
    clickCell(grid, 0, 2);
    QCOMPARE(marks(*m_cds), QString("SSNN")); // ID 2 was stored marked and stays so
    // Clicking row 3 moves the mark there from row 0; ID 2's stored S is left alone.
    clickCell(grid, 3, 2);
    QCOMPARE(marks(*m_cds), QString("NSNS"));
    // A second click on the marked row keeps it marked.
    clickCell(grid, 3, 2);
    QCOMPARE(marks(*m_cds), QString("NSNS"));
}

void TestGridWidget::navigationKeysActAsCellClick()
{
    Grid& grid = showGrid(4);
    grid.setCheckBox(true);
    grid.setAutoCheck(true);
    grid.setCampoCKEditar(true);
    grid.setCampoCK("MARCA");
    grid.setFocus();
    // Each key that moves the current row acts as a click on the new row: Down to record 2 toggles
    // its S to N, the next Down marks record 3, Up toggles record 2 back to S.
    QTest::keyClick(&grid, Qt::Key_Down);
    QCOMPARE(m_cds->recNo(), 2);
    QCOMPARE(marks(*m_cds), QString("NNNN"));
    QTest::keyClick(&grid, Qt::Key_Down);
    QCOMPARE(marks(*m_cds), QString("NNSN"));
    QTest::keyClick(&grid, Qt::Key_Left); // not a navigation key of the check column
    QCOMPARE(marks(*m_cds), QString("NNSN"));
    QTest::keyClick(&grid, Qt::Key_Up);
    QCOMPARE(marks(*m_cds), QString("NSSN"));
}

void TestGridWidget::emptyDatasetIgnoresCheckClicks()
{
    Grid& grid = showGrid(2);
    grid.setCampoCK("MARCA");
    grid.setCampoCKEditar(true);
    grid.setAutoCheck(true);
    // Reloading with a new packet replaces the fields, which clears the check field.
    m_cds->setDataPacket({field("MARCA", FieldType::String)}, {});
    QVERIFY(grid.CampoCK().isEmpty()); // the reopened dataset has new fields
    grid.setCampoCK("MARCA");
    // On an empty dataset a cell click in check or radio mode changes nothing and throws nothing.
    grid.CellClick(0);
    grid.setRadioButton(true);
    grid.CellClick(0);
    QCOMPARE(m_cds->recordCount(), 0);
}

void TestGridWidget::drawsCheckPictureCentred()
{
    Grid& grid = showGrid(3);
    Grid::TColumn id;
    id.fieldName = "ID";
    Grid::TColumn mark;
    mark.fieldName = "MARCA";
    mark.width = 35;
    // The columns are ID then MARCA, but cells are still addressed by model section, so MARCA
    // stays section 2.
    grid.setColumns({id, mark});
    grid.setCheckBox(true);
    grid.setCampoCK("MARCA");
    const QImage image = shot(grid);
    const QRect marked = cellRect(grid, 1, 2);
    const QRect unmarked = cellRect(grid, 2, 2);
    // In a 35-wide cell the picture starts 10 to the right, (35 - 16) / 2 = 9.5 rounded to 10, and
    // one pixel down; record 2 is marked on CorPar and record 3 empty on CorImpar.
    QVERIFY(showsPicture(image, {marked.left() + 10, marked.top() + 1}, rgb(grid.CorPar()), CheckBoxMarked));
    QVERIFY(showsPicture(image, {unmarked.left() + 10, unmarked.top() + 1}, rgb(grid.CorImpar()), CheckBoxEmpty));

    // Radio mode draws the radio pictures in the same places.
    grid.setRadioButton(true);
    const QImage radio = shot(grid);
    QVERIFY(showsPicture(radio, {marked.left() + 10, marked.top() + 1}, rgb(grid.CorPar()), RadioMarked));
    QVERIFY(showsPicture(radio, {unmarked.left() + 10, unmarked.top() + 1}, rgb(grid.CorImpar()), RadioEmpty));
}

void TestGridWidget::checkFieldGoesAwayWithItsDataset()
{
    Grid& grid = showGrid(3);
    try {
        // A name the dataset lacks is refused with fieldNotFound.
        grid.setCampoCK("NADA");
        QFAIL("a missing field cannot be the check field");
    } catch (const EDatabaseError& e) {
        QCOMPARE(e.message(), dataerrors::fieldNotFound(QString(), "NADA"));
    }
    grid.setCampoCK("MARCA");
    // Closing the dataset clears the check field, and after reopening no marked picture is drawn
    // until it is set again.
    m_cds->close();
    QVERIFY(grid.CampoCK().isEmpty());
    openRecords(*m_cds, 3);
    const QRect marked = cellRect(grid, 1, 2);
    QVERIFY(!showsPicture(shot(grid), {marked.left() + 10, marked.top() + 1}, rgb(grid.CorPar()), RadioMarked));

    grid.setCampoCK("MARCA");
    // Destroying the dataset clears the check field, the dataset pointer and the model, and the
    // grid can still repaint afterwards.
    m_cds.reset();
    QVERIFY(grid.CampoCK().isEmpty());
    QVERIFY(!grid.cds());
    QVERIFY(!grid.model());
    grid.repaint();
}

QTEST_MAIN(TestGridWidget)
#include "tst_grid_widget.moc"
