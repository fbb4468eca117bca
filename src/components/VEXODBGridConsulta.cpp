/*
 * A QTableView that shows a dataset through a GridDataLink model and paints its cells, titles,
 * indicator column and corner itself. setDataSet builds the link and wires the current record,
 * field removal, model resets and the dataset's destruction into the grid. applyColumns maps each
 * grid column to a model section in m_sectionOfColumn; every lookup between columns and sections
 * goes through that list. Title clicks sort a client dataset through gridsort. Cell clicks and
 * navigation keys mark the FCampoCK field as a check box or radio button. CliqueNoTitulo is set by
 * a title click and cleared by a cell click, and it decides whether a left double click is
 * swallowed.
 */
#include "components/VEXODBGridConsulta.h"

#include "components/ColorNumber.h"
#include "components/Frame3D.h"
#include "components/GridGeometry.h"
#include "components/GridPictures.h"
#include "components/GridSort.h"
#include "core/DataErrors.h"
#include "core/Exceptions.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QStyledItemDelegate>

namespace auditra {
namespace {

constexpr quint32 clBlack = 0x000000;
constexpr quint32 clWhite = 0xFFFFFF;
constexpr quint32 clMoneyGreen = 12639424;
// Width of the indicator column, and the smallest width a title section can be dragged to.
constexpr int kIndicatorWidth = 11;
// The texts the check field holds. Drawing treats any value other than kMarked as unmarked.
const QString kMarked = QStringLiteral("S");
const QString kUnmarked = QStringLiteral("N");

// Characters a value of the field takes when written out; a column without a width of its own
// is as wide as that many digits.
int displayChars(const FieldDef& field)
{
    switch (field.type) {
    case FieldType::String:
    case FieldType::FixedChar:
        // A string field of size 0 counts as 20 characters.
        return field.size > 0 ? field.size : 20;
    case FieldType::SmallInt:
        return 6;
    case FieldType::Integer:
        return 11;
    case FieldType::BigInt:
        return 20;
    case FieldType::Date:
        return 10;
    case FieldType::Time:
        return 8;
    case FieldType::Timestamp:
        return 19;
    case FieldType::Boolean:
        return 5;
    default:
        return 10;
    }
}

class CellDelegate : public QStyledItemDelegate {
public:
    explicit CellDelegate(TVEXODBGridConsulta* grid) : QStyledItemDelegate(grid), m_grid(grid) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // save and restore keep the pen, font and render hints that DrawColumnCell sets from
        // leaking into the next cell.
        painter->save();
        m_grid->DrawColumnCell(*painter, option.rect, index);
        painter->restore();
    }

private:
    TVEXODBGridConsulta* m_grid;
};

// The title row. A click on a title is reported unless it completes a double click that the grid
// swallows, so that a double click on a title sorts once.
class TitleHeader : public QHeaderView {
public:
    explicit TitleHeader(TVEXODBGridConsulta* grid) : QHeaderView(Qt::Horizontal, grid), m_grid(grid)
    {
        setSectionsClickable(true);
        setHighlightSections(false);
        setMinimumSectionSize(kIndicatorWidth);
    }
    bool clickSwallowed() const { return m_swallowed; }
    // The title row is one line of the title font plus 4 pixels.
    QSize sizeHint() const override { return {length(), QFontMetrics(m_grid->titleFont()).height() + 4}; }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int section) const override
    {
        m_grid->drawTitleCell(*painter, rect, section);
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        if (m_grid->swallowsDoubleClick(*event)) {
            // The flag stays set until the following release, so the sectionClicked that the base
            // class emits from that release sees it.
            m_swallowed = true;
            event->accept();
            return;
        }
        QHeaderView::mouseDoubleClickEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // The base class runs first because it emits sectionClicked. The flag is cleared only
        // after the lambda in the constructor has read it.
        QHeaderView::mouseReleaseEvent(event);
        m_swallowed = false;
    }

private:
    TVEXODBGridConsulta* m_grid;
    bool m_swallowed = false;
};

// The indicator column: fixed cells, the current record marked by an arrow.
class IndicatorHeader : public QHeaderView {
public:
    explicit IndicatorHeader(TVEXODBGridConsulta* grid) : QHeaderView(Qt::Vertical, grid), m_grid(grid)
    {
        setSectionResizeMode(QHeaderView::Fixed);
        // A minimum of 1 lets the row height that updateLook sets as the default section size take
        // effect.
        setMinimumSectionSize(1);
    }
    // Together with the Fixed resize mode, this keeps the indicator column kIndicatorWidth pixels
    // wide.
    QSize sizeHint() const override { return {kIndicatorWidth, defaultSectionSize()}; }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int section) const override
    {
        m_grid->drawIndicatorCell(*painter, rect, section);
    }

