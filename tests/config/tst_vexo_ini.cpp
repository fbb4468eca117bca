/*
 * Tests VexoIni against files written into a throw-away TestInstallation. Each test writes chosen
 * bytes under a chosen name and builds a VexoIni on a path in programFolder(). It then checks
 * filePath(), readString() or writeString(), and the bytes left on disk. The cases cover finding
 * the file whatever the case of its name, parsing the way the Windows profile reader does,
 * byte-order marks and line ends, Windows-1252 against UTF-8, and writes that keep everything
 * else. The constructor must also throw EConfigFile, naming the path, for anything that is not a
 * regular file of sane size.
 */
#include "TestInstallation.h"
#include "config/ConfigFile.h"
#include "config/VexoIni.h"
#include "support/CaseCheck.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTest>

#include <sys/stat.h>

using auditra::VexoIni;

namespace {

// Returns the raw bytes so tests can compare exactly what writeString left on disk. A file that
// cannot be opened yields an empty array rather than an error, so the comparison that follows
// fails instead.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestVexoIni : public QObject {
    Q_OBJECT

private slots:
    // Each row stores the file under one spelling and asks for it under another, so the lookup
    // must ignore case in both directions.
    void findsTheFileWhateverTheCaseOfItsName_data()
    {
        QTest::addColumn<QString>("nameOnDisk");
        QTest::addColumn<QString>("nameAsked");
        QTest::newRow("upper on disk") << QStringLiteral("VEXO.INI") << QStringLiteral("Vexo.ini");
        QTest::newRow("mixed on disk") << QStringLiteral("Vexo.ini") << QStringLiteral("VEXO.INI");
        QTest::newRow("lower on disk") << QStringLiteral("vexo.ini") << QStringLiteral("VEXO.INI");
    }

    void findsTheFileWhateverTheCaseOfItsName()
    {
        QFETCH(QString, nameOnDisk);
        QFETCH(QString, nameAsked);
        const TestInstallation installation;
        installation.writeFile(nameOnDisk, QByteArrayLiteral("[VEXO]\r\nAno=2015\r\n"));

        const VexoIni ini(installation.programFolder() + nameAsked);

        // filePath() reports the name found on disk, not the one asked. Later writes therefore go
        // to the existing file instead of creating a second one.
        QCOMPARE(ini.filePath(), installation.programFolder() + nameOnDisk);
        QCOMPARE(ini.readString(QStringLiteral("VEXO"), QStringLiteral("Ano")), QStringLiteral("2015"));
    }

    void prefersTheExactName()
    {
        const TestInstallation installation;
        // On a case-sensitive file system both spellings can exist side by side. The one matching
        // the asked name exactly, holding 2016, must win over the other, holding 2015.
        installation.writeFile(QStringLiteral("VEXO.INI"), QByteArrayLiteral("[VEXO]\nAno=2015\n"));
        installation.writeFile(QStringLiteral("vexo.ini"), QByteArrayLiteral("[VEXO]\nAno=2016\n"));

        const VexoIni ini(installation.programFolder() + QStringLiteral("vexo.ini"));

        QCOMPARE(ini.readString(QStringLiteral("VEXO"), QStringLiteral("Ano")), QStringLiteral("2016"));
    }

