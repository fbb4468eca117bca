// The translation of uncaught exceptions into the advice the user sees, without windows:
// (kind, message, status codes, debugger) -> (caption, icon, text, connection steps).
#include "core/DataErrors.h"
#include "core/Exceptions.h"
#include "errors/ErrorTranslation.h"
#include "errors/SystemConnection.h"

#include <QTest>

#include <stdexcept>

using namespace auditra;

namespace {

// Expected advice fragments are shared by many rows and concatenated there, so every space and
// "\r" in them is part of the expected text. For example, kTabdefUpdater ends in a space.
const QString kAttention = QStringLiteral("Atenção");
const QString kStructure = QStringLiteral("ERRO DE ESTRUTURA");
const QString kUpdateFiles = QStringLiteral("Atualize a estrutura dos arquivos!!!");
const QString kHowToUpdate = QStringLiteral(
    "Como: \"Módulo Principal\"- Menu \"Utilitarios\"-\"Atualização da Base de Dados\" !!!");
const QString kHowToCorrect = QStringLiteral(
    "Entre no \"Módulo Principal\"- Menu \"Utilitarios\"-\"Correção da Base de Dados\" - \"Correção da Estrutura\"!!!");
const QString kTabdefAutoUpdater = QStringLiteral(
    "Caso a atualização não resolver o problema, atualize a \"Definição das tabelas\"-\"TABDEF\" pelo \"ATUALIZADOR "
    "AUTOMÁTICO\" ou pela internet no site.");
const QString kDefinitionsInternet = QStringLiteral(
    "Caso a atualização não resolver o problema, atualize a \"Definição das tabelas\" pela internet no site.");
const QString kTabdefUpdater = QStringLiteral(
    "Caso a atualização não resolver o problema, atualize a \"Definição das tabelas\"-\"TABDEF\" pelo atualizador "
    "automático ou pela internet no site. ");
const QString kTabdefUpdaterModule = QStringLiteral(
    "Caso a atualização não resolver o problema, atualize a \"Definição das tabelas\"-\"TABDEF\" através do módulo "
    "\"atualizador automático via internet\" ou pelo site.");
const QString kUnable = QStringLiteral(
    "Unable to complete network request to host \"srv01\".\nFailed to establish a connection.");
const QString kFailure = QStringLiteral("FALHA DE CONEXÃO. TENTE NOVAMENTE!!");

// Builds the exception class that classifyException should map back to kind, so translate can
// check the round trip first. ClientStatus keeps only the first code (0 when the list is empty),
// DataAccessLayer keeps the whole list, and the other kinds drop the codes. Other, or any value
// the switch does not list, ends as a std::runtime_error.
std::exception_ptr raised(ExceptionKind kind, const QString& message, const QList<qint64>& codes)
{
    switch (kind) {
    case ExceptionKind::ClientStatus:
        return std::make_exception_ptr(EIBInterBaseError(message, codes.value(0)));
    case ExceptionKind::DataAccessLayer:
        return std::make_exception_ptr(EFDException(message, codes));
    case ExceptionKind::DataAccess:
        return std::make_exception_ptr(EDatabaseError(message));
    case ExceptionKind::Conversion:
        return std::make_exception_ptr(EConvertError(message));
    case ExceptionKind::AccessViolation:
        return std::make_exception_ptr(EAccessViolation(message));
    case ExceptionKind::Other:
        break;
    }
    return std::make_exception_ptr(std::runtime_error(message.toStdString()));
}

// The support pair is what the "naming the support" row expects: the name after "contate " and the
// address after "ou email ".
TranslationContext context(bool underDebugger)
{
    return {underDebugger, {QStringLiteral("Suporte VEXO"), QStringLiteral("suporte@vexo.example")}};
}

} // namespace

