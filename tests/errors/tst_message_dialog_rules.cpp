// The message dialogs' rules: which messages go to the HTML dialog, the line estimate with its
// rounding, the page around a bare body and the dialog's size.
#include "errors/MessageDialogRules.h"

#include <QTest>

using namespace auditra;

// Checks the pure rules behind the message dialogs with data-driven Qt tests: each *_data slot
// builds rows whose columns the matching slot fetches by name, so a column's name and type must
// agree between the two. The rules covered are the choice of the HTML dialog over the standard
// box, the weighted line estimate with its rounding, the page wrapped around a bare body, the
// dialog size from a line count and the caption word for each dialog type. The metatype
// declaration lets MsgDlgButtons travel in a test column.
Q_DECLARE_METATYPE(MsgDlgButtons)

class TestMessageDialogRules : public QObject {
    Q_OBJECT
private slots:
    void choice_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<MsgDlgButtons>("buttons");
        QTest::addColumn<bool>("html");
        const MsgDlgButtons ok(MsgDlgButton::OK);
        QTest::newRow("plain text") << "Salvo em:\r\r/opt/vexo/Log.xml" << ok << false;
        QTest::newRow("plain text, other buttons") << "sem marcação" << (MsgDlgButton::Yes | MsgDlgButton::No) << false;
        QTest::newRow("a < b") << "a < b" << ok << false;
        QTest::newRow("closing tag") << "<b>negrito</b>" << ok << true;
        QTest::newRow("empty element") << "linha<br/>outra" << ok << true;
        // Mark-up alone is not enough: the HTML dialog is chosen only when OK is the sole button,
        // so OK with Cancel and no buttons at all both fall back to the standard box.
        QTest::newRow("mark-up with OK and Cancel") << "<p>x</p>" << (MsgDlgButton::OK | MsgDlgButton::Cancel) << false;
        QTest::newRow("mark-up without buttons") << "<p>x</p>" << MsgDlgButtons() << false;
        // A closing sequence counts as mark-up only with a '<' before it, just as a lone '<' in
        // row 'a < b' does not count.
        QTest::newRow("closing without <") << "a /> b" << ok << false;
        QTest::newRow("case of the tests does not matter") << "<P>x</P>" << ok << true;
    }
    void choice()
    {
        QFETCH(QString, text);
        QFETCH(MsgDlgButtons, buttons);
        QFETCH(bool, html);
        QCOMPARE(usesHtmlDialog(text, buttons), html);
    }

    void lineEstimate_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("lines");
        QTest::newRow("nothing counted") << "<b>texto</b>" << 0;
        QTest::newRow("breaks") << "a<br/>b<br>c<BR>" << 2;
        // Each </li> weighs half a line and the half is rounded to even: one gives 0.5 → 0, two
        // give 1, three give 1.5 → 2, five give 2.5 → 2.
        QTest::newRow("one </li> rounds to 0") << "<li>a</li>" << 0;
        QTest::newRow("two </li> give 1") << "<li>a</li><li>b</li>" << 1;
        QTest::newRow("three </li> round to 2") << "<li>a</li><li>b</li><li>c</li>" << 2;
        QTest::newRow("five </li> round to 2 (even)") << QString("<li>a</li>").repeated(5) << 2;
        // Headings weigh by level: </h1> 5, </h2> and </h3> 3, </h4> and </h5> 2; with </p> at 2,
        // two </p> and one </h2> give 2 + 2 + 3 = 7.
        QTest::newRow("one </h1>") << "<h1>t</h1>" << 5;
        QTest::newRow("one </h2>") << "<h2>t</h2>" << 3;
        QTest::newRow("one </h3>") << "<h3>t</h3>" << 3;
        QTest::newRow("one </h4>") << "<h4>t</h4>" << 2;
        QTest::newRow("one </h5>") << "<h5>t</h5>" << 2;
        QTest::newRow("two </h2>") << "<h2>a</h2><h2>b</h2>" << 6;
        QTest::newRow("two </p> and one </h2>") << "<p>a</p><p>b</p><h2>c</h2>" << 7;
        // 'padding: 5' is matched as plain text, so it is found in both 'padding: 50px' and
        // 'padding: 5px'; at half a line each, the two give 1, and 'padding-top' adds nothing.
        QTest::newRow("padding: 5 also in 50px") << "padding: 50px; padding: 5px; padding-top: 1px" << 1;
        QTest::newRow("padding: 10") << "<td style=\"padding: 10px\"></td></tr>" << 2;
        QTest::newRow("blocks weigh 2") << "<hr><hr/></ul></ol></table>" << 10;
        // Rounding happens per term, not on the sum: the half from </li> and the half from
        // 'padding: 5' each round to 0, where the summed halves would have given 1.
        QTest::newRow("rounded per term") << "<li></li>padding: 5" << 0;
    }
    void lineEstimate()
    {
        QFETCH(QString, body);
        QFETCH(int, lines);
        QCOMPARE(estimateHtmlLines(body), lines);
    }

    void pageAroundABareBody()
    {
        // The page uses CRLF line ends throughout, 15 in all, and the body goes right after
        // '<body>' with no line break before '</body>'.
        const QString page = htmlMessagePage("<p>Olá</p>");
        QVERIFY(page.startsWith("<!DOCTYPE html>\r\n<html lang=\"pt-br\">\r\n<head>\r\n"
                                "    <meta http-equiv=\"X-UA-Compatible\" content=\"IE=edge\">\r\n"));
        QVERIFY(page.contains("            font-family: 'Segoe UI', Tahoma, Geneva, Verdana, sans-serif;\r\n"
                              "            font-size: small\r\n        }\r\n    </style>\r\n</head>\r\n"));
        QVERIFY(page.endsWith("</head>\r\n<body>\r\n<p>Olá</p></body>\r\n</html>"));
        QCOMPARE(page.count("\r\n"), 15);
    }

    void bodyWithItsOwnPageIsShownUnchanged()
    {
        // A body that already carries its own <html> and <body> is returned as it is, with no
        // second page around it.
        const QString own = "<html><body><p>x</p>";
        QCOMPARE(htmlMessagePage(own), own);
    }

    void dialogSize_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("workArea");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        // With a 30-pixel frame the width steps from 470 to 520, 570 and 700 as L reaches 4, 6 and
        // 10, and the height is 50 + 25·L but at least 150, so L = 7 gives 225.
        QTest::newRow("L = 0") << 0 << 1040 << 470 << 150;
        QTest::newRow("L = 3") << 3 << 1040 << 470 << 150;
        QTest::newRow("L = 4") << 4 << 1040 << 520 << 150;
        QTest::newRow("L = 5") << 5 << 1040 << 520 << 175;
        QTest::newRow("L = 6") << 6 << 1040 << 570 << 200;
        QTest::newRow("L = 7 (two </p> and one </h2>)") << 7 << 1040 << 570 << 225;
        QTest::newRow("L = 9") << 9 << 1040 << 570 << 275;
        QTest::newRow("L = 10") << 10 << 1040 << 700 << 300;
        // With a 30-pixel frame: L = 34 gives an outer height of 930, within 1000 - 50.
        QTest::newRow("fits the work area") << 34 << 1000 << 700 << 900;
        // At L = 35 the height 925 plus the 30-pixel frame is 955, which is over 1000 - 50, so the
        // height becomes 1000 - 50 - 30 = 920 and the width 900.
        QTest::newRow("taller than the work area") << 35 << 1000 << 900 << 920;
    }
    void dialogSize()
    {
        QFETCH(int, lines);
        QFETCH(int, workArea);
        QFETCH(int, width);
        QFETCH(int, height);
        // The third argument is the frame height, added to the dialog's height before the result
        // is checked against the work area.
        const HtmlDialogSize size = htmlDialogSize(lines, workArea, 30);
        QCOMPARE(size, (HtmlDialogSize{width, height}));
    }

    void typeWords()
    {
        QCOMPARE(msgDlgTypeWord(MsgDlgType::Warning), QString("Atenção"));
        QCOMPARE(msgDlgTypeWord(MsgDlgType::Error), QString("Erro"));
        QCOMPARE(msgDlgTypeWord(MsgDlgType::Information), QString("Informação"));
        QCOMPARE(msgDlgTypeWord(MsgDlgType::Confirmation), QString("Confirme"));
        QCOMPARE(msgDlgTypeWord(MsgDlgType::Custom), QString("Mensagem"));
    }
};

QTEST_GUILESS_MAIN(TestMessageDialogRules)
#include "tst_message_dialog_rules.moc"
