#pragma once
// The rules of the suite's message dialogs, apart from the widgets: which messages are shown as an
// HTML page, how tall that page is estimated to be, the page around a bare body and the size of
// the dialog that shows it.
#include "core/MessageService.h"

#include <QFlags>
#include <QString>

namespace auditra {

// The message types in the platform's order.
enum class MsgDlgType { Warning, Error, Information, Confirmation, Custom };

// The platform's message-dialog buttons, one bit each in the platform's order.
enum class MsgDlgButton {
    Yes = 1 << 0,
    No = 1 << 1,
    OK = 1 << 2,
    Cancel = 1 << 3,
    Abort = 1 << 4,
    Retry = 1 << 5,
    Ignore = 1 << 6,
    All = 1 << 7,
    NoToAll = 1 << 8,
    YesToAll = 1 << 9,
    Help = 1 << 10,
    Close = 1 << 11,
};
Q_DECLARE_FLAGS(MsgDlgButtons, MsgDlgButton)
Q_DECLARE_OPERATORS_FOR_FLAGS(MsgDlgButtons)

// "Atenção", "Erro", "Informação", "Confirme", "Mensagem": the caption of both dialogs.
QString msgDlgTypeWord(MsgDlgType type);
MessageIcon msgDlgIcon(MsgDlgType type);

// True when a message goes to the HTML dialog: it holds "<", its buttons are exactly { OK } and it
// closes a tag ("</" or "/>"). Case-sensitive substring tests.
bool usesHtmlDialog(const QString& text, MsgDlgButtons buttons);

// The estimated number of lines L of an HTML body: weighted counts of fragments that break lines,
// each weighted term rounded on its own, halves to even.
int estimateHtmlLines(const QString& body);

// The page shown for a body: the body itself when it holds "<body>", otherwise the body inside the
// suite's standard head and style.
QString htmlMessagePage(const QString& body);

struct HtmlDialogSize {
    int clientWidth = 0;
    int clientHeight = 0;
    bool operator==(const HtmlDialogSize&) const = default;
};

// The client size of the HTML dialog for L lines, on a screen whose work area is workAreaHeight
// pixels high, for a window frame (caption and borders) of frameHeight pixels.
HtmlDialogSize htmlDialogSize(int lines, int workAreaHeight, int frameHeight);

} // namespace auditra
