#pragma once
// The HTML message dialog: the message as a page in an embedded HTML view, beside the type's icon
// and above an OK button, sized after an estimate of the page's height.
#include "errors/MessageDialogRules.h"

#include <QDialog>

#include <memory>

namespace auditra {

class TVEXOMsgDlgHTMLUtil {
public:
    // Shows the dialog modally and returns once the user closes it; always 0.
    static int Show(const QString& ACorpoMsg, MsgDlgType ATipo);
    // The dialog Show runs, built and placed but not shown.
    static std::unique_ptr<QDialog> createDialog(const QString& ACorpoMsg, MsgDlgType ATipo);
};

} // namespace auditra