class TestErrorTranslation : public QObject {
    Q_OBJECT

private slots:
    // NOLINTNEXTLINE(readability-function-size): a table of cases, one row for each message translated.
    void translate_data()
    {
        // The first four columns are inputs. When shown is false, the translation yields no
        // message and caption, icon and text go unchecked. parameters and reopen are the two
        // connection steps the advice asks for.
        QTest::addColumn<ExceptionKind>("kind");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QList<qint64>>("codes");
        QTest::addColumn<bool>("underDebugger");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<MessageIcon>("icon");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("parameters");
        QTest::addColumn<bool>("reopen");

        using K = ExceptionKind;
        const auto info = MessageIcon::Information;
        // Fills the four input columns and returns the row, so each case appends its six expected
        // values in column order.
        auto row = [](const char* name, K kind, const QString& m, const QList<qint64>& codes,
                      bool debugger) -> QTestData& { return QTest::newRow(name) << kind << m << codes << debugger; };

        // Database-client errors: the status code chooses the text.
        row("status code appending M", K::ClientStatus, kUnable, {335544721}, false)
            << true << kAttention << info << "O servidor de rede selecionado no Brisdal não foi encontrado " + kUnable
            << false << false;
        // The support text keeps "\r" as its line breaks; MessageBoxService turns them into line
        // feeds when shown.
        row("status code naming the support", K::ClientStatus, "database file appears corrupt", {335544404}, false)
            << true << kAttention << info
            << QStringLiteral("Foi detecado corrupção no Banco de Dados.\r Anote o módulo que está operando e contate "
                              "Suporte VEXO\rou email suporte@vexo.example")
            << false << false;
        // A client status code that the table does not list gives no message at all, even with a
        // non-empty text.
        row("status code outside the table", K::ClientStatus, "Dynamic SQL Error", {335544569}, false)
            << false << QString() << MessageIcon::None << QString() << false << false;

        // Data-access errors, rule by rule.
        const QString vendor = "Cannot load vendor library [fbclient.dll]. The specified "
                               "module is for a different Architecture.";
        // Only the data-access-layer kind recognises the vendor-library text, adding a prefix and
        // the Error icon. The next row shows the same text under DataAccess passing through
        // unchanged.
        row("vendor library of our layer", K::DataAccessLayer, vendor, {}, false)
            << true << kAttention << MessageIcon::Error
            << "DLL de conexão “FBCLIENT.DLL” do Firebird instalado no servidor deve ser de mesma versão e 32 bits "
               "(x86).\r\r"
                + vendor
            << false << false;
        row("vendor library elsewhere is M", K::DataAccess, vendor, {}, false)
            << true << kAttention << info << vendor << false << false;
        // The table name is taken from before the colon and the field name from between the
        // apostrophes.
        row("field not found in qrLog", K::DataAccess, dataerrors::fieldNotFound("qrLog", "DB"), {}, false)
            << true << kStructure << info
            << "O Campo \"DB\" não foi encontrado na tabela qrLog!! \r" + kUpdateFiles + "\r" + kHowToUpdate + "\r\r"
                + kTabdefAutoUpdater
            << false << false;
        // With no closing apostrophe, the field name runs to the end of the text. "cdsPesq: Field
        // 'NOME not found" gives field "NOME not found" in table "cdsPesq".
        row("field name without closing apostrophe", K::DataAccessLayer, "cdsPesq: Field 'NOME not found", {}, false)
            << true << kStructure << info
            << "O Campo \"NOME not found\" não foi encontrado na tabela cdsPesq!! \r" + kUpdateFiles + "\r"
                + kHowToUpdate + "\r\r" + kTabdefAutoUpdater
            << false << false;
        // A changed field type points to the correction menu and the internet update, not the
        // update menu and the automatic updater.
        row("field type changed", K::DataAccess, "Field 'VALOR' is not of the expected type", {}, false)
            << true << kStructure << info
            << "O Tipo do Campo \"VALOR\" foi modificado !!  \r" + kUpdateFiles + "\r" + kHowToCorrect + "\r\r"
                + kDefinitionsInternet
            << false << false;
        // The bare key-violation text gets a fixed sentence with the Warning icon. When the words
        // appear inside a longer text, as in the next row, the icon is Information and the
        // original text follows a prefix.
        row("key violation alone", K::DataAccess, dataerrors::keyViolation(), {}, false)
            << true << kAttention << MessageIcon::Warning
            << QStringLiteral("Não foi possível inserir este Registro. Violação de Chave!!") << false << false;
        row("key violation within", K::DataAccessLayer, "Key violation.\nPRIMARY KEY PK_T", {}, false)
            << true << kAttention << info
            << QStringLiteral(
                   "Violação de chave primária! Código já existe! Verifique! \rKey violation.\nPRIMARY KEY PK_T")
            << false << false;
        row("master has details", K::DataAccess, "Master has detail records. Cannot delete or modify.", {}, false)
            << true << kAttention << info
            << QStringLiteral("Não é possivel deletar este registro.\rEstá sendo utilizado em outro(s) cadastro(s).\r\r"
                              "Verifique e tente novamente...")
            << false << false;
        row("invalid date", K::DataAccess, "'31/02/2024' is not a valid date", {}, false)
            << true << kAttention << info << QStringLiteral("Data inválida, favor redigitá-la.") << false << false;
        // The field name is copied with its apostrophes, so 'CPF' stays quoted in the advice.
        row("must have a value keeps apostrophes", K::DataAccess, dataerrors::fieldMustHaveValue("CPF"), {}, false)
            << true << kAttention << info << "O Campo 'CPF' deve ser preenchido!!" << false << false;
        row("must have a value, Desconto", K::DataAccessLayer, "Field 'Desconto' must have a value", {}, false)
            << true << kAttention << info << "O Campo 'Desconto' deve ser preenchido!!" << false << false;
        row("record locked", K::DataAccess, "Record locked by another user", {}, false)
            << true << kAttention << info
            << QStringLiteral(
                   "Acesso ao registro foi negado.\r\rO mesmo esta em uso por outro usuário.\r\rVerifique, ou "
                   "tente mais tarde.")
            << false << false;
        row("record deleted", K::DataAccess, "Record/Key deleted", {}, false)
            << true << kAttention << info << QStringLiteral("Este registro foi excluído por outro usuário!!") << false
            << false;
        // The name after "Field: " is used. With no name given, the next row shows the words
        // "value required" standing where the name would be.
        row("value required naming the field", K::DataAccess, "Field value required. Field: Desconto", {}, false)
            << true << kAttention << info << "O Campo Desconto deve ser preenchido!!" << false << false;
        row("value required alone", K::DataAccess, dataerrors::fieldValueRequired(), {}, false)
            << true << kAttention << info << "O Campo value required deve ser preenchido!!" << false << false;
        row("closed dataset", K::DataAccess, dataerrors::closedDataset(), {}, false)
            << true << kAttention << info << QStringLiteral("Um Arquivo utilizado por esta janela não está Aberto!!")
            << false << false;
        row("no printer", K::DataAccess, "There is no default printer currently selected", {}, false)
            << true << kAttention << info
            << QStringLiteral("ATENÇÃO! Não existe impressora instala ou definida como padrão.") << false << false;
        // With "File: ", the file name follows the arrow. Without it, the next row shows the
        // message minus its leading "Table", so two spaces follow "->".
        row("table missing with its file", K::DataAccess, "Table does not exist. File: DESCONTO.DB", {}, false)
            << true << kAttention << info << QStringLiteral("O Arquivo não existe. -> DESCONTO.DB") << false << false;
        row("table missing without a file", K::DataAccess, "Table does not exist", {}, false)
            << true << kAttention << info << QStringLiteral("O Arquivo não existe. ->  does not exist") << false
            << false;
        row("not in edit mode", K::DataAccess, dataerrors::notInEditMode(), {}, false)
            << true << kAttention << info << QStringLiteral("O Arquivo não está em modo edição ou inserção!!") << false
            << false;
        row("focus", K::DataAccess, "Cannot focus a disabled or invisible window", {}, false)
            << true << kAttention << info
            << QStringLiteral("Não é possível focar uma janela invisível ou inexistente!!") << false << false;
        row("empty dataset", K::DataAccess, "Cannot perform this operation on an empty dataset", {}, false)
            << true << kAttention << info << QStringLiteral("Operação inválida em uma tabela vazia!!") << false
            << false;
        row("circular datalinks", K::DataAccess, "Circular datalinks are not allowed", {}, false)
            << true << kAttention << info << "Ocorreu um Circular Datalink!!" << false << false;
        row("floating point", K::DataAccess, "'12,5x' is not a valid floating point value", {}, false)
            << true << kAttention << info << QStringLiteral("Número inválido favor redigitá-lo!") << false << false;
        row("invalid input", K::DataAccess, "Invalid input value.  Use escape key to abandon changes", {}, false)
            << true << kAttention << info
            << QStringLiteral("Conteúdo do campo informado Inválido!! Após [Ok], Pressione [Esc] para retornar o "
                              "conteúdo anterior")
            << false << false;
        // The value, field, minimum and maximum come from the message. "PercPerda" is shown as
        // "Percentual da Perda", and a "%" is added after the value and the maximum.
        row("range, PercPerda", K::DataAccess,
            "150 is not a valid value for field 'PercPerda'. The allowed range is 0 to 100", {}, false)
            << true << kAttention << info
            << QStringLiteral(
                   "O Valor Informado de: <150%> é Inválido!!  O Valor do Campo  <Percentual da Perda>  deve "
                   "estar entre  <0>  e  <100%>")
            << false << false;
        // "Desconto" ends in "to", yet the bounds are still read as 10 and 50, so the parse does
        // not split on the "to" inside the field name. Unlike PercPerda, this field name is shown
        // unchanged.
        row("range, Desconto holds 'to'", K::DataAccessLayer,
            "1000 is not a valid value for field 'Desconto'. The allowed range is 10 to 50", {}, false)
            << true << kAttention << info
            << QStringLiteral(
                   "O Valor Informado de: <1000%> é Inválido!!  O Valor do Campo  <Desconto>  deve estar entre  "
                   "<10>  e  <50%>")
            << false << false;
        // Any other layer text passes through unchanged, even with a status code that gives no
        // message under the ClientStatus kind.
        row("any other text of our layer", K::DataAccessLayer,
            "Dynamic SQL Error\nSQL error code = -204\nTable unknown\nFOO", {335544569}, false)
            << true << kAttention << info << "Dynamic SQL Error\nSQL error code = -204\nTable unknown\nFOO" << false
            << false;
        // An empty text shows nothing.
        row("empty text", K::DataAccess, "", {}, false)
            << false << QString() << MessageIcon::None << QString() << false << false;

        // A lost connection: the same text in the three kinds that look for it.
        row("unable to complete, our layer", K::DataAccessLayer, kUnable, {}, false)
            << true << kAttention << info << kFailure + kUnable << false << true;
        row("unable to complete, data access", K::DataAccess, kUnable, {}, false)
            << true << kAttention << info << kFailure + kUnable << true << true;
        row("unable to complete, other", K::Other, kUnable, {}, false)
            << true << kAttention << info << kFailure + kUnable << true << true;
        // In the layer kind, these status codes alone mark a lost connection, whatever the
        // wording. The last row of this group shows the same words without codes under DataAccess
        // passing through with no reopen.
        row("attachment ended, told by its code", K::DataAccessLayer, "connection shutdown", {335544856}, false)
            << true << kAttention << info << kFailure + "connection shutdown" << false << true;
        row("read error, told by its code", K::DataAccessLayer, "Error reading data from the connection.", {335544726},
            false)
            << true << kAttention << info << kFailure + "Error reading data from the connection." << false << true;
        row("same words without codes elsewhere", K::DataAccess, "connection shutdown", {}, false)
            << true << kAttention << info << "connection shutdown" << false << false;

        // Conversion, access violation, anything else.
        row("conversion", K::Conversion, "'abc' is not a valid integer value", {}, false)
            << true << kAttention << info
            << QStringLiteral("Data ou Número Inválido.\r Verifique se os dados digitados estão dentro da faixa "
                              "permitida! O seguinte Erro Ocorreu:'abc' is not a valid integer value")
            << false << false;
        // Outside a debugger, an access violation shows nothing; under one, it gets the
        // internal-error text followed by the original message.
        row("access violation outside a debugger", K::AccessViolation, "Access violation at address 0", {}, false)
            << false << QString() << MessageIcon::None << QString() << false << false;
        row("access violation under a debugger", K::AccessViolation, "Access violation at address 0", {}, true)
            << true << kAttention << info
            << QStringLiteral("Erro de violação de compartilhamento de Memória.\rErro interno da aplicação.Anote o "
                              "módulo que você está operando\r e contate seu representante...\r\rAccess violation at "
                              "address 0")
            << false << false;
        // The table name is taken from after "Table unknown\n" to the end of the text.
        row("table unknown, name to the end", K::Other, "Table unknown\nPRODUTOS", {}, false)
            << true << kStructure << info
            << "A Tabela \"PRODUTOS\" não foi encontrada no banco de dados !! \r" + kUpdateFiles + "\r" + kHowToUpdate
                + "\r\r" + kTabdefUpdater
            << false << false;
        // The column name stops at the next line feed, so "P.NOME" is taken and the "At line" part
        // is dropped. This advice names the updater module instead of the automatic updater.
        row("column unknown, name to the line feed", K::Other,
            "Dynamic SQL Error\nSQL error code = -206\nColumn unknown\nP.NOME\nAt line 1, column 8", {}, false)
            << true << kStructure << info
            << "O Campo \"P.NOME\" não foi encontrado na tabela !! \r" + kUpdateFiles + "\r" + kHowToUpdate + "\r\r"
                + kTabdefUpdaterModule
            << false << false;
        // The fallback is the fixed prefix, "\rErro:", then the message, the same text the timer
        // test sees through the handler.
        row("anything else", K::Other, "boom", {}, false)
            << true << kAttention << info << "O seguinte erro ocorreu...\rErro:boom" << false << false;
    }