private:
    TVEXODBGridConsulta* m_grid;
};

} // namespace

TVEXODBGridConsulta::TVEXODBGridConsulta(QWidget* parent)
    : QTableView(parent), m_color(clWindow), m_titleFontColor(clWhite)
{
    // The headers and the delegate are installed before setOptions and updateLook, which configure
    // them.
    auto* titles = new TitleHeader(this);
    setHorizontalHeader(titles);
    setVerticalHeader(new IndicatorHeader(this));
    setItemDelegate(new CellDelegate(this));
    // Selecting a cell would let a title press move the current record; the grid paints the
    // current cell itself, so the selection has no look of its own.
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    setWordWrap(false);

    QFont tahoma = font();
    tahoma.setFamily(QStringLiteral("Tahoma"));
    setFont(tahoma);
    m_titleFont = tahoma;
    setOptions(dgTitles | dgIndicator | dgColumnResize | dgTabs | dgAlwaysShowSelection | dgTitleClick);
    updateLook();

    // Ignored when the click completed a swallowed double click, when dgTitleClick is off, or when
    // no grid column shows the section.
    connect(titles, &QHeaderView::sectionClicked, this, [this, titles](int section) {
        const int column = columnOfSection(section);
        if (!titles->clickSwallowed() && (m_options & dgTitleClick) && column >= 0)
            TitleClick(column);
    });
    // Stores a dragged width in the column, so the next applyColumns gives the section that width
    // again.
    connect(titles, &QHeaderView::sectionResized, this, [this](int section, int, int width) {
        if (const int column = columnOfSection(section); column >= 0)
            m_columns[column].width = width;
    });
    connect(this, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { CellClick(columnOfSection(index.column())); });
    // The first button child is the table's corner button. Its paint events are taken over in
    // eventFilter.
    if (auto* corner = findChild<QAbstractButton*>())
        corner->installEventFilter(this);
}

TVEXODBGridConsulta::~TVEXODBGridConsulta()
{
    // Cuts the link to the dataset's destroyed signal and drops the link while the grid still
    // exists.
    clearDataSet();
}

void TVEXODBGridConsulta::setDataSet(DataSet* dataSet)
{
    if (!dataSet) {
        clearDataSet();
        return;
    }
    // The previous link and its connections are gone before the new link is made.
    clearDataSet();
    m_link = std::make_unique<GridDataLink>(dataSet);
    setModel(m_link->model());
    connect(m_link.get(), &GridDataLink::currentChanged, this, &TVEXODBGridConsulta::followCurrentRecord);
    connect(m_link.get(), &GridDataLink::fieldsGone, this, [this] { FCampoCK.clear(); });
    connect(m_link->model(), &QAbstractItemModel::modelReset, this, &TVEXODBGridConsulta::applyColumns);
    // The connection is kept so that clearDataSet can cut it later.
    m_dataSetDestroyed = connect(dataSet, &QObject::destroyed, this, &TVEXODBGridConsulta::clearDataSet);
    applyColumns();
    followCurrentRecord(m_link->currentRow());
}

void TVEXODBGridConsulta::clearDataSet()
{
    disconnect(m_dataSetDestroyed);
    FCampoCK.clear();
    // The view lets go of the link's model before the link is destroyed.
    setModel(nullptr);
    m_link.reset();
    applyColumns();
}

TClientDataSet* TVEXODBGridConsulta::cds() const
{
    return m_link ? qobject_cast<TClientDataSet*>(m_link->dataSet()) : nullptr;
}

void TVEXODBGridConsulta::setColumns(QList<TColumn> columns)
{
    // An empty list switches the grid to dynamic columns, one per dataset field, rebuilt on each
    // applyColumns.
    m_dynamicColumns = columns.isEmpty();
    m_columns = std::move(columns);
    applyColumns();
}

