#pragma once
// What the suite's windows do when they show, apart from the widgets: which window classes send
// no page view, and which edit gets the suite-wide length rule.
#include <QString>
#include <QStringList>

namespace auditra {

// The 23 window classes that send no page view, in the suite's order. The main windows of five
// other modules of the suite belong to the list at fixed places; their class names come from the
// deployment setting other_module_windows (names separated by commas, semicolons or blanks, in
// the suite's order; missing ones are left out).
QStringList windowsWithoutPageView(const QString& otherModuleWindows);

// Whether a window of this class sends a page view: unless the list holds the very name (letter
// case counts).
bool sendsPageView(const QString& className, const QStringList& excluded);

// The edits the length rule applies to, in order of preference, and the rule itself.
QStringList lengthRuleEditNames();
inline constexpr const char* kLengthRuleProperty = "MaxLength";
inline constexpr int kLengthRuleValue = 4;

// A class name as the suite writes it: without our namespace ("auditra::TfrmPrincipal_Log" gives
// "TfrmPrincipal_Log").
QString windowClassName(const char* qualifiedName);

} // namespace auditra