    void translate()
    {
        QFETCH(ExceptionKind, kind);
        QFETCH(QString, message);
        QFETCH(QList<qint64>, codes);
        QFETCH(bool, underDebugger);

        // Checking the kind first makes a misclassified exception fail here, before any
        // translation is compared.
        const CaughtError error = classifyException(raised(kind, message, codes));
        QCOMPARE(error.kind, kind);
        const ErrorAdvice advice = translateError(error, context(underDebugger));

        QTEST(advice.message.has_value(), "shown");
        // Caption, icon and text are compared only when a message exists, so silent rows leave
        // those columns unchecked.
        if (advice.message) {
            QTEST(advice.message->caption, "caption");
            QTEST(advice.message->icon, "icon");
            QTEST(advice.message->text, "text");
        }
        QTEST(advice.showConnectionParameters, "parameters");
        QTEST(advice.reopenSystemConnection, "reopen");
    }

    void subclassesCountAsTheirKind()
    {
        // EIBInterBaseError and EFDException are data-access errors too; the first kind that fits wins.
        QCOMPARE(classifyException(std::make_exception_ptr(EIBInterBaseError("x", 1))).kind,
                 ExceptionKind::ClientStatus);
        QCOMPARE(classifyException(std::make_exception_ptr(EFDException("x"))).kind, ExceptionKind::DataAccessLayer);
    }