void TVEXODBGridConsulta::applyColumns()
{
    // m_sectionOfColumn ends up parallel to m_columns, with -1 for each column that shows nothing.
    // For example, columns [A, B, A] with A at section 2 and B at section 0 give [2, 0, -1].
    m_sectionOfColumn.clear();
    if (m_dynamicColumns)
        m_columns.clear();
    if (m_link && m_link->active()) {
        const int sections = m_link->model()->columnCount();
        if (m_dynamicColumns) {
            for (int section = 0; section < sections; ++section) {
                TColumn column;
                column.fieldName = m_link->fieldDef(section).name;
                m_columns.append(column);
            }
        }
        QHeaderView* header = horizontalHeader();
        // Every section starts hidden. Each column then shows its section and moves it to the next
        // visual position, so the shown order is the column order.
        for (int section = 0; section < sections; ++section)
            header->setSectionHidden(section, true);
        int visual = 0;
        for (const TColumn& column : std::as_const(m_columns)) {
            int section = m_link->fieldIndex(column.fieldName);
            if (section >= 0 && !header->isSectionHidden(section))
                section = -1; // a field shows in one column only
            m_sectionOfColumn.append(section);
            if (section < 0)
                continue;
            // Showing the section reports its former width, which the column then takes.
            const int width = column.width > 0 ? column.width : defaultWidth(column, section);
            header->setSectionHidden(section, false);
            header->moveSection(header->visualIndex(section), visual++);
            header->resizeSection(section, width);
        }
    }
    // One widening flag per column, all false, so a sort title may be widened again after the
    // columns change.
    m_wideningPending = QList<bool>(m_columns.size(), false);
}

int TVEXODBGridConsulta::columnOfSection(int section) const
{
    // Returns the first matching column. applyColumns never maps two columns to one section.
    return section < 0 ? -1 : int(m_sectionOfColumn.indexOf(section));
}

QString TVEXODBGridConsulta::captionOf(const TColumn& column) const
{
    return column.title.isEmpty() ? column.fieldName : column.title;
}

int TVEXODBGridConsulta::defaultWidth(const TColumn& column, int section) const
{
    // For example, an Integer field is 11 characters; with a '0' advance of 7 that gives 81
    // pixels. With titles shown, a caption 100 pixels wide raises it to 104.
    int width = displayChars(m_link->fieldDef(section)) * fontMetrics().horizontalAdvance(QLatin1Char('0')) + 4;
    if (m_options & dgTitles)
        width = qMax(width, QFontMetrics(m_titleFont).horizontalAdvance(captionOf(column)) + 4);
    return width;
}

void TVEXODBGridConsulta::setOptions(TDBGridOptions options)
{
    m_options = options;
    horizontalHeader()->setVisible(options & dgTitles);
    verticalHeader()->setVisible(options & dgIndicator);
    // Without dgColumnResize the title sections cannot be dragged.
    horizontalHeader()->setSectionResizeMode(options & dgColumnResize ? QHeaderView::Interactive : QHeaderView::Fixed);
    setTabKeyNavigation(options & dgTabs);
    viewport()->update();
}

void TVEXODBGridConsulta::updateLook()
{
    // No frame when the border is not single; otherwise a sunken styled panel with Ctl3D, or a
    // plain box without it.
    if (!m_borderSingle)
        setFrameStyle(QFrame::NoFrame);
    else
        setFrameStyle(m_ctl3D ? QFrame::StyledPanel | QFrame::Sunken : QFrame::Box | QFrame::Plain);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, colorFromNumber(m_color));
    setPalette(colours);
    // Rows are one text line plus 4 pixels, but never less than 18 so the 16-pixel check picture
    // fits with its 1-pixel top offset. A font 13 pixels high gives max(17, 18) = 18.
    verticalHeader()->setDefaultSectionSize(qMax(fontMetrics().height() + 4, gridgeometry::kPictureSize + 2));
    horizontalHeader()->setFont(m_titleFont);
    updateGeometries();
    viewport()->update();
    horizontalHeader()->viewport()->update();
    verticalHeader()->viewport()->update();
}

void TVEXODBGridConsulta::setCorPar(quint32 value)
{
    // The row colours are read at paint time, so a repaint is enough.
    FCorPar = value;
    viewport()->update();
}

void TVEXODBGridConsulta::setCorImpar(quint32 value)
{
    FCorImpar = value;
    viewport()->update();
}

void TVEXODBGridConsulta::setCorFoco(quint32 value)
{
    FCorFoco = value;
    viewport()->update();
}

void TVEXODBGridConsulta::setCorLinha(quint32 value)
{
    FCorLinha = value;
    viewport()->update();
}

