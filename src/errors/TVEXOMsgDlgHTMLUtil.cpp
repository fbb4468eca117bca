#include "errors/TVEXOMsgDlgHTMLUtil.h"

#include <QApplication>
#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextBrowser>

namespace auditra {
namespace {

// The icon of the standard message box of that type; none for a custom message.
QPixmap typeIcon(MsgDlgType type, const QStyle* style)
{
    QStyle::StandardPixmap icon = QStyle::SP_MessageBoxInformation;
    switch (type) {
    case MsgDlgType::Warning:
        icon = QStyle::SP_MessageBoxWarning;
        break;
    case MsgDlgType::Error:
        icon = QStyle::SP_MessageBoxCritical;
        break;
    case MsgDlgType::Information:
        break;
    case MsgDlgType::Confirmation:
        icon = QStyle::SP_MessageBoxQuestion;
        break;
    case MsgDlgType::Custom:
        return {};
    }
    const int size = style->pixelMetric(QStyle::PM_MessageBoxIconSize);
    return style->standardIcon(icon).pixmap(size, size);
}

// The white strip at the left holding the type's icon at its top, centred, at its own size.
QWidget* iconStrip(MsgDlgType type, const QStyle* style)
{
    auto* strip = new QWidget;
    strip->setObjectName(QStringLiteral("iconStrip"));
    strip->setFixedWidth(50);
    strip->setAutoFillBackground(true);
    QPalette palette = strip->palette();
    palette.setColor(QPalette::Window, Qt::white);
    strip->setPalette(palette);
    auto* icon = new QLabel;
    icon->setObjectName(QStringLiteral("icon"));
    icon->setPixmap(typeIcon(type, style));
    auto* layout = new QVBoxLayout(strip);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(icon, 0, Qt::AlignTop | Qt::AlignHCenter);
    layout->addStretch();
    return strip;
}

// The strip at the bottom with its button centred, the offsets halved with truncation.
class ButtonStrip : public QWidget {
public:
    explicit ButtonStrip(QPushButton* button) : m_button(button)
    {
        setObjectName(QStringLiteral("buttonStrip"));
        setFixedHeight(40);
        m_button->setParent(this);
        m_button->resize(m_button->sizeHint());
    }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        m_button->move((width() - m_button->width()) / 2, (height() - m_button->height()) / 2);
    }

private:
    QPushButton* m_button;
};

} // namespace

std::unique_ptr<QDialog> TVEXOMsgDlgHTMLUtil::createDialog(const QString& ACorpoMsg, MsgDlgType ATipo)
{
    auto dialog = std::make_unique<QDialog>(QApplication::activeWindow());
    dialog->setWindowTitle(msgDlgTypeWord(ATipo));

    auto* ok = new QPushButton(QStringLiteral("&OK"));
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, dialog.get(), &QDialog::accept);

    // The messages are static pages of paragraphs, lists, tables and headings with inline styles,
    // which Qt's rich-text engine renders; they run no scripts and load nothing, so a web engine
    // (and the browser control's silent mode and wait for its blank page) would add nothing.
    auto* browser = new QTextBrowser;
    browser->setObjectName(QStringLiteral("page"));
    browser->setHtml(htmlMessagePage(ACorpoMsg));

    auto* right = new QVBoxLayout;
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(0);
    right->addWidget(browser);
    right->addWidget(new ButtonStrip(ok));
    auto* layout = new QHBoxLayout(dialog.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(iconStrip(ATipo, dialog->style()));
    layout->addLayout(right);

    const QScreen* screen = dialog->screen();
    const QRect workArea = screen->availableGeometry();
    // The window manager's frame is unknown before the window shows; the style's caption height
    // stands for it.
    const int frame = dialog->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, dialog.get());
    const HtmlDialogSize size = htmlDialogSize(estimateHtmlLines(ACorpoMsg), workArea.height(), frame);
    dialog->resize(size.clientWidth, size.clientHeight);
    dialog->move(workArea.center() - QPoint(size.clientWidth / 2, (size.clientHeight + frame) / 2));
    return dialog;
}

int TVEXOMsgDlgHTMLUtil::Show(const QString& ACorpoMsg, MsgDlgType ATipo)
{
    createDialog(ACorpoMsg, ATipo)->exec();
    return 0;
}

} // namespace auditra