    void unknownExceptionIsReportedWithAnEmptyText()
    {
        // A thrown int has no message of its own, so it falls into Other and the advice ends right
        // after "Erro:".
        const CaughtError error = classifyException(std::make_exception_ptr(42));
        QCOMPARE(error.kind, ExceptionKind::Other);
        const ErrorAdvice advice = translateError(error, context(false));
        QVERIFY(advice.message);
        QCOMPARE(advice.message->text, QStringLiteral("O seguinte erro ocorreu...\rErro:"));
    }

    void parameterListHidesUserAndPassword()
    {
        fb::ConnectionParams params;
        params.database = QStringLiteral("srv01:/dados/VEXO2025.FDB");
        params.user = QStringLiteral("QMTVEXO8");
        params.password = QStringLiteral("segredo");
        params.role = QStringLiteral("RoleName");
        // The fields are joined by "\r" in a fixed order. The user and password are each replaced
        // by eleven asterisks whatever their length, and charset and dialect appear even though
        // the test never sets them.
        const QString list = maskedParameterList(params);
        QCOMPARE(list,
                 QStringLiteral("database=srv01:/dados/VEXO2025.FDB\ruser=***********\rpassword=***********\r"
                                "role=RoleName\rcharset=WIN1252\rdialect=3"));
    }
};

// No application object is created, because classification and translation open no windows.
QTEST_APPLESS_MAIN(TestErrorTranslation)
#include "tst_error_translation.moc"