void TVEXODBGridConsulta::setColor(quint32 value)
{
    // Setters for colours and fonts that reach the palette, the frame or the headers go through
    // updateLook, which also repaints both headers.
    m_color = value;
    updateLook();
}

void TVEXODBGridConsulta::setFixedColor(quint32 value)
{
    m_fixedColor = value;
    updateLook();
}

void TVEXODBGridConsulta::setGradientStartColor(quint32 value)
{
    m_gradientStartColor = value;
    updateLook();
}

void TVEXODBGridConsulta::setGradientEndColor(quint32 value)
{
    m_gradientEndColor = value;
    updateLook();
}

void TVEXODBGridConsulta::setTitleFont(const QFont& font)
{
    m_titleFont = font;
    updateLook();
}

void TVEXODBGridConsulta::setTitleFontColor(quint32 value)
{
    m_titleFontColor = value;
    updateLook();
}

void TVEXODBGridConsulta::setCtl3D(bool value)
{
    m_ctl3D = value;
    updateLook();
}

void TVEXODBGridConsulta::setBorderStyle(bool single)
{
    m_borderSingle = single;
    updateLook();
}

void TVEXODBGridConsulta::setCampoCK(const QString& field)
{
    // An empty name switches the check column off.
    if (field.isEmpty()) {
        FCampoCK.clear();
    } else {
        if (!m_link)
            throw EDatabaseError(dataerrors::fieldNotFound(QString(), field));
        // The name stored is the one from the field definition found at that index.
        FCampoCK = m_link->fieldDef(m_link->checkedFieldIndex(field)).name;
    }
    viewport()->update();
}

void TVEXODBGridConsulta::setCheckBox(bool value)
{
    // Check box and radio button modes exclude each other; setting either one false selects the
    // other.
    FCheckBox = value;
    FRadioButton = !value;
    viewport()->update();
}

void TVEXODBGridConsulta::setRadioButton(bool value)
{
    FRadioButton = value;
    FCheckBox = !value;
    viewport()->update();
}

void TVEXODBGridConsulta::TitleClick(int column)
{
    // Set before any of the early returns, so even a title click that sorts nothing makes a
    // following double click be swallowed.
    CliqueNoTitulo = true;
    TClientDataSet* clientData = cds();
    const int section = m_sectionOfColumn.value(column, -1);
    if (!clientData || !clientData->active() || section < 0)
        return;
    // The model section is used as the index into the dataset's fields.
    if (gridsort::sortByTitle(*clientData, clientData->fields()[section]))
        horizontalHeader()->viewport()->update();
}

void TVEXODBGridConsulta::CellClick(int column)
{
    CliqueNoTitulo = false;
    // Nothing happens without a check field, with check editing off, without an active link, or
    // without a current record.
    if (FCampoCK.isEmpty() || !FEditarCK || !m_link || !m_link->active() || m_link->currentRow() < 0)
        return;
    const int section = m_sectionOfColumn.value(column, -1);
    const bool onCheckColumn = section >= 0 && m_link->fieldDef(section).name == FCampoCK;
    // A click beside the check column marks the check field only when FAutoCheck is set.
    if (!onCheckColumn && !FAutoCheck)
        return;
    if (FCheckBox) {
        // Check box: "S" toggles to "N"; any other value becomes "S".
        const bool marked = m_link->currentValue(FCampoCK).toString() == kMarked;
        m_link->setCurrentText(FCampoCK, marked ? kUnmarked : kMarked);
        return;
    }
    TClientDataSet* clientData = cds();
    if (!clientData)
        throw Exception(QStringLiteral("Invalid class typecast"));
    // Discarding the pending changes unmarks the row marked before.
    clientData->cancelUpdates();
    m_link->setCurrentText(FCampoCK, kMarked);
}

bool TVEXODBGridConsulta::swallowsDoubleClick(const QMouseEvent& event) const
{
    // A left double click counts only while the last click went to a title rather than a cell.
    return event.type() == QEvent::MouseButtonDblClick && event.button() == Qt::LeftButton && CliqueNoTitulo;
}

void TVEXODBGridConsulta::keyPressEvent(QKeyEvent* event)
{
    // The base class moves the current cell first, so CellClick acts on the cell the key lands on.
    QTableView::keyPressEvent(event);
    switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (currentIndex().isValid())
            CellClick(columnOfSection(currentIndex().column()));
        break;
    default:
        break;
    }
}

void TVEXODBGridConsulta::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (swallowsDoubleClick(*event)) {
        // The event is accepted and not passed on, so the view sees no double click.
        event->accept();
        return;
    }
    QTableView::mouseDoubleClickEvent(event);
}

