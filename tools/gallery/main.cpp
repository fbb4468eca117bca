// auditra-gallery [--screenshot FILE]
// Shows the visual components in their states. With --screenshot the window is saved to FILE as
// a PNG once it has been painted, and the program ends.

#include "GalleryWindow.h"
#include "components/EvDateEdit.h"
#include "core/CommandLine.h"
#include "platform/StandardDescriptors.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFont>
#include <QTimer>

#include <cstdio>

int main(int argc, char* argv[])
{
    auditra::ensureStandardDescriptors();
    QApplication app(argc, argv);
    // The forms are laid out for Tahoma, which Linux desktops rarely have; the condensed DejaVu
    // face keeps a date beside the calendar button in the field's 82 pixels.
    QFont::insertSubstitution(QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans Condensed"));
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                        QStringLiteral("Save the window to <file> as a PNG and exit."),
                                        QStringLiteral("file"));
    parser.addOption(screenshot);
    if (const std::optional<int> status = auditra::parseCommandLine(parser, QCoreApplication::arguments()))
        return *status;

    auditra::GalleryWindow window;
    window.show();
    window.activateWindow();
    // The editing state shows once the field has the focus of the active window.
    QTimer::singleShot(100, &window, [&window] { window.editingDate()->setFocus(); });
    if (parser.isSet(screenshot)) {
        const QString file = parser.value(screenshot);
        QTimer::singleShot(600, &window, [&window, file] {
            if (!window.grab().save(file, "PNG")) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
                QCoreApplication::exit(1);
                return;
            }
            QCoreApplication::quit();
        });
    }
    return QApplication::exec();
}
