#pragma once
// Checks inside a loop over cases. A plain QCOMPARE in a loop reports the line but not which
// case failed; CASE_COMPARE names the case (a label the caller builds) besides both values.
#include <QDebug>
#include <QString>
#include <QTest>

namespace auditra::test {

template <typename T>
QString debugText(const T& value)
{
    QString text;
    QDebug(&text).nospace() << value;
    return text;
}

} // namespace auditra::test

#define CASE_COMPARE(label, actual, expected)                                                                          \
    do {                                                                                                               \
        const auto& caseActual = (actual);                                                                             \
        const auto& caseExpected = (expected);                                                                         \
        QVERIFY2(caseActual == caseExpected,                                                                           \
                 qPrintable(QString(label) + QStringLiteral(": ") + QString::fromUtf8(#actual)                         \
                            + QStringLiteral(" is ") + ::auditra::test::debugText(caseActual)                          \
                            + QStringLiteral(", expected ") + ::auditra::test::debugText(caseExpected)));              \
    } while (false)
