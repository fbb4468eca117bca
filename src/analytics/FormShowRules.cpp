/*
 * Keeps the suite's page-view exclusions and edit length rule as plain data.
 * windowsWithoutPageView builds the exclusion list from a setting, and sendsPageView checks a
 * class name against that list. windowClassName gives the name to check.
 */
#include "analytics/FormShowRules.h"

#include <QRegularExpression>

namespace auditra {

QStringList windowsWithoutPageView(const QString& otherModuleWindows)
{
    static const QRegularExpression separators(QStringLiteral("[,;\\s]+"));
    // Skipping empty parts keeps a run of separators such as ", ;" from yielding blank names;
    // names past the fifth are ignored.
    QStringList others = otherModuleWindows.split(separators, Qt::SkipEmptyParts);
    // Padding to five makes others[0] to others[4] safe to index; the blanks are removed at the
    // end.
    while (others.size() < 5)
        others.append(QString());
    QStringList list{
        others[0],
        QStringLiteral("TfrmAguardeVista"),
        QStringLiteral("TFrmFundo"),
        QStringLiteral("TFrmFundo2"),
        QStringLiteral("TFrmFundo3"),
        QStringLiteral("TFrmFundo4"),
        QStringLiteral("TFrmFundo5"),
        QStringLiteral("TFrmAguarde"),
        QStringLiteral("TFrmPesquisaEmpresa"),
        others[1],
        QStringLiteral("TFrmEspera"),
        QStringLiteral("TFrmSelecionaEntidade"),
        others[2],
        QStringLiteral("TFrmSelEntidade"),
        QStringLiteral("TfrmCarregando"),
        QStringLiteral("TFrmPrincipalVEXO8"),
        QStringLiteral("TFrmConectando"),
        QStringLiteral("TFrmAtuModulo"),
        QStringLiteral("TFrmDiretorio"),
        QStringLiteral("TFrmSenha"),
        others[3],
        others[4],
        QStringLiteral("TForm1"),
    };
    // Example: "A;B" puts A first and B tenth and drops the three blanks, giving 20 entries
    // instead of 23.
    list.removeAll(QString());
    return list;
}

bool sendsPageView(const QString& className, const QStringList& excluded)
{
    return !excluded.contains(className, Qt::CaseSensitive);
}

QStringList lengthRuleEditNames()
{
    return {QStringLiteral("EDITVINCCOD"), QStringLiteral("EDTVC"), QStringLiteral("EDVINCOD"),
            QStringLiteral("EDVINCODIGO"), QStringLiteral("EDTVINCODIGO")};
}

QString windowClassName(const char* qualifiedName)
{
    const QString name = QString::fromLatin1(qualifiedName);
    const qsizetype colons = name.lastIndexOf(QStringLiteral("::"));
    // A name without "::" is returned whole.
    return colons < 0 ? name : name.mid(colons + 2);
}

} // namespace auditra