void TVEXODBGridConsulta::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    // The row check stops a loop: followCurrentRecord sets the current index, which lands here
    // with the link already on that row.
    if (current.isValid() && m_link && m_link->currentRow() != current.row())
        m_link->moveTo(current.row());
    if (current.row() != previous.row()) { // the current-row colour and the arrow move
        viewport()->update();
        verticalHeader()->viewport()->update();
    }
}

void TVEXODBGridConsulta::followCurrentRecord(int row)
{
    const QModelIndex current = currentIndex();
    // An invalid row, a missing model, or a row that is already current only repaints the
    // current-row colour and the arrow.
    if (row < 0 || !model() || row >= model()->rowCount() || (current.isValid() && current.row() == row)) {
        viewport()->update();
        verticalHeader()->viewport()->update();
        return;
    }
    int section = current.column();
    // Keeps the current column if it is shown; otherwise it uses the section at visual position 0.
    if (section < 0 || horizontalHeader()->isSectionHidden(section))
        section = horizontalHeader()->logicalIndex(0);
    // qMax guards against logicalIndex returning -1 when no section is left.
    setCurrentIndex(model()->index(row, qMax(section, 0)));
}

bool TVEXODBGridConsulta::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint) {
        if (auto* corner = qobject_cast<QAbstractButton*>(watched)) {
            QPainter painter(corner);
            drawCornerCell(painter, corner->rect());
            // Returning true stops the button from painting itself over the grid's corner.
            return true;
        }
    }
    return QTableView::eventFilter(watched, event);
}

TVEXODBGridConsulta::TGridDrawState TVEXODBGridConsulta::cellState(const QModelIndex& index) const
{
    TGridDrawState state;
    if (index != currentIndex())
        return state;
    // Only the current cell gets a state. It counts as selected with focus or with
    // dgAlwaysShowSelection, and as focused only with focus.
    if (hasFocus() || (m_options & dgAlwaysShowSelection))
        state |= gdSelected;
    if (hasFocus())
        state |= gdFocused;
    return state;
}

void TVEXODBGridConsulta::DrawColumnCell(QPainter& painter, const QRect& rect, const QModelIndex& index)
{
    const int column = columnOfSection(index.column());
    if (!m_link || !m_link->active() || column < 0)
        return;
    const TColumn& gridColumn = m_columns[column];
    QColor brush;
    if (index.row() == m_link->currentRow())
        brush = colorFromNumber(FCorLinha);
    else // the record number counts from 1 in the order the rows are shown
        brush = colorFromNumber((index.row() + 1) % 2 == 1 ? FCorImpar : FCorPar);
    QColor ink = palette().color(QPalette::Text);
    const TGridDrawState state = cellState(index);
    // Any state overrides both row colours with FCorFoco and black text.
    if (state) {
        brush = colorFromNumber(FCorFoco);
        ink = Qt::black;
    }
    painter.fillRect(rect, brush);
    painter.setFont(font());
    painter.setPen(ink);
    const QString text = index.data().toString();
    painter.drawText(rect.adjusted(2, 0, -2, 0), int(gridColumn.alignment | Qt::AlignVCenter), text);
    // The handler draws over the text and frame with the grid's own painter state.
    if (OnDrawColumnCell)
        OnDrawColumnCell(painter, rect, index.column(), gridColumn, state);
    if (!FCampoCK.isEmpty() && m_link->fieldDef(index.column()).name == FCampoCK) {
        // On the check column the cell is filled again, which covers the "S"/"N" text and any
        // handler drawing before the picture goes at top + 1.
        painter.fillRect(rect, brush);
        const bool marked = text == kMarked;
        const GridPicture picture = FCheckBox ? (marked ? CheckBoxMarked : CheckBoxEmpty)
                                              : (marked ? RadioMarked : RadioEmpty);
        painter.drawImage(QPoint(gridgeometry::checkPictureLeft(rect.left(), rect.width()), rect.top() + 1),
                          ImageListBPL()[picture]);
    }
    // Raised separators: the shadow edge of each cell along its bottom and right sides.
    const QColor shadow = colorFromNumber(clBtnShadow);
    painter.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), shadow);
    painter.fillRect(QRect(rect.right(), rect.top(), 1, rect.height()), shadow);
}

