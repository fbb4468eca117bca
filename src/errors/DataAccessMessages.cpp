/*
 * Maps a data-access error's message to the Portuguese advice shown to the user by testing it
 * against a fixed list of phrases in order, and the first test that matches decides. A few cases
 * rebuild the message around parts cut from the original text at the positions of known phrases;
 * the others use fixed texts. The lost-connection test comes after every phrase test, and any
 * other non-empty message is shown as it stands.
 */
#include "errors/DataAccessMessages.h"

#include "core/ConnectionLoss.h"
#include "errors/StructureMessages.h"
#include "errors/TextPositions.h"

namespace auditra {
namespace {

using namespace textpos;

// Carriage returns separate the lines of the composed messages.
const QString kCr = QStringLiteral("\r");

// "<value> is not a valid value for field '<name>'. The allowed range is <minimum> to <maximum>".
// The "to" is looked for after the range's words only, so a field named e.g. Desconto keeps its
// letters.
QString rangeMessage(const QString& m)
{
    const qsizetype a = pos(u"is not a valid value for field", m);
    const qsizetype b = pos(u"The allowed range is", m);
    const qsizetype c = pos(u"to", m, b + 20);
    // The value, minimum and maximum keep the spaces around them, which the trims below remove.
    const QString value = copy(m, 1, a - 1);
    // The offsets follow the phrase lengths: 32 skips the 30-letter phrase, its space and the
    // opening apostrophe, and 35 leaves out the closing apostrophe, the full stop and the space
    // before the 20-letter range phrase.
    QString field = copy(m, a + 32, b - a - 35);
    const QString minimum = copy(m, b + 20, c - b - 20);
    const QString maximum = from(m, c + 2);
    if (field == QStringLiteral("PercConsumo"))
        field = QStringLiteral("Percentual de Consumo");
    else if (field == QStringLiteral("PercPerda"))
        field = QStringLiteral("Percentual da Perda");
    // For "150 is not a valid value for field 'PercPerda'. The allowed range is 0 to 100" the
    // result names <150%>, <Percentual da Perda>, <0> and <100%>; the value and the maximum always
    // get a percent sign.
    return QStringLiteral("O Valor Informado de: <") + value.trimmed()
        + QStringLiteral("%> é Inválido!!  O Valor do Campo  <") + field.trimmed()
        + QStringLiteral(">  deve estar entre  <") + minimum.trimmed() + QStringLiteral(">  e  <") + maximum.trimmed()
        + QStringLiteral("%>");
}

// "Field '<name>' must have a value": the name keeps its apostrophes.
QString mustHaveValueMessage(const QString& m)
{
    const qsizetype p = pos(u"must have a value", m);
    // Position 7 is the apostrophe after "Field ", so for "Field 'NOME' must have a value" p is 14
    // and the 6 characters copied are 'NOME'.
    return QStringLiteral("O Campo ") + copy(m, 7, p - 8) + QStringLiteral(" deve ser preenchido!!");
}

// "... Field value required ... Field: <name>".
QString valueRequiredMessage(const QString& m)
{
    const qsizetype q = pos(u"Field:", m);
    // q + 7 skips "Field:" and the space after it.
    return QStringLiteral("O Campo ") + copy(m, q + 7, q + 27) + QStringLiteral(" deve ser preenchido!!");
}

// "Table does not exist. File: <name>".
QString tableMissingMessage(const QString& m)
{
    const qsizetype f = pos(u"File:", m);
    // f + 6 skips "File:" and its space, and the length runs to the end of the message.
    return QStringLiteral("O Arquivo não existe. -> ") + copy(m, f + 6, m.size() - f - 5);
}

} // namespace

// NOLINTNEXTLINE(readability-function-size): a table of cases, one for each message of the data layer.
ErrorAdvice dataAccessAdvice(const CaughtError& error)
{
    const QString& m = error.message;
    // Only our layer's own errors get the client-library advice, and both words must appear; the
    // original message follows after a blank line.
    if (error.kind == ExceptionKind::DataAccessLayer
        && m.contains(QStringLiteral("cannot load vendor library"), Qt::CaseInsensitive)
        && m.contains(QStringLiteral("architecture"), Qt::CaseInsensitive))
        return advice(
            QStringLiteral("DLL de conexão “FBCLIENT.DLL” do Firebird instalado no servidor deve ser de mesma "
                           "versão e 32 bits (x86).")
                + kCr + kCr + m,
            MessageIcon::Error);
    // "Field" must match in case; "NOT FOUND" need not.
    if (m.contains(QStringLiteral("Field")) && m.contains(QStringLiteral("NOT FOUND"), Qt::CaseInsensitive))
        return advice(structure::fieldNotFound(m), MessageIcon::Information, structure::caption());
    if (m.contains(QStringLiteral("Field"))
        && m.contains(QStringLiteral("IS NOT OF THE EXPECTED TYPE"), Qt::CaseInsensitive))
        return advice(structure::fieldTypeChanged(m), MessageIcon::Information, structure::caption());
    // The exact message is tested before the wider "Key violation" test further down, which would
    // otherwise catch it and show the primary-key text instead.
    if (m == QStringLiteral("Key violation"))
        return advice(QStringLiteral("Não foi possível inserir este Registro. Violação de Chave!!"),
                      MessageIcon::Warning);
    if (m == QStringLiteral("Master has detail records. Cannot delete or modify."))
        return advice(QStringLiteral("Não é possivel deletar este registro.") + kCr
                      + QStringLiteral("Está sendo utilizado em outro(s) cadastro(s).") + kCr + kCr
                      + QStringLiteral("Verifique e tente novamente..."));
    if (m.contains(QStringLiteral("a valid date")))
        return advice(QStringLiteral("Data inválida, favor redigitá-la."));
    if (m.contains(QStringLiteral("must have a value")))
        return advice(mustHaveValueMessage(m));
    if (m.contains(QStringLiteral("Record locked by another user")))
        return advice(QStringLiteral("Acesso ao registro foi negado.") + kCr + kCr
                      + QStringLiteral("O mesmo esta em uso por outro usuário.") + kCr + kCr
                      + QStringLiteral("Verifique, ou tente mais tarde."));
    if (m == QStringLiteral("Record/Key deleted"))
        return advice(QStringLiteral("Este registro foi excluído por outro usuário!!"));
    if (m.contains(QStringLiteral("Field value required")))
        return advice(valueRequiredMessage(m));
    if (m == QStringLiteral("Cannot perform this operation on a closed dataset"))
        return advice(QStringLiteral("Um Arquivo utilizado por esta janela não está Aberto!!"));
    if (m.contains(QStringLiteral("There is no default printer currently selected")))
        return advice(QStringLiteral("ATENÇÃO! Não existe impressora instala ou definida como padrão."));
    if (m.contains(QStringLiteral("Table does not exist")))
        return advice(tableMissingMessage(m));
    if (m.contains(QStringLiteral("Dataset not in edit or insert mode")))
        return advice(QStringLiteral("O Arquivo não está em modo edição ou inserção!!"));
    if (m.contains(QStringLiteral("Cannot focus a disable")))
        return advice(QStringLiteral("Não é possível focar uma janela invisível ou inexistente!!"));
    if (m.contains(QStringLiteral("empty dataset")))
        return advice(QStringLiteral("Operação inválida em uma tabela vazia!!"));
    if (m.contains(QStringLiteral("Circular datalinks are not")))
        return advice(QStringLiteral("Ocorreu um Circular Datalink!!"));
    if (m.contains(QStringLiteral("is not a valid floating point")))
        return advice(QStringLiteral("Número inválido favor redigitá-lo!"));
    // Reached by any other message that contains the phrase; its original text is appended.
    if (m.contains(QStringLiteral("Key violation")))
        return advice(QStringLiteral("Violação de chave primária! Código já existe! Verifique! ") + kCr + m);
    if (m.contains(QStringLiteral("Invalid input value.")))
        return advice(
            QStringLiteral("Conteúdo do campo informado Inválido!! Após [Ok], Pressione [Esc] para retornar o "
                           "conteúdo anterior"));
    // Tested after "Invalid input value.", so a message holding both phrases gets that fixed text
    // instead.
    if (m.contains(QStringLiteral("is not a valid value for field")))
        return advice(rangeMessage(m));
    // Our layer also says by its status codes that the server is gone, as Firebird 3 reports a
    // broken attachment without the words the message test looks for. The system connection's
    // parameters are listed for data-access errors other than our layer's.
    if (messageSaysConnectionLost(m)
        || (error.kind == ExceptionKind::DataAccessLayer && statusCodesSayConnectionLost(error.statusCodes)))
        return connectionLostAdvice(m, error.kind == ExceptionKind::DataAccess);
    if (!m.isEmpty())
        return advice(m);
    // An empty message falls through to a default-constructed advice.
    return {};
}

} // namespace auditra
