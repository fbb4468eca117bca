// The client registry against the loopback server: the schema check of CADCLI and TABEMPRESA, the
// load of the entity's row, the single-value reads, column updates, the lock dates and the module
// parameters, each on databases made for the case.
#include "core/Exceptions.h"
#include "data/CadCli.h"
#include "data/fb/Intercept.h"
#include "support/CaseCheck.h"
#include "support/Isql.h"
#include "support/TestDatabase.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QTest>

#include <memory>

using namespace auditra;
using test::EntityStructure;
using test::TestDatabase;

namespace {

// A system connection to the database and a registry on it, made while the connection was closed
// (as the system module makes it), then connected; refreshed for the entity unless told not to.
struct Registry {
    // Declared before cadcli, so it is built first and destroyed last. The registry therefore
    // never outlives the connection it was given.
    TFDConnection connection;
    std::unique_ptr<TCadCli> cadcli;
    // With refresh false the registry is only connected, so a test can call refreshConnection
    // itself and catch what it throws. A negative entity limits the refresh to the -1 one.
    explicit Registry(const TestDatabase& db, int entity = -1, bool refresh = true, const QString& user = {},
                      const QString& password = {})
    {
        connection.params().database = db.connectionString();
        // An empty user selects the database's own credentials. Otherwise the given user and
        // password are both used, even an empty password.
        connection.params().user = user.isEmpty() ? db.user() : user;
        connection.params().password = user.isEmpty() ? db.password() : password;
        connection.params().role.clear();
        cadcli = std::make_unique<TCadCli>(&connection, -1);
        connection.open();
        // The refresh with -1 always comes first; the entity's own refresh follows only for an
        // entity of 0 or more.
        if (refresh) {
            cadcli->refreshConnection(-1);
            if (entity >= 0)
                cadcli->refreshConnection(entity);
        }
    }
};

// The columns of a table as the catalogue names them, in their order.
QStringList columnsOf(const TestDatabase& db, const QString& table)
{
    // With headings off isql prints one name per line. Blank lines are dropped, so a missing table
    // gives an empty list, as missingCadCliChangesNothing expects.
    const QString rows = db.runIsql(QStringLiteral("SET HEADING OFF;\nSELECT TRIM(RDB$FIELD_NAME) FROM "
                                                   "RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = '%1' "
                                                   "ORDER BY RDB$FIELD_POSITION;")
                                        .arg(table));
    QStringList columns;
    for (const QString& line : rows.split(u'\n'))
        if (!line.trimmed().isEmpty())
            columns << line.trimmed();
    return columns;
}

// A user of the server with no right to alter anything, dropped when the object goes.
class ReadOnlyUser {
public:
    // The process id in the name keeps two runs at once from creating the same user.
    explicit ReadOnlyUser(const TestDatabase& db)
        : m_admin(QStringLiteral("SYSDBA"), test::deployValue(QStringLiteral("admin_password"))),
          m_database(db.connectionString()),
          m_name(QStringLiteral("AUDITRA_RO") + QString::number(QCoreApplication::applicationPid()))
    {
        // CREATE OR ALTER resets a user left with the same name instead of failing.
        m_admin.run(m_database, QStringLiteral("CREATE OR ALTER USER %1 PASSWORD '%2';").arg(m_name, password()));
        // Select and update on CADCLI, select on TABEMPRESA and VERSAO, and execute on
        // SET_CONTEXTO. No right to alter any table is granted.
        m_admin.run(m_database,
                    QStringLiteral("GRANT SELECT, UPDATE ON CADCLI TO %1;"
                                   "GRANT SELECT ON TABEMPRESA TO %1;"
                                   "GRANT SELECT ON VERSAO TO %1;"
                                   "GRANT EXECUTE ON PROCEDURE SET_CONTEXTO TO %1;")
                        .arg(m_name));
    }
    // The exception is caught here because one leaving a destructor ends the program.
    ~ReadOnlyUser()
    {
        try {
            m_admin.run(m_database, QStringLiteral("DROP USER %1;").arg(m_name));
        } catch (const std::exception& e) {
            qWarning("Could not drop the test user: %s", e.what());
        }
    }
    // Copying is deleted so that each user is dropped exactly once.
    ReadOnlyUser(const ReadOnlyUser&) = delete;
    ReadOnlyUser& operator=(const ReadOnlyUser&) = delete;
    QString name() const { return m_name; }
    QString password() const { return QStringLiteral("ro1x"); }

private:
    test::Isql m_admin;
    QString m_database;
    QString m_name;
};

// A prefix naming 20 columns, so each row built from it gives 20 values in this order. Tests that
// cut ", EST," or ", PCASP," out of it give 19 or 18. In the first row '2025' lands in MEXER, the
// value Exercicio() returns.
const char* kCadCliColumns = "INSERT INTO CADCLI (DB, NOME, CHAVE, ORCAMENTO, ENDERE, ORDCRE, TRAVA, TRAVADIARIO, EST, "
                             "MEXER, CGC, CLNT1, CONTROLE_RESERVA, CID, SEMXML, CICLO_PPA, PCASP, CIDADE_IBGE, "
                             "CARREGA_XML, EMPRESA) VALUES ";

} // namespace

