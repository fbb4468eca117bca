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
    current = target ? target : &htmlDialog;
}

void MostraMensagem(const QString& texto, MsgDlgType tipo, MsgDlgButtons botoes)
{
    if (usesHtmlDialog(texto, botoes))
        HtmlMessageDialogs::instance().show(texto, tipo);
    else
        showMessage(msgDlgTypeWord(tipo), texto, msgDlgIcon(tipo));
}

} // namespace auditra