    void readsLikeTheWindowsProfileReader_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        // Traced against the file written below: "  aNo  =  2015  " under [vexo] gives "2015", so
        // section and key names match whatever their case, and blanks around the key and the value
        // are trimmed.
        QTest::newRow("names in other case, value trimmed")
            << QStringLiteral("VEXO") << QStringLiteral("ANO") << QStringLiteral("2015");
        QTest::newRow("path with drive and backslashes")
            << QStringLiteral("vexo") << QStringLiteral("caminho_base_dados") << QStringLiteral("C:\\Dados\\VEXO_8\\");
        // "Servidor=" yields an empty string, not the "TERMINAL" default: a key that is present
        // with no value still counts as found.
        QTest::newRow("empty value is not missing")
            << QStringLiteral("VEXO") << QStringLiteral("Servidor") << QString();
        // Surrounding double quotes are stripped, and the ';' inside them stays part of the value.
        QTest::newRow("quoted value keeps its ;")
            << QStringLiteral("VEXO") << QStringLiteral("Texto") << QStringLiteral("a;b");
        QTest::newRow("missing key") << QStringLiteral("VEXO") << QStringLiteral("Tipo") << QStringLiteral("TERMINAL");
        QTest::newRow("missing section") << QStringLiteral("Outra") << QStringLiteral("Ano")
                                         << QStringLiteral("TERMINAL");
        // "Ano" exists only under [vexo], so asking for it under [analytics] gives the default:
        // keys are looked up only within their own section.
        QTest::newRow("key of another section")
            << QStringLiteral("analytics") << QStringLiteral("Ano") << QStringLiteral("TERMINAL");
        // Neither ';' nor '#' starts a trailing comment here, so the whole rest of the line after
        // '=' is the value, up to the trimmed end.
        QTest::newRow("no inline comment") << QStringLiteral("VEXO") << QStringLiteral("Caminho_Base_Fotos")
                                           << QStringLiteral("C:\\Dados#1\\VEXO_8\\ ; fotos");
        // Single quotes around the value are dropped, but the blanks inside them are kept.
        QTest::newRow("single quotes dropped")
            << QStringLiteral("VEXO") << QStringLiteral("DebugDB") << QStringLiteral(" 3 ");
        // [analytics] holds "cidade" twice; the first occurrence, X, wins.
        QTest::newRow("first of two keys")
            << QStringLiteral("analytics") << QStringLiteral("cidade") << QStringLiteral("X");
    }

    void readsLikeTheWindowsProfileReader()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        const TestInstallation installation;
        installation.writeFile(
            QStringLiteral("VEXO.INI"),
            QByteArrayLiteral("; suite configuration\r\n[vexo]\r\n  aNo  =  2015  \r\n"
                              "Caminho_Base_Dados=C:\\Dados\\VEXO_8\\\r\nServidor=\r\nTexto=\"a;b\"\r\n"
                              "Caminho_Base_Fotos=C:\\Dados#1\\VEXO_8\\ ; fotos\r\nDebugDB=' 3 '\r\n"
                              "[analytics]\r\ncidade=X\r\ncidade=Y\r\n"));

        const VexoIni ini(installation.programFolder() + QStringLiteral("VEXO.INI"));

        // The default "TERMINAL" is passed on every row, so the rows that expect it prove the key
        // or section was not found.
        QCOMPARE(ini.readString(section, key, QStringLiteral("TERMINAL")), expected);
    }

    // What the suite's Windows programs write, or a Windows editor leaves behind.
    void readsEveryEncodingAndLineEnd_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // "São Paulo" contains a non-ASCII letter, so a wrong guess of the encoding shows up as a
        // mismatch.
        const QString text = QStringLiteral("[VEXO]\r\nAno=2016\r\n[analytics]\r\ncidade=São Paulo\r\n");
        QTest::newRow("UTF-8 with byte-order mark") << QByteArray("\xEF\xBB\xBF") + text.toUtf8();
        QTest::newRow("UTF-16 little-endian with mark")
            << QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        QTest::newRow("UTF-16 big-endian with mark")
            << QByteArray("\xFE\xFF") + QByteArray(QStringEncoder(QStringEncoder::Utf16BE).encode(text));
        // These rows carry no byte-order mark, so the reader must split lines on a bare CR or a
        // bare LF and decode the text as UTF-8.
        QTest::newRow("lines ended by CR alone")
            << QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\r")).toUtf8();
        QTest::newRow("lines ended by LF alone")
            << QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).toUtf8();
    }
    void readsEveryEncodingAndLineEnd()
    {
        QFETCH(QByteArray, bytes);
        const TestInstallation installation;
        installation.writeFile(QStringLiteral("VEXO.INI"), bytes);
        const VexoIni ini(installation.programFolder() + QStringLiteral("VEXO.INI"));
        // The default 2015 differs from the stored 2016, so a failed parse cannot pass by
        // accident.
        QCOMPARE(ini.readString(QStringLiteral("VEXO"), QStringLiteral("Ano"), QStringLiteral("2015")),
                 QStringLiteral("2016"));
        QCOMPARE(ini.readString(QStringLiteral("analytics"), QStringLiteral("cidade")), QStringLiteral("São Paulo"));
    }

    void longValuesAreKeptWhole()
    {
        const TestInstallation installation;
        // The value is 3000 'x' bytes followed by the marker "\fim" (3004 characters). Any cut in
        // the value shows up as a missing marker.
        const QByteArray value = QByteArray(3000, 'x') + "\\fim";
        installation.writeFile(QStringLiteral("VEXO.INI"), "[VEXO]\r\nCaminho_Base_Dados=" + value + "\r\n");
        const VexoIni ini(installation.programFolder() + QStringLiteral("VEXO.INI"));
        QCOMPARE(ini.readString(QStringLiteral("VEXO"), QStringLiteral("Caminho_Base_Dados")),
                 QString::fromLatin1(value));
    }

    // Writing keeps the file's encoding and every other line, comments included.
    void writingKeepsTheEncoding_data()
    {
        QTest::addColumn<QByteArray>("mark");
        QTest::addColumn<QString>("codec");
        QTest::newRow("UTF-8 with mark") << QByteArray("\xEF\xBB\xBF") << QStringLiteral("UTF-8");
        QTest::newRow("UTF-16 little-endian") << QByteArray("\xFF\xFE") << QStringLiteral("UTF-16LE");
        QTest::newRow("UTF-16 big-endian") << QByteArray("\xFE\xFF") << QStringLiteral("UTF-16BE");
    }
    void writingKeepsTheEncoding()
    {
        QFETCH(QByteArray, mark);
        QFETCH(QString, codec);
        // Encodes text with the row's codec. It builds both the original file and the expected
        // result, with the mark prepended separately, so the two are comparable byte for byte.
        const auto encode = [&codec](const QString& text) {
            return QByteArray(QStringEncoder(qPrintable(codec)).encode(text));
        };
        const TestInstallation installation;
        installation.writeFile(
            QStringLiteral("VEXO.INI"),
            mark
                + encode(
                    QStringLiteral("; configuração\r\n[VEXO]\r\nAno=2015\r\n\r\n[analytics]\r\ncidade=Brasília\r\n")));
        const VexoIni ini(installation.programFolder() + QStringLiteral("VEXO.INI"));

        // "estado" is a new key. The expected bytes show it appended at the end of its section,
        // after "cidade", with CRLF.
        QVERIFY(ini.writeString(QStringLiteral("analytics"), QStringLiteral("estado"), QStringLiteral("DF")));
        // An existing key is rewritten in place. The comment line and the blank line before
        // [analytics] must survive untouched.
        QVERIFY(ini.writeString(QStringLiteral("VEXO"), QStringLiteral("Ano"), QStringLiteral("2016")));

        QCOMPARE(
            fileBytes(ini.filePath()),
            mark
                + encode(QStringLiteral(
                    "; configuração\r\n[VEXO]\r\nAno=2016\r\n\r\n[analytics]\r\ncidade=Brasília\r\nestado=DF\r\n")));
        // A fresh VexoIni re-reads the rewritten file to prove that the accented value still
        // decodes in the kept encoding.
        QCOMPARE(VexoIni(ini.filePath()).readString(QStringLiteral("analytics"), QStringLiteral("cidade")),
                 QStringLiteral("Brasília"));
    }

    // Something other than a regular file of sane size under the name is refused at once, never
    // waited on or read without end.
    void refusesWhatIsNoConfigurationFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("FIFO") << QStringLiteral("fifo");
        QTest::newRow("link to /dev/zero") << QStringLiteral("zero");
        QTest::newRow("over 1 MiB") << QStringLiteral("large");
        QTest::newRow("folder") << QStringLiteral("folder");
    }
    void refusesWhatIsNoConfigurationFile()
    {
        QFETCH(QString, kind);
        const TestInstallation installation;
        const QString path = installation.programFolder() + QStringLiteral("VEXO.INI");
        // Each kind places a different non-regular or oversized object at the path. A FIFO could
        // block on open and /dev/zero never ends. The "large" file is over 1 MiB because 1024 *
        // 1024 ';' bytes follow its header.
        if (kind == QStringLiteral("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (kind == QStringLiteral("zero"))
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        else if (kind == QStringLiteral("folder"))
            QVERIFY(QDir().mkpath(path));
        else
            installation.writeFile(QStringLiteral("VEXO.INI"),
                                   "[VEXO]\r\nAno=2016\r\n" + QByteArray(qsizetype{1024} * 1024, ';'));
        // The refusal must come from the constructor itself; reaching QFAIL means the object was
        // read.
        try {
            const VexoIni ini(path);
            QFAIL("the file was read");
        } catch (const auditra::EConfigFile& refusal) {
            // The message must name the offending path. On failure the message itself is printed.
            QVERIFY2(refusal.message().contains(path), qPrintable(refusal.message()));
        }
    }

    void missingFileGivesTheDefault()
    {
        const TestInstallation installation;
        // No file is written. Construction still succeeds and every read gives the caller's
        // default.
        const VexoIni ini(installation.programFolder() + QStringLiteral("VEXO.INI"));
        QCOMPARE(ini.readString(QStringLiteral("VEXO"), QStringLiteral("Ano"), QStringLiteral("2015")),
                 QStringLiteral("2015"));
    }

    void decodesWindows1252AndUtf8_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");
        // In "S\xe3o", 0xE3 is a UTF-8 lead byte followed by a byte that cannot continue it, so
        // the text is not valid UTF-8 and must be read as Windows-1252.
        QTest::newRow("Windows-1252") << QByteArray("S\xe3o Jo\xe3o") << QStringLiteral("São João");
        QTest::newRow("UTF-8") << QByteArray("S\xc3\xa3o Jo\xc3\xa3o") << QStringLiteral("São João");
        // Bytes 0x80, 0x93 and 0x94 lie in the range where Windows-1252 differs from Latin-1; the
        // expected text shows they map to their Windows-1252 characters.
        QTest::newRow("Windows-1252 beyond Latin-1") << QByteArray("\x80 \x93x\x94") << QStringLiteral("€ “x”");
    }

    void decodesWindows1252AndUtf8()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        const TestInstallation installation;
        installation.writeFile(QStringLiteral("VEXO.INI"),
                               QByteArrayLiteral("[analytics]\r\ncidade=") + bytes + QByteArrayLiteral("\r\n"));

        const VexoIni ini(installation.programFolder() + QStringLiteral("VEXO.INI"));

        QCOMPARE(ini.readString(QStringLiteral("analytics"), QStringLiteral("cidade")), expected);
    }

    void writingAKeyChangesOnlyItsLine()
    {
        const TestInstallation installation;
        // The cidade line holds a raw Windows-1252 byte and [analytics] also has an Ano key. Both
        // must come back byte for byte, so the write is limited to the named section and
        // re-encodes nothing else.
        const QByteArray before = QByteArrayLiteral("; suite configuration\r\n[VEXO]\r\nAno=2015\r\nServidor = srv \r\n"
                                                    "[analytics]\r\nAno=1\r\ncidade=S\xe3o Paulo\r\n");
        // The file is stored as "Vexo.ini" but asked for as "VEXO.INI", and written with section
        // "vexo" and key "ano". All three spellings must resolve to the same line.
        installation.writeFile(QStringLiteral("Vexo.ini"), before);

        const VexoIni ini(installation.programFolder() + QStringLiteral("VEXO.INI"));
        QVERIFY(ini.writeString(QStringLiteral("vexo"), QStringLiteral("ano"), QStringLiteral("2016")));

        // Splitting on '\n' leaves each '\r' in place, so the comparison also proves that CRLF
        // endings are kept.
        const QList<QByteArray> beforeLines = before.split('\n');
        const QList<QByteArray> afterLines =
            fileBytes(installation.programFolder() + QStringLiteral("Vexo.ini")).split('\n');
        QCOMPARE(afterLines.size(), beforeLines.size());
        for (qsizetype line = 0; line < beforeLines.size(); ++line) {
            // Index 2 is the "Ano=2015" line under [VEXO], the only one allowed to change.
            if (line != 2)
                CASE_COMPARE(QString("line %1").arg(line + 1), afterLines.at(line), beforeLines.at(line));
        }
        QCOMPARE(ini.readString(QStringLiteral("VEXO"), QStringLiteral("Ano")), QStringLiteral("2016"));
        // Only the original file remains: no file under the asked spelling and no temporary file
        // is left behind.
        QCOMPARE(QDir(installation.programFolder()).entryList(QDir::Files), QStringList{QStringLiteral("Vexo.ini")});
    }

    void writtenValuesReadBack_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("storedAs");
        // "São Paulo" fits in Windows-1252, so it is stored with the single byte 0xE3 rather than
        // in UTF-8.
        QTest::newRow("accents in Windows-1252") << QStringLiteral("São Paulo") << QByteArray("cidade=S\xe3o Paulo");
        // ';' and '#' are written unquoted, and they read back whole because the reader strips no
        // inline comment.
        QTest::newRow("comment characters kept") << QStringLiteral("a;b#c") << QByteArray("cidade=a;b#c");
        // Ω has no Windows-1252 code, so the value is stored as UTF-8 bytes, which the reader
        // decodes again.
        QTest::newRow("no Windows-1252 code: UTF-8") << QStringLiteral("Ωmega") << QByteArray("cidade=\xce\xa9mega");
    }

    void writtenValuesReadBack()
    {
        QFETCH(QString, value);
        QFETCH(QByteArray, storedAs);
        const TestInstallation installation;
        // No file exists yet, so the first writeString has to create it along with the [analytics]
        // section.
        const VexoIni ini(installation.programFolder() + QStringLiteral("VEXO.INI"));

        QVERIFY(ini.writeString(QStringLiteral("analytics"), QStringLiteral("cidade"), value));

        QVERIFY(fileBytes(ini.filePath()).contains(storedAs));
        QCOMPARE(ini.readString(QStringLiteral("analytics"), QStringLiteral("cidade")), value);
    }
};

QTEST_GUILESS_MAIN(TestVexoIni)
#include "tst_vexo_ini.moc"