void TVEXODBGridConsulta::drawFixedBackground(QPainter& painter, const QRect& rect, std::optional<quint32> color) const
{
    // A solid fill only for an explicit colour that differs from the fixed colour. No colour, or
    // the fixed colour itself, gets the vertical gradient from the start to the end colour.
    if (color && *color != m_fixedColor) {
        painter.fillRect(rect, colorFromNumber(*color));
        return;
    }
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setColorAt(0, colorFromNumber(m_gradientStartColor));
    gradient.setColorAt(1, colorFromNumber(m_gradientEndColor));
    painter.fillRect(rect, gradient);
}

void TVEXODBGridConsulta::drawFixedFrame(QPainter& painter, QRect rect) const
{
    drawFrame3D(painter, rect, colorFromNumber(clBtnHighlight), colorFromNumber(clBtnShadow));
}

void TVEXODBGridConsulta::drawTitleCell(QPainter& painter, const QRect& rect, int section)
{
    const int column = columnOfSection(section);
    if (column < 0)
        return;
    TColumn& gridColumn = m_columns[column];
    std::optional<gridsort::TitleSort> sort;
    // The look is written into the column, so the colours chosen here persist. Unchanged keeps
    // whatever the column held. Without an active client dataset, sort stays empty, the stored
    // colours are used and no marker is drawn.
    if (TClientDataSet* clientData = cds(); clientData && clientData->active()) {
        sort = gridsort::titleSort(*clientData, gridColumn.fieldName);
        if (sort->look == gridsort::TitleLook::Highlighted) {
            gridColumn.titleColor = clMoneyGreen;
            gridColumn.titleFontColor = clBlack;
        } else if (sort->look == gridsort::TitleLook::Plain) {
            gridColumn.titleColor = m_fixedColor;
            gridColumn.titleFontColor = clWhite;
        }
    }
    drawFixedBackground(painter, rect, gridColumn.titleColor);
    const QString caption = captionOf(gridColumn);
    painter.setFont(m_titleFont);
    painter.setPen(colorFromNumber(gridColumn.titleFontColor.value_or(m_titleFontColor)));
    painter.drawText(rect.adjusted(2, 0, -2, 0), int(gridColumn.titleAlignment | Qt::AlignVCenter), caption);
    drawFixedFrame(painter, rect);
    if (!sort || !sort->sortColumn)
        return;
    const int captionWidth = QFontMetrics(m_titleFont).horizontalAdvance(caption);
    // Only asks for a wider section. The current paint still uses the current rect.
    if (gridgeometry::titleNeedsWidening(captionWidth, rect.width()))
        widenSortTitle(column);
    if (const auto left = gridgeometry::sortMarkerLeft(rect.left(), rect.width(), captionWidth,
                                                       gridColumn.titleAlignment))
        painter.drawImage(QPoint(*left, rect.top()), ImageListBPL()[sort->descending ? SortDescending : SortAscending]);
}

void TVEXODBGridConsulta::widenSortTitle(int column)
{
    // The width cannot change while the title row paints; the next paint checks again, so the
    // title grows a step at a time until the caption leaves room for the marker.
    if (m_wideningPending.value(column, true))
        return;
    m_wideningPending[column] = true;
    QMetaObject::invokeMethod(
        this,
        [this, column] {
            // applyColumns may have shrunk the list before the queued call runs.
            if (column >= m_wideningPending.size())
                return;
            m_wideningPending[column] = false;
            const int section = m_sectionOfColumn[column];
            if (section >= 0)
                horizontalHeader()->resizeSection(
                    section, horizontalHeader()->sectionSize(section) + gridgeometry::kPictureSize);
        },
        Qt::QueuedConnection);
}

void TVEXODBGridConsulta::drawIndicatorCell(QPainter& painter, const QRect& rect, int row)
{
    drawFixedBackground(painter, rect, std::nullopt);
    if (m_link && row == m_link->currentRow()) {
        const QPoint centre = rect.center();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        // A right-pointing triangle 4 pixels wide and 8 high, centred in the cell of the current
        // record.
        painter.drawPolygon(QPolygon({centre + QPoint(-2, -4), centre + QPoint(2, 0), centre + QPoint(-2, 4)}));
    }
    drawFixedFrame(painter, rect);
}

void TVEXODBGridConsulta::drawCornerCell(QPainter& painter, const QRect& rect)
{
    // Same background and frame as the indicator cells, without the arrow.
    drawFixedBackground(painter, rect, std::nullopt);
    drawFixedFrame(painter, rect);
}

} // namespace auditra
