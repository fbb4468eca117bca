/*
 * Checks fb::toPositional, which turns each named :NAME parameter into a ? placeholder and lists
 * the names in the order they appear, once per occurrence. The data rows cover colons that are not
 * parameters: in string literals with doubled quotes, in quoted identifiers, in line and block
 * comments, and in a time literal. In each of these the text is left unchanged and no name is
 * recorded.
 */
#include "data/fb/Params.h"

#include <QTest>

using namespace auditra;

class TestFbParams : public QObject {
    Q_OBJECT
private slots:
    void namedParamsBecomePositional_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("positional");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("plain") << "SELECT * FROM T WHERE A = :A AND B=:b_2"
                               << "SELECT * FROM T WHERE A = ? AND B=?" << QStringList{"A", "b_2"};
        // A repeated name gives two placeholders and is listed twice.
        QTest::newRow("repeated") << "VALUES (:X, :X)"
                                  << "VALUES (?, ?)" << QStringList{"X", "X"};
        // Doubled quotes stay inside the literal, so the colon after them is still text and not a
        // parameter.
        QTest::newRow("in literal") << "SELECT ':NOT' || 'it''s :NO' FROM T WHERE A=:YES"
                                    << "SELECT ':NOT' || 'it''s :NO' FROM T WHERE A=?" << QStringList{"YES"};
        QTest::newRow("quoted ident") << "SELECT \"A:B\" FROM T"
                                      << "SELECT \"A:B\" FROM T" << QStringList{};
        QTest::newRow("comments") << "SELECT 1 -- :C\n/* :D */ FROM T WHERE :E = 1"
                                  << "SELECT 1 -- :C\n/* :D */ FROM T WHERE ? = 1" << QStringList{"E"};
        QTest::newRow("time literal") << "SELECT CAST('10:30' AS TIME) FROM T"
                                      << "SELECT CAST('10:30' AS TIME) FROM T" << QStringList{};
    }
    void namedParamsBecomePositional()
    {
        QFETCH(QString, sql);
        QFETCH(QString, positional);
        QFETCH(QStringList, names);
        // The names keep their case as written, as b_2 in the first row shows.
        const fb::PositionalSql out = fb::toPositional(sql);
        QCOMPARE(out.sql, positional);
        QCOMPARE(out.names, names);
    }
};

QTEST_APPLESS_MAIN(TestFbParams)
#include "tst_fb_params.moc"
