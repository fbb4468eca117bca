/*
 * Routes a message either to the HTML dialog or to the standard message box. HTML messages go
 * through a replaceable HtmlMessageDialogs target held in a file-level pointer.
 */
#include "errors/MostraMensagem.h"

#include "errors/TVEXOMsgDlgHTMLUtil.h"

namespace auditra {
namespace {

class HtmlDialog : public HtmlMessageDialogs {
public:
    void show(const QString& body, MsgDlgType type) override { TVEXOMsgDlgHTMLUtil::Show(body, type); }
};

HtmlDialog htmlDialog;
HtmlMessageDialogs* current = &htmlDialog;

} // namespace

HtmlMessageDialogs& HtmlMessageDialogs::instance()
{
    return *current;
}

void HtmlMessageDialogs::setInstance(HtmlMessageDialogs* target)
{
    // The pointer never becomes null, because nullptr puts back the built-in HTML dialog.
    current = target ? target : &htmlDialog;
}

void MostraMensagem(const QString& text, MsgDlgType type, MsgDlgButtons buttons)
{
    if (usesHtmlDialog(text, buttons))
        HtmlMessageDialogs::instance().show(text, type);
    else
        showMessage(msgDlgTypeWord(type), text, msgDlgIcon(type));
}

} // namespace auditra