// Two databases are shared by the read tests. Schema tests make their own TestDatabase so that
// dropped columns never reach the shared ones.
class TestCadCli : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> m_entities; // with the entity structure, five entities
    std::unique_ptr<TestDatabase> m_plain;    // without it

private slots:
    void initTestCase()
    {
        // Five rows, DB 1 to 5, each built for a case. Row 1 is full with 'S' flags, row 2 has
        // lower-case 's' and nulls, and row 3 has 'S ' in SEMXML. Row 4 is 'EM IMPLANTACAO' and
        // row 5 'N'. AUTORCAM and CONFIG_VEXO rows exist only for entities 1 and 2: a padded
        // value, a lower-case module and a doubled quote.
        m_entities = std::make_unique<TestDatabase>(EntityStructure::With);
        // SEMXML widened so that an "S" followed by a blank can be stored.
        m_entities->runIsql(QStringLiteral("ALTER TABLE CADCLI ALTER SEMXML TYPE VARCHAR(2);") + kCadCliColumns
                            + "(1, 'Prefeitura', 'CH1', NULL, 'Rua A, 1', 'S', '31/01/2025', '', 'SP', '2025', "
                              "'12.345.678/0001-90', 'PREFEITURA MUNICIPAL', 'S', 'Campinas', 'S', 2022, 'S', "
                              "'3509502', 'S', 1);"
                            + kCadCliColumns
                            + "(2, 'Câmara', 'CH2', 'implantado', NULL, 's', NULL, NULL, NULL, NULL, NULL, NULL, "
                              "'s', 'Valinhos', 's', NULL, 'N', NULL, NULL, 2);"
                            + kCadCliColumns
                            + "(3, 'Fundo', NULL, 'IMPLANTADO', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
                              "NULL, NULL, 'S ', NULL, NULL, NULL, NULL, NULL);"
                            + kCadCliColumns
                            + "(4, 'Autarquia', NULL, 'EM IMPLANTACAO', NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
                              "NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);"
                            + kCadCliColumns
                            + "(5, 'Instituto', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
                              "NULL, 'N', NULL, NULL, NULL, NULL, NULL);"
                              "INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO) VALUES (1, 'Empresa um', 3);"
                              "INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO) VALUES (2, 'Empresa dois', NULL);"
                              "INSERT INTO AUTORCAM (DB, TIPOLEI, LEI) VALUES (2, 'PPA', 'LEI PPA DA CAMARA');"
                              "INSERT INTO AUTORCAM (DB, TIPOLEI, LEI) VALUES (1, 'LDO', 'LEI 2.100/2024');"
                              "INSERT INTO AUTORCAM (DB, TIPOLEI, LEI) VALUES (1, 'PPA', 'LEI 1.900/2021');"
                              "INSERT INTO CONFIG_VEXO (DB, MODULO, PARAMETRO, VALOR) "
                              "VALUES (1, 'CONTABIL', 'EXERCICIO', '  2025  ');"
                              "INSERT INTO CONFIG_VEXO (DB, MODULO, PARAMETRO, VALOR) "
                              "VALUES (1, 'contabil', 'EXERCICIO', 'minusculas');"
                              "INSERT INTO CONFIG_VEXO (DB, MODULO, PARAMETRO, VALOR) "
                              "VALUES (1, 'CONTABIL', 'SENHA', 'D''Ávila');"
                              "INSERT INTO CONFIG_VEXO (DB, MODULO, PARAMETRO, VALOR) "
                              "VALUES (2, 'CONTABIL', 'EXERCICIO', 'da câmara');");
        // Two rows, DB 7 and 8, and law rows only for 7, so reading laws for 8 could only succeed
        // by ignoring the entity.
        m_plain = std::make_unique<TestDatabase>(EntityStructure::Without);
        m_plain->runIsql(QString::fromLatin1(kCadCliColumns)
                         + "(7, 'Prefeitura', 'CH7', NULL, NULL, NULL, NULL, NULL, 'MG', NULL, NULL, NULL, NULL, "
                           "'Uberaba', NULL, NULL, 'S', NULL, NULL, NULL);"
                         + kCadCliColumns
                         + "(8, 'Outra', 'CH8', NULL, NULL, NULL, NULL, NULL, 'RJ', NULL, NULL, NULL, NULL, "
                           "'Niterói', NULL, NULL, NULL, NULL, NULL, NULL);"
                           "INSERT INTO AUTORCAM (DB, TIPOLEI, LEI) VALUES (7, 'LDO', 'LEI LDO SEM ENTIDADE');"
                           "INSERT INTO AUTORCAM (DB, TIPOLEI, LEI) VALUES (7, 'PPA', 'LEI PPA SEM ENTIDADE');");
    }
    void cleanupTestCase()
    {
        m_entities.reset();
        m_plain.reset();
    }

    void loadsTheEntitysRow()
    {
        Registry r(*m_entities, 1);
        TCadCli& c = *r.cadcli;
        QVERIFY(c.atualizado());
        QCOMPARE(c.Estado(), QStringLiteral("SP"));
        QCOMPARE(c.Exercicio(), QStringLiteral("2025"));
        QCOMPARE(c.CNPJ(), QStringLiteral("12.345.678/0001-90"));
        QCOMPARE(c.CLNT1(), QStringLiteral("PREFEITURA MUNICIPAL"));
        QCOMPARE(c.CICLO_PPA(), 2022);
        QCOMPARE(c.CIDADE(), QStringLiteral("Campinas"));
        QCOMPARE(c.ENDERECO(), QStringLiteral("Rua A, 1"));
        QCOMPARE(c.Cidade_IBGE(), QStringLiteral("3509502"));
        // Row 1 stores 'S' in every flag column read here.
        QVERIFY(c.SEMXML() && c.CARREGAXML() && c.CONTROLE_RESERVA() && c.PCASP() && c.GeraOrdemCreditoAutomatico());

        // Another entity replaces every value, nulls included.
        c.refreshConnection(2);
        QCOMPARE(c.CIDADE(), QStringLiteral("Valinhos"));
        QCOMPARE(c.Estado(), QString());
        QCOMPARE(c.CICLO_PPA(), 0);
        QVERIFY(!c.SEMXML() && !c.CARREGAXML() && !c.CONTROLE_RESERVA() && !c.PCASP()
                && !c.GeraOrdemCreditoAutomatico());
    }

    void flagsAreTrueOnlyForAnExactS_data()
    {
        QTest::addColumn<int>("entity");
        QTest::addColumn<bool>("semXml");
        // Only an exact 'S' is true: 's' shows there is no case folding, and 'S ' that there is no
        // trimming.
        QTest::newRow("S") << 1 << true;
        QTest::newRow("lower-case s") << 2 << false;
        QTest::newRow("S and a blank") << 3 << false;
        QTest::newRow("null") << 4 << false;
        QTest::newRow("N") << 5 << false;
    }
    void flagsAreTrueOnlyForAnExactS()
    {
        QFETCH(int, entity);
        QFETCH(bool, semXml);
        Registry r(*m_entities, entity);
        QCOMPARE(r.cadcli->SEMXML(), semXml);
    }

    // Without the entity structure the load takes the table's first row, whatever entity is set.
    void withoutEntityStructureTheFirstRowLoads()
    {
        Registry r(*m_plain, 8);
        // GetDB stays -1 even after a refresh for entity 8.
        QCOMPARE(r.cadcli->GetDB(), -1);
        QCOMPARE(r.cadcli->CIDADE(), QStringLiteral("Uberaba"));
        QCOMPARE(r.cadcli->Estado(), QStringLiteral("MG"));
        QVERIFY(r.cadcli->PCASP());
        QCOMPARE(r.cadcli->CHAVE(), QStringLiteral("CH7"));
        // The law-type condition stands alone.
        QCOMPARE(r.cadcli->LeiPPAInicial(), QStringLiteral("LEI PPA SEM ENTIDADE"));
        // LeiLOAInicial returns the LDO row's text, as it does in singleValuesAreReadEveryTime.
        QCOMPARE(r.cadcli->LeiLOAInicial(), QStringLiteral("LEI LDO SEM ENTIDADE"));
    }

    void singleValuesAreReadEveryTime()
    {
        Registry r(*m_entities, 1);
        TCadCli& c = *r.cadcli;
        // Empresa is CADCLI's company number as text, and EmpresaTipo is that company's TIPO in
        // TABEMPRESA.
        QCOMPARE(c.Empresa(), QStringLiteral("1"));
        QCOMPARE(c.EmpresaTipo(), QStringLiteral("3"));
        QCOMPARE(c.CHAVE(), QStringLiteral("CH1"));
        QCOMPARE(c.LeiPPAInicial(), QStringLiteral("LEI 1.900/2021"));
        QCOMPARE(c.LeiLDOInicial(), QStringLiteral("LEI 2.100/2024"));
        QCOMPARE(c.LeiLOAInicial(), c.LeiLDOInicial());
        // PK_AUTORCAM was not given in the inserts, so the key is read from the table to compare.
        const QString ppaKey = m_entities->queryValue(
            "SELECT PK_AUTORCAM FROM AUTORCAM WHERE DB = 1 AND TIPOLEI = 'PPA';");
        QCOMPARE(c.PKLeiPPAInicial(), ppaKey);
        QVERIFY(c.PKLeiLDOInicial() != ppaKey && !c.PKLeiLDOInicial().isEmpty());
        // The change is made through isql, outside the registry, and is undone at once because
        // other tests read CH1.
        m_entities->runIsql("UPDATE CADCLI SET CHAVE = 'CH1B' WHERE DB = 1;");
        QCOMPARE(c.CHAVE(), QStringLiteral("CH1B")); // no cache
        m_entities->runIsql("UPDATE CADCLI SET CHAVE = 'CH1' WHERE DB = 1;");

        c.refreshConnection(2);
        QCOMPARE(c.Empresa(), QStringLiteral("2"));
        QCOMPARE(c.EmpresaTipo(), QString()); // a null type
        QCOMPARE(c.LeiPPAInicial(), QStringLiteral("LEI PPA DA CAMARA"));
        QCOMPARE(c.LeiLDOInicial(), QString()); // no row
    }

    void implantadoReadsTheBudgetState_data()
    {
        QTest::addColumn<int>("entity");
        QTest::addColumn<bool>("implantado");
        // Null counts as implanted, and so does exactly 'IMPLANTADO'. 'implantado' and 'EM
        // IMPLANTACAO' do not.
        QTest::newRow("null") << 1 << true;
        QTest::newRow("lower case") << 2 << false;
        QTest::newRow("IMPLANTADO") << 3 << true;
        QTest::newRow("another state") << 4 << false;
    }
    void implantadoReadsTheBudgetState()
    {
        QFETCH(int, entity);
        QFETCH(bool, implantado);
        Registry r(*m_entities, entity);
        QCOMPARE(r.cadcli->Implantado(), implantado);
    }

    void nothingIsReadWithoutAConnection()
    {
        // Never opened. The registry is expected to read nothing and throw nothing.
        TFDConnection closed;
        TCadCli c(&closed, -1);
        QVERIFY(!c.atualizado());
        QCOMPARE(c.CHAVE(), QString());
        QCOMPARE(c.LeiPPAInicial(), QString());
        QVERIFY(!c.Implantado());
        QCOMPARE(c.GetCampo("NOME"), QString());
        QCOMPARE(c.TRAVA(), QString());
        QCOMPARE(c.RETORNA_PARAMETRO("CONTABIL", "EXERCICIO"), QString());
        c.SetCampo("NOME", "x"); // does nothing
    }

    void getCampoNamesAMissingColumn()
    {
        Registry r(*m_entities, 2);
        QCOMPARE(r.cadcli->GetCampo("NOME"), QStringLiteral("Câmara"));
        // The column name matches in any case: 'cid' finds CID.
        QCOMPARE(r.cadcli->GetCampo("cid"), QStringLiteral("Valinhos"));
        try {
            r.cadcli->GetCampo("NAOEXISTE");
            QFAIL("no error");
        } catch (const Exception& e) {
            QCOMPARE(e.message(),
                     QStringLiteral("Campo: NAOEXISTE não encontrado na tabela cadcli.\r\n"
                                    "Por favor atualizar o sistema ou entra em contato com o nosso "
                                    "suporte"));
        }
    }

    void setCampoQuotesTheValue_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("stored");
        // The stored value must equal the input, so the quote and the statement text are kept as
        // data and never run.
        QTest::newRow("a quote") << "D'Ávila & Filhos"
                                 << "D'Ávila & Filhos";
        QTest::newRow("statement text") << "x'; DELETE FROM CADCLI; --"
                                        << "x'; DELETE FROM CADCLI; --";
        // An empty string is stored as null, shown by isql as <null>. Two blanks are kept as a
        // value and come back as an empty string, not <null>.
        QTest::newRow("empty: null") << ""
                                     << "<null>";
        QTest::newRow("blanks are a value") << "  "
                                            << "";
    }
    void setCampoQuotesTheValue()
    {
        QFETCH(QString, value);
        QFETCH(QString, stored);
        Registry r(*m_entities, 5);
        r.cadcli->SetCampo("CLNT1", value);
        QCOMPARE(m_entities->queryValue("SELECT CLNT1 FROM CADCLI WHERE DB = 5;"), stored);
        // The row count and row 1 stay as they were, so the statement text in the value ran
        // nothing.
        QCOMPARE(m_entities->queryValue("SELECT COUNT(*) FROM CADCLI;"), QStringLiteral("5"));
        QCOMPARE(m_entities->queryValue("SELECT CLNT1 FROM CADCLI WHERE DB = 1;"),
                 QStringLiteral("PREFEITURA MUNICIPAL"));
    }

    void setCampoRefusesWhatIsNotAColumnName_data()
    {
        QTest::addColumn<QString>("column");
        QTest::newRow("empty") << "";
        QTest::newRow("assignment") << "CLNT1 = 'x', NOME";
        QTest::newRow("statement") << "CLNT1 = NULL; DELETE FROM CADCLI";
        QTest::newRow("comment") << "CLNT1--";
        QTest::newRow("quoted") << "\"CLNT1\"";
        QTest::newRow("blank inside") << "CLNT 1";
        QTest::newRow("leading digit") << "1CLNT";
        QTest::newRow("leading blank") << " CLNT1";
        // 31 characters pass and 32 are refused. Letters, digits, underscore and $ after a leading
        // letter are accepted in either case.
        QTest::newRow("32 characters") << QString(32, u'A');
        QTest::newRow("accent") << "CLNTÁ";
    }
    void setCampoRefusesWhatIsNotAColumnName()
    {
        QFETCH(QString, column);
        Registry r(*m_entities, 4);
        QVERIFY_THROWS_EXCEPTION(Exception, r.cadcli->SetCampo(column, "y"));
        // None of the refused names let 'y' into NOME, CHAVE or CLNT1.
        QCOMPARE(m_entities->queryValue("SELECT COUNT(*) FROM CADCLI WHERE 'y' IN (NOME, CHAVE, CLNT1);"), "0");
        QVERIFY(isPlainIdentifier("CONTROLE_RESERVA") && isPlainIdentifier(QString(31, u'A'))
                && isPlainIdentifier("Trava$2"));
    }

    // Without an entity clause the update reaches every row.
    void setCampoWithoutEntityStructureWritesEveryRow()
    {
        Registry r(*m_plain, 7);
        r.cadcli->SetCampo("TRAVADIARIO", "01/02/2025");
        // Both rows, DB 7 and DB 8, now hold the date.
        QCOMPARE(m_plain->queryValue("SELECT COUNT(*) FROM CADCLI WHERE TRAVADIARIO = '01/02/2025';"), "2");
    }

    void lockDatesAreKeptOnceRead()
    {
        Registry r(*m_entities, 1);
        TCadCli& c = *r.cadcli;
        // TRAVA is kept once read, so SetTRAVA changes the table but not what this object returns.
        QCOMPARE(c.TRAVA(), QStringLiteral("31/01/2025"));
        c.SetTRAVA("28/02/2025");
        QCOMPARE(m_entities->queryValue("SELECT TRAVA FROM CADCLI WHERE DB = 1;"), QStringLiteral("28/02/2025"));
        QCOMPARE(c.TRAVA(), QStringLiteral("31/01/2025")); // the value read first stays
        // A fresh registry reads the table again; it is destroyed at the end of this statement.
        QCOMPARE(Registry(*m_entities, 1).cadcli->TRAVA(), QStringLiteral("28/02/2025"));

        // A blank value is asked for again on the next read.
        QCOMPARE(c.TRAVADIARIO(), QString());
        m_entities->runIsql("UPDATE CADCLI SET TRAVADIARIO = '15/03/2025' WHERE DB = 1;");
        QCOMPARE(c.TRAVADIARIO(), QStringLiteral("15/03/2025"));
        c.SetTRAVADIARIO("");
        QCOMPARE(m_entities->queryValue("SELECT TRAVADIARIO FROM CADCLI WHERE DB = 1;"), QStringLiteral("<null>"));
        // The value read earlier was not blank, so it was kept, even though the table now holds
        // null.
        QCOMPARE(c.TRAVADIARIO(), QStringLiteral("15/03/2025"));
        // Restores row 1 for the tests that read it later.
        m_entities->runIsql("UPDATE CADCLI SET TRAVA = '31/01/2025', TRAVADIARIO = '' WHERE DB = 1;");
    }

    void parametersComeFromTheCopy()
    {
        Registry r(*m_entities, 1);
        TCadCli& c = *r.cadcli;
        // The lookup matches module and parameter exactly and trims the value: '  2025  ' gives
        // '2025'.
        QCOMPARE(c.RETORNA_PARAMETRO("CONTABIL", "EXERCICIO"), QStringLiteral("2025")); // trimmed
        QCOMPARE(c.RETORNA_PARAMETRO("contabil", "EXERCICIO"), QStringLiteral("minusculas"));
        // The doubled quote in the insert stored a single one, and it comes back as stored.
        QCOMPARE(c.RETORNA_PARAMETRO("CONTABIL", "SENHA"), QStringLiteral("D'Ávila"));
        QCOMPARE(c.RETORNA_PARAMETRO("CONTABIL", " EXERCICIO"), QString()); // blanks count
        QCOMPARE(c.RETORNA_PARAMETRO("Contabil", "EXERCICIO"), QString());  // so does letter case
        QCOMPARE(c.RETORNA_PARAMETRO("CONTABIL", "NAOHA"), QString());

        // A row added later is not seen until the copy is dropped.
        m_entities->runIsql("INSERT INTO CONFIG_VEXO (DB, MODULO, PARAMETRO, VALOR) VALUES (1, 'FOLHA', 'MES', '03');");
        QCOMPARE(c.RETORNA_PARAMETRO("FOLHA", "MES"), QString());
        // Drops the copy; the next lookup reads CONFIG_VEXO again.
        c.FECHA_CDS_PARAMETRO();
        QCOMPARE(c.RETORNA_PARAMETRO("FOLHA", "MES"), QStringLiteral("03"));

        // Another entity's refresh drops the copy: its own rows are served.
        c.refreshConnection(2);
        QCOMPARE(c.RETORNA_PARAMETRO("CONTABIL", "EXERCICIO"), QStringLiteral("da câmara"));
        QCOMPARE(c.RETORNA_PARAMETRO("FOLHA", "MES"), QString());
        // Removes the row added here so the shared database stays as built.
        m_entities->runIsql("DELETE FROM CONFIG_VEXO WHERE MODULO = 'FOLHA';");
    }

    // A CADCLI without EST and PCASP gets both, in the order of the check, and then loads.
    void missingColumnsAreAdded()
    {
        TestDatabase db;
        // TIPO is dropped too, so the check must restore three columns across the two tables.
        db.runIsql("ALTER TABLE CADCLI DROP PCASP; ALTER TABLE CADCLI DROP EST; ALTER TABLE TABEMPRESA DROP TIPO;");
        db.runIsql(QString::fromLatin1(kCadCliColumns).replace(", EST,", ",").replace(", PCASP,", ",")
                   + "(1, 'P', NULL, NULL, NULL, NULL, NULL, NULL, '2025', NULL, NULL, NULL, 'Lins', NULL, NULL, "
                     "NULL, NULL, NULL);");
        Registry r(db, 1);
        QVERIFY(r.cadcli->atualizado());
        QCOMPARE(r.cadcli->CIDADE(), QStringLiteral("Lins"));
        // The added columns are empty on the existing row, so the state reads empty and PCASP
        // false.
        QCOMPARE(r.cadcli->Estado(), QString());
        QVERIFY(!r.cadcli->PCASP());
        const QStringList cadcli = columnsOf(db, "CADCLI");
        QCOMPARE(cadcli.mid(cadcli.size() - 2), QStringList({"EST", "PCASP"}));
        QCOMPARE(columnsOf(db, "TABEMPRESA").last(), QStringLiteral("TIPO"));
        QCOMPARE(db.queryValue("SELECT F.RDB$FIELD_TYPE || ' ' || F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS R "
                               "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE "
                               "WHERE R.RDB$RELATION_NAME = 'CADCLI' AND R.RDB$FIELD_NAME = 'EST';"),
                 QStringLiteral("37 2")); // VARCHAR(2)
    }

    // A column created with a quoted lower-case name counts as present: nothing is added.
    void lowerCaseColumnCountsAsPresent()
    {
        TestDatabase db;
        // A quoted "tipo" is a different name to the server than TIPO, yet the check takes it as
        // present. TABEMPRESA ends with exactly three columns.
        db.runIsql("ALTER TABLE TABEMPRESA DROP TIPO; ALTER TABLE TABEMPRESA ADD \"tipo\" INTEGER;");
        Registry r(db, 1);
        QVERIFY(r.cadcli->atualizado());
        QCOMPARE(columnsOf(db, "TABEMPRESA"), QStringList({"EMPRESA", "NOME", "tipo"}));
    }

    // The check alters CADCLI: on a database without it nothing changes and the error is reported.
    void missingCadCliChangesNothing()
    {
        TestDatabase db;
        db.runIsql("DROP TABLE CADCLI; ALTER TABLE TABEMPRESA DROP TIPO;");
        Registry r(db, -1, false);
        QVERIFY_THROWS_EXCEPTION(EFDException, r.cadcli->refreshConnection(1));
        QVERIFY(!r.cadcli->atualizado());
        // TABEMPRESA stays without TIPO, so the failure on CADCLI leaves the other table unchanged
        // as well.
        QCOMPARE(columnsOf(db, "TABEMPRESA"), QStringList({"EMPRESA", "NOME"}));
        // The table is gone, so the catalogue lists no columns.
        QCOMPARE(columnsOf(db, "CADCLI"), QStringList());
    }

    // A user without the right to alter: the check stops quietly at the first refusal and the load
    // goes on; when the load itself needs the column, its error reaches the caller.
    void checkWithoutTheRightToAlter_data()
    {
        QTest::addColumn<QString>("drop");
        QTest::addColumn<bool>("loads");
        QTest::newRow("type of company missing") << "ALTER TABLE TABEMPRESA DROP TIPO;" << true;
        QTest::newRow("state missing") << "ALTER TABLE CADCLI DROP EST; ALTER TABLE TABEMPRESA DROP TIPO;" << false;
    }
    void checkWithoutTheRightToAlter()
    {
        QFETCH(QString, drop);
        QFETCH(bool, loads);
        TestDatabase db;
        db.runIsql(drop + QString::fromLatin1(kCadCliColumns).replace(", EST,", ",")
                   + "(1, 'P', NULL, NULL, NULL, NULL, NULL, NULL, '2025', NULL, NULL, NULL, 'Lins', NULL, NULL, "
                     "NULL, NULL, NULL, NULL);");
        // Taken before the user exists, to show afterwards that no column was added.
        const QStringList cadcliBefore = columnsOf(db, "CADCLI");
        // Declared before the registry, so the registry and its connection are destroyed first and
        // DROP USER runs with no open connection of that user.
        ReadOnlyUser user(db);
        Registry r(db, -1, false, user.name(), user.password());
        if (loads) {
            r.cadcli->refreshConnection(1);
            QVERIFY(r.cadcli->atualizado());
            QCOMPARE(r.cadcli->CIDADE(), QStringLiteral("Lins"));
        } else {
            // EST is missing and cannot be added, so the load that reads it fails and the registry
            // stays not loaded.
            QVERIFY_THROWS_EXCEPTION(EFDException, r.cadcli->refreshConnection(1));
            QVERIFY(!r.cadcli->atualizado());
        }
        QCOMPARE(columnsOf(db, "CADCLI"), cadcliBefore);
        // Both cases leave TABEMPRESA without TIPO, because the refused alter is not retried.
        QCOMPARE(columnsOf(db, "TABEMPRESA"), QStringList({"EMPRESA", "NOME"}));
    }
};

// Runs the slots with a QCoreApplication and no GUI.
QTEST_GUILESS_MAIN(TestCadCli)
#include "tst_cadcli.moc"
