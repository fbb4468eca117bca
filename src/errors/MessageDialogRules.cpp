/*
 * Decides how the suite shows a message and sizes the HTML dialog without touching widgets.
 * usesHtmlDialog picks the dialog, and estimateHtmlLines weighs the line-breaking fragments of
 * kLineFragments. htmlDialogSize turns that estimate into a client size, and htmlMessagePage wraps
 * a bare body in kPageHead. The type helpers map each MsgDlgType to a caption word and an icon,
 * with Custom taking the fallback.
 */
#include "errors/MessageDialogRules.h"

#include <QStringView>

#include <array>

namespace auditra {
namespace {

struct LineFragment {
    QStringView text;
    int tenths; // lines added per occurrence, in tenths of a line
};

// Weights in tenths keep the rounding exact: a term is count × tenths / 10, rounded halves to even.
constexpr auto kLineFragments = std::to_array<LineFragment>({
    {u"<br/>", 10},     {u"<br>", 10},        {u"<hr/>", 20},          {u"<hr>", 20},        {u"</ul>", 20},
    {u"</ol>", 20},     {u"</p>", 20},        {u"</table>", 20},       {u"</tr>", 10},       {u"</li>", 5},
    {u"padding: 5", 5}, {u"padding-top:", 5}, {u"padding-bottom:", 5}, {u"padding: 10", 10}, {u"</h1>", 50},
    {u"</h2>", 32},     {u"</h3>", 30},       {u"</h4>", 22},          {u"</h5>", 20},
});

int countOccurrences(const QString& text, QStringView fragment)
{
    int count = 0;
    // Matches never overlap, because the next search starts after the whole fragment. Matching is
    // case-sensitive, so "</P>" counts nothing.
    for (qsizetype at = text.indexOf(fragment); at >= 0; at = text.indexOf(fragment, at + fragment.size()))
        ++count;
    return count;
}

int tenthsRoundedHalfToEven(int tenths)
{
    const int whole = tenths / 10;
    const int rest = tenths % 10;
    // For example, three "</li>" give 15 tenths; whole 1 is odd, so the result is 2 lines. One
    // "</li>" gives 5 tenths; whole 0 is even, so the result is 0.
    return (rest > 5 || (rest == 5 && whole % 2 != 0)) ? whole + 1 : whole;
}

const QString kPageHead = QStringLiteral(
    "<!DOCTYPE html>\r\n"
    "<html lang=\"pt-br\">\r\n"
    "<head>\r\n"
    "    <meta http-equiv=\"X-UA-Compatible\" content=\"IE=edge\">\r\n"
    "    <meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\">\r\n"
    "    <title>Mensagem</title>\r\n"
    "    <style>\r\n"
    "        * {\r\n"
    "            font-family: 'Segoe UI', Tahoma, Geneva, Verdana, sans-serif;\r\n"
    "            font-size: small\r\n"
    "        }\r\n"
    "    </style>\r\n"
    "</head>\r\n"
    "<body>\r\n");

} // namespace

QString msgDlgTypeWord(MsgDlgType type)
{
    switch (type) {
    case MsgDlgType::Warning:
        return QStringLiteral("Atenção");
    case MsgDlgType::Error:
        return QStringLiteral("Erro");
    case MsgDlgType::Information:
        return QStringLiteral("Informação");
    case MsgDlgType::Confirmation:
        return QStringLiteral("Confirme");
    case MsgDlgType::Custom:
        break;
    }
    return QStringLiteral("Mensagem");
}

MessageIcon msgDlgIcon(MsgDlgType type)
{
    switch (type) {
    case MsgDlgType::Warning:
        return MessageIcon::Warning;
    case MsgDlgType::Error:
        return MessageIcon::Error;
    case MsgDlgType::Information:
        return MessageIcon::Information;
    case MsgDlgType::Confirmation:
        return MessageIcon::Question;
    case MsgDlgType::Custom:
        break;
    }
    return MessageIcon::None;
}

bool usesHtmlDialog(const QString& text, MsgDlgButtons buttons)
{
    // The buttons must be exactly OK, so OK with Cancel goes to the standard box. "a < b" with no
    // closing tag also goes there.
    return text.contains(u'<') && buttons == MsgDlgButtons(MsgDlgButton::OK)
        && (text.contains(QStringLiteral("</")) || text.contains(QStringLiteral("/>")));
}

int estimateHtmlLines(const QString& body)
{
    int lines = 0;
    for (const LineFragment& f : kLineFragments)
        lines += tenthsRoundedHalfToEven(countOccurrences(body, f.text) * f.tenths);
    return lines;
}

QString htmlMessagePage(const QString& body)
{
    // The test is case-sensitive, so a page holding "<BODY>" is still wrapped in the standard
    // head.
    if (body.contains(QStringLiteral("<body>")))
        return body;
    return kPageHead + body + QStringLiteral("</body>\r\n</html>");
}

HtmlDialogSize htmlDialogSize(int lines, int workAreaHeight, int frameHeight)
{
    HtmlDialogSize size;
    // The height grows by 25 per line over 50 and never falls below 150: 3 lines give 150, 10 give
    // 300.
    size.clientHeight = qMax(150, 25 * lines + 50);
    size.clientWidth = lines >= 10 ? 700 : lines >= 6 ? 570 : lines >= 4 ? 520 : 470;
    // If the window, frame included, would not fit within the work area less 50 pixels, it takes
    // that height and widens to 900. For example, 30 lines on a 600-pixel area with a 30-pixel
    // frame give 900 by 520.
    if (workAreaHeight - 50 < size.clientHeight + frameHeight) {
        size.clientWidth = 900;
        size.clientHeight = workAreaHeight - 50 - frameHeight;
    }
    return size;
}

} // namespace auditra
