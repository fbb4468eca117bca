#pragma once
// The suite's message chooser: a message with HTML mark-up goes to the HTML dialog, any other to
// the standard message box of the message service.
#include "errors/MessageDialogRules.h"

#include <QList>

namespace auditra {

// The HTML dialog (TVEXOMsgDlgHTMLUtil::Show) when usesHtmlDialog holds, otherwise the standard
// box captioned with the type's word. The message service's boxes have a single OK button; the
// chooser gives no answer back, so the other buttons would change nothing.
void MostraMensagem(const QString& text, MsgDlgType type, MsgDlgButtons buttons);

// Where MostraMensagem sends the messages it shows as HTML: the HTML dialog unless a test
// installs a recorder.
class HtmlMessageDialogs {
public:
    virtual ~HtmlMessageDialogs() = default;
    virtual void show(const QString& body, MsgDlgType type) = 0;

    static HtmlMessageDialogs& instance();
    // Installs a target (not owned); nullptr restores the HTML dialog.
    static void setInstance(HtmlMessageDialogs* target);
};

} // namespace auditra
