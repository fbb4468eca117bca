/*
 * Builds the structure-error texts from the raw error message. Each function cuts a table, field
 * or column name out of the message with the textpos helpers, then appends shared advice lines
 * joined by CR. fieldNotFound and fieldTypeChanged share fieldName. tableUnknown and columnUnknown
 * read fixed or searched offsets, so they depend on the exact wording of the database's messages.
 */
#include "errors/StructureMessages.h"

#include "errors/TextPositions.h"

namespace auditra::structure {
namespace {

using namespace textpos;

const QString kCr = QStringLiteral("\r");
const QString kQuote = QStringLiteral("\"");

// The advice lines the structure messages combine.
const QString kUpdateFiles = QStringLiteral("Atualize a estrutura dos arquivos!!!");
const QString kHowToUpdate = QStringLiteral(
    "Como: \"Módulo Principal\"- Menu \"Utilitarios\"-\"Atualização da Base de Dados\" !!!");
const QString kHowToCorrect = QStringLiteral(
    "Entre no \"Módulo Principal\"- Menu \"Utilitarios\"-\"Correção da Base de Dados\" - "
    "\"Correção da Estrutura\"!!!");
const QString kDefinitionsByAutoUpdater = QStringLiteral(
    "Caso a atualização não resolver o problema, atualize a \"Definição das tabelas\"-\"TABDEF\" pelo "
    "\"ATUALIZADOR AUTOMÁTICO\" ou pela internet no site.");
const QString kDefinitionsByInternet = QStringLiteral(
    "Caso a atualização não resolver o problema, atualize a \"Definição das tabelas\" pela internet no "
    "site.");
const QString kDefinitionsByUpdater = QStringLiteral(
    "Caso a atualização não resolver o problema, atualize a \"Definição das tabelas\"-\"TABDEF\" pelo "
    "atualizador automático ou pela internet no site. ");
const QString kDefinitionsByUpdaterModule = QStringLiteral(
    "Caso a atualização não resolver o problema, atualize a \"Definição das tabelas\"-\"TABDEF\" através "
    "do módulo \"atualizador automático via internet\" ou pelo site.");

// The name after "Field": from the character after the opening apostrophe to the closing one.
QString fieldName(const QString& message)
{
    const QString rest = from(message, pos(u"Field", message) + 6);
    return upTo(rest, 2, u'\'');
}

} // namespace

QString caption()
{
    return QStringLiteral("ERRO DE ESTRUTURA");
}

QString fieldNotFound(const QString& message)
{
    // The table name is cut from the start of the message and ends before the separator that the
    // "<table>: Field" form puts ahead of "Field".
    const QString table = copy(message, 1, pos(u"Field", message) - 3);
    return QStringLiteral("O Campo ") + kQuote + fieldName(message) + kQuote
        + QStringLiteral(" não foi encontrado na tabela ") + table + QStringLiteral("!! ") + kCr + kUpdateFiles + kCr
        + kHowToUpdate + kCr + kCr + kDefinitionsByAutoUpdater;
}

QString fieldTypeChanged(const QString& message)
{
    // A changed type points to the database correction menu rather than the update menu, and to
    // the site alone for the table definitions.
    return QStringLiteral("O Tipo do Campo ") + kQuote + fieldName(message) + kQuote
        + QStringLiteral(" foi modificado !!  ") + kCr + kUpdateFiles + kCr + kHowToCorrect + kCr + kCr
        + kDefinitionsByInternet;
}

QString tableUnknown(const QString& message)
{
    // The name is read from a fixed offset of 15 up to the next line feed, so it relies on the
    // fixed prefix of the database's message.
    return QStringLiteral("A Tabela ") + kQuote + upTo(message, 15, u'\n') + kQuote
        + QStringLiteral(" não foi encontrada no banco de dados !! ") + kCr + kUpdateFiles + kCr + kHowToUpdate + kCr
        + kCr + kDefinitionsByUpdater;
}

QString columnUnknown(const QString& message)
{
    constexpr qsizetype kLongestName = 19999;
    // The search ignores case, matching the case-insensitive test in otherAdvice that chose this
    // text.
    const qsizetype unknown = pos(u"UNKNOWN", message, 1, Qt::CaseInsensitive);
    // The name starts eight past where "UNKNOWN" is found and ends at the next line feed. It is
    // cut to at most 19999 characters.
    const QString column = upTo(message, unknown + 8, u'\n').left(kLongestName);
    return QStringLiteral("O Campo ") + kQuote + column + kQuote + QStringLiteral(" não foi encontrado na tabela !! ")
        + kCr + kUpdateFiles + kCr + kHowToUpdate + kCr + kCr + kDefinitionsByUpdaterModule;
}

} // namespace auditra::structure
