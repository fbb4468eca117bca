#pragma once
// The suite's read-only browsing grid over a dataset (it never edits a cell; only the check
// column changes data). Rows are striped by their record number,
// the current row and the focused cell are highlighted, data cells are separated by raised edges
// and fixed cells framed in 3-D. A click on a column title sorts an in-memory client dataset by
// that column and marks the title; one text column holding "S" or "N" can be shown and toggled as
// a check box or a radio button.
//
// The title row and the indicator column are the view's headers; grid columns are the Columns()
// in their order, each showing the dataset field of its name.
#include "components/GridDataLink.h"
#include "data/memory/ClientDataSet.h"

#include <QTableView>

#include <functional>
#include <memory>
#include <optional>

namespace auditra {

class TVEXODBGridConsulta : public QTableView {
    Q_OBJECT
public:
    enum Option {
        dgTitles = 0x01,
        dgIndicator = 0x02,
        dgColumnResize = 0x04,
        dgTabs = 0x08,                // Tab moves between cells instead of leaving the grid
        dgAlwaysShowSelection = 0x10, // the current cell stays highlighted without the focus
        dgTitleClick = 0x20,
    };
    Q_DECLARE_FLAGS(TDBGridOptions, Option)

    enum DrawStateFlag { gdSelected = 0x1, gdFocused = 0x2 };
    Q_DECLARE_FLAGS(TGridDrawState, DrawStateFlag)

    struct TColumn {
        QString fieldName;
        QString title; // empty: the field name
        int width = 0; // 0: the field's display width
        Qt::Alignment alignment = Qt::AlignLeft;
        Qt::Alignment titleAlignment = Qt::AlignLeft;
        // Colour numbers; unset, the title takes the grid's fixed-cell look and title font colour.
        std::optional<quint32> titleColor;
        std::optional<quint32> titleFontColor;
    };

    using TDrawColumnCellEvent =
        std::function<void(QPainter&, const QRect&, int dataCol, const TColumn&, TGridDrawState)>;

    explicit TVEXODBGridConsulta(QWidget* parent = nullptr);
    ~TVEXODBGridConsulta() override;

    // The dataset shown; the grid follows and moves its current record. A check field chosen
    // before belongs to the previous dataset and is dropped. A null dataset leaves the grid empty.
    void setDataSet(DataSet* dataSet);
    void clearDataSet();
    // The dataset as an in-memory client dataset; null for any other kind or without a dataset.
    TClientDataSet* cds() const;

    // Empty: one column per field of the dataset, in field order, titled with the field name.
    void setColumns(QList<TColumn> columns);
    const QList<TColumn>& Columns() const { return m_columns; }

    TDBGridOptions options() const { return m_options; }
    void setOptions(TDBGridOptions options);

    // Colour numbers (see colorFromNumber).
    quint32 CorPar() const { return FCorPar; }
    void setCorPar(quint32 value);
    quint32 CorImpar() const { return FCorImpar; }
    void setCorImpar(quint32 value);
    quint32 CorFoco() const { return FCorFoco; }
    void setCorFoco(quint32 value);
    quint32 CorLinha() const { return FCorLinha; }
    void setCorLinha(quint32 value);
    quint32 color() const { return m_color; }
    void setColor(quint32 value);
    quint32 fixedColor() const { return m_fixedColor; }
    void setFixedColor(quint32 value);
    quint32 gradientStartColor() const { return m_gradientStartColor; }
    void setGradientStartColor(quint32 value);
    quint32 gradientEndColor() const { return m_gradientEndColor; }
    void setGradientEndColor(quint32 value);
    QFont titleFont() const { return m_titleFont; }
    void setTitleFont(const QFont& font);
    quint32 titleFontColor() const { return m_titleFontColor; }
    void setTitleFontColor(quint32 value);
    bool Ctl3D() const { return m_ctl3D; }
    void setCtl3D(bool value);
    // Single border (true) or none.
    bool BorderStyle() const { return m_borderSingle; }
    void setBorderStyle(bool single);

    // The check column's field, a text field of the current dataset ("S" is marked); empty for
    // none. It empties itself when the dataset frees its fields (closing, reopening, destruction).
    const QString& CampoCK() const { return FCampoCK; }
    void setCampoCK(const QString& field); // raises the field-not-found error for a missing field
    bool CheckBox() const { return FCheckBox; }
    void setCheckBox(bool value); // radio mode is its negation
    bool RadioButton() const { return FRadioButton; }
    void setRadioButton(bool value); // check-box mode is its negation
    bool AutoCheck() const { return FAutoCheck; }
    void setAutoCheck(bool value) { FAutoCheck = value; }
    bool CampoCKEditar() const { return FEditarCK; }
    void setCampoCKEditar(bool value) { FEditarCK = value; }

    // The last click that reached the grid was on a column title.
    bool CliqueNoTitulo = false;

    // Called after a data cell's text is drawn, before the check picture.
    TDrawColumnCellEvent OnDrawColumnCell;

    // A click on the title of Columns()[column]: sorts a client dataset.
    void TitleClick(int column);
    // A click on a data cell of Columns()[column] in the current row: toggles the check field.
    void CellClick(int column);

    // Painting of the cells, called by the view's delegate and headers.
    void DrawColumnCell(QPainter& painter, const QRect& rect, const QModelIndex& index);
    void drawTitleCell(QPainter& painter, const QRect& rect, int section);
    void drawIndicatorCell(QPainter& painter, const QRect& rect, int row);
    void drawCornerCell(QPainter& painter, const QRect& rect);
    // A left double click right after a title click is ignored.
    bool swallowsDoubleClick(const QMouseEvent& event) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void followCurrentRecord(int row);
    void applyColumns();
    int columnOfSection(int section) const; // index into m_columns, -1 for none
    int defaultWidth(const TColumn& column, int section) const;
    QString captionOf(const TColumn& column) const;
    void widenSortTitle(int column);
    void drawFixedBackground(QPainter& painter, const QRect& rect, std::optional<quint32> color) const;
    void drawFixedFrame(QPainter& painter, QRect rect) const;
    TGridDrawState cellState(const QModelIndex& index) const;
    void updateLook();

    std::unique_ptr<GridDataLink> m_link;
    QMetaObject::Connection m_dataSetDestroyed;
    QList<TColumn> m_columns;
    bool m_dynamicColumns = true;
    QList<int> m_sectionOfColumn; // the model column each grid column shows, -1 for none
    QList<bool> m_wideningPending;

    TDBGridOptions m_options;
    QString FCampoCK;
    bool FCheckBox = false;
    bool FRadioButton = false;
    bool FAutoCheck = false;
    quint32 FCorPar = 15134703;
    quint32 FCorImpar = 15726583;
    quint32 FCorFoco = 10280695;
    quint32 FCorLinha = 10280695;
    bool FEditarCK = false;
    quint32 m_color;
    quint32 m_fixedColor = 10197760;
    quint32 m_gradientStartColor = 8421440;
    quint32 m_gradientEndColor = 10987091;
    QFont m_titleFont;
    quint32 m_titleFontColor;
    bool m_ctl3D = true;
    bool m_borderSingle = true;
};

} // namespace auditra

Q_DECLARE_OPERATORS_FOR_FLAGS(auditra::TVEXODBGridConsulta::TDBGridOptions)
Q_DECLARE_OPERATORS_FOR_FLAGS(auditra::TVEXODBGridConsulta::TGridDrawState)
