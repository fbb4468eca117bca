#pragma once
// The viewer's main window: the banner, the filter panel whose values the search reads, the
// result grid with the detail pane of the current audit record, and the status strip with the
// record count. Creating it checks that the station is configured; showing it the first time
// runs the start-up sequence (launch token, connections, handshake with the suite's main module,
// the user's identity, the filter lists) once the window is on screen: the status strip says it
// is connecting, and the window can be closed while the server is awaited. The connections open
// on another thread; start-up goes on once they are open, with the message loop running
// (startUpEnded() tells when it is over).
#include "analytics/TForm.h"
#include "app/search/LogSearch.h"
#include "core/MessageService.h"
#include "data/OperationProgress.h"

#include <QStringList>
#include <QWidget>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>

class QComboBox;
class QEventLoopLocker;
class QLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QToolButton;

namespace auditra {

class BackgroundRunner;
class LogDetailPane;
class LogSearchFeed;
class TFrmAguarde;
class TEvCriptografa;
class TEvDateEdit;
class TVEXODBGridConsulta;
class TdmLog;
class Tdm;

namespace test {
class MainWindowHandlers;
}

// Printing and exporting the search result, done elsewhere: "&Imprimir" calls `print` with the
// filter as the panel shows it, "&Exportar XML" calls `exportXml`, the grid menu's "Exportar
// CSV..." calls `exportCsv` with the file the user chose (none before any search). Unset, the
// command does nothing. All are given the progress that moves the wait window's gauge and stops
// them on Esc, and reads the records on another thread (RecordProgress::background): what they
// show comes once the reading has ended.
struct ResultOutput {
    std::function<void(const LogFilter& filter, const RecordProgress& progress)> print;
    std::function<void(const RecordProgress& progress)> exportXml;
    std::function<void(const QString& path, const RecordProgress& progress)> exportCsv;
};

// A window of the suite's base class: each show reports a page view (analytics/TForm.h).
class TfrmPrincipal_Log : public TForm {
    Q_OBJECT
public:
    // What the start-up sequence takes from the process.
    struct Environment {
        QStringList commandLine;  // the program's path first, then the launch token
        bool development = false; // a development run: the program runs under a debugger

        static Environment ofThisProcess();
    };

    // FormCreate: without the station's "system.ini" the program ends (see ended()).
    explicit TfrmPrincipal_Log(Environment environment, QWidget* parent = nullptr);
    ~TfrmPrincipal_Log() override;

    // The data modules, created after the window, and the feed that runs the searches on a
    // worker thread into dmLog.cdsPesq; set before the window is shown. The feed must outlive
    // nothing but the window's use of it: closing the window stops it.
    void useModules(TdmLog& dmLog, Tdm& dm, LogSearchFeed& feed);

    // True once creating or showing the window refused the start-up: the program ends without
    // running its message loop, or, when the refusal came after the connections opened, its
    // message loop ends with status 1.
    bool ended() const { return m_ended; }
    // True once start-up has completed (the session taken over, or record mode connected): only
    // then do searching, printing and exporting run.
    bool started() const { return m_started; }

    // "major.minor.release.build" of the running program's file.
    QString VersaoExe() const;

    // The filter values as the panel shows them, untrimmed.
    LogFilter currentFilter() const;

    void setVisible(bool visible) override;

    // Record mode: a caller that sets either before the window is shown has it search one table
    // (and one record key) by itself.
    QString _TABELA;
    QString _CHAVEPK;

    ResultOutput outputs;

signals:
    // Start-up has run, whatever its outcome: the program's first attachment to the database is
    // behind it.
    void startUpEnded();

protected:
    void showEvent(QShowEvent* event) override;
    void DoShow() override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The window's tests call the handlers directly where no user can (before start-up).
    friend class test::MainWindowHandlers;

    // Handlers, named after their control and event.
    void BitBtn1Click(); // "&Pesquisar"
    void BitBtn2Click(); // "&Nova Pesquisa"
    void BitBtn3Click(); // "&Imprimir"
    void BitBtn4Click(); // "&Exportar XML"
    void cbConteudoFiltroChange();
    void dsLogDataChange();
    void SpeedButton1Click();
    void timerPesquisarTimer();

    void FormCreate();
    // Up to the connections, which start-up waits for with the message loop running.
    void FormShow();
    // Connects the log and the system connection on the runner's thread, the wait window up and
    // this window painting; start-up goes on in modulesConnected. Closing the window meanwhile
    // lets start-up stop once they return.
    void connectModules();
    void modulesConnected(const QList<Message>& held, const std::exception_ptr& error);
    void startSession(); // steps 4 to 13 of FormShow, the connections open
    // An error stopped start-up: told unless the window has closed; before the suite has vouched
    // for the session, the program ends.
    void startUpFailed(const std::exception_ptr& error);
    // What ends start-up, whatever its outcome.
    void endStartUp();
    void startRecordMode();
    bool recordMode() const;
    void identifyUser();
    void fillLists();
    void endProgram();
    void enableSearch(bool enable);
    // Enter or Down: the next control of the navigation order; Up: the previous one.
    // True when the focus moved.
    bool edData1KeyDown(QWidget* control, int key);
    // What the user typed into the dates and the lists, as the search is to read it: a date the
    // rules complete or correct shows completed, a text that a list holds in another letter case
    // (a completion the list offered) shows as the list spells it.
    void acceptTypedFilters();
    static QString dateText(const TEvDateEdit* field);
    // What the fields show, blanks as spaces and the date with "/".
    static QString dateWithBlanks(const TEvDateEdit* field);
    static QString timeWithBlanks(const QLineEdit* field);
    QWidget* searchFieldWidget(SearchField field) const;
    // The wait window, shown and blocking the input to this window until it goes.
    std::unique_ptr<TFrmAguarde> showWaitWindow();
    void closeWaitWindow(std::unique_ptr<TFrmAguarde>& wait);
    // Runs an output with the wait window's gauge following its progress; Esc stops it. The output
    // ends once what it read on the runner's thread has been shown (readingEnded).
    void runWithProgress(const std::function<void(const RecordProgress&)>& work);
    // RecordProgress::background of an output.
    void readOffThread(std::function<void()> reading, RecordProgress::Then then);
    void showReadingProgress();
    void readingEnded(const std::exception_ptr& error);
    void outputEnded();
    // The program's message loop is ending: a report or an export still reading stops, and ends
    // before the data modules it reads go.
    void stopOutputReading();
    // The grid menu's "Exportar CSV...": the save dialog, then the export.
    void exportCsvRequested();
    // Ctrl+End and Ctrl+Home in the grid: the last or first record, in the current column. While
    // the result is still being counted, the move to the last one waits for the count to end (the
    // wait window up; Esc stops the count), and any other move or a new search drops it.
    void gridToEnd(bool last);
    void moveToEnd(bool last);
    void countEnded();
    void dropPendingMove();

    QWidget* createBanner();
    QWidget* createFilterPanel();
    void createFilterInputs();
    // The filter groups in their three rows.
    QLayout* filterGroups();
    // The four buttons, one above the other.
    QLayout* createFilterButtons();
    // Tab and the navigation keys follow the order of the inputs, then the buttons.
    void setUpNavigation();
    QWidget* createResultPanel();
    QWidget* createStatusBar();

    // The controls, in the filter panel's navigation order; their object names are their names.
    TEvDateEdit* edData1 = nullptr;
    TEvDateEdit* edData2 = nullptr;
    QLineEdit* edHora1 = nullptr;
    QLineEdit* edHora2 = nullptr;
    QLineEdit* edCPF = nullptr;
    QComboBox* cbUsers = nullptr;
    QComboBox* cbAcao = nullptr;
    QComboBox* cbTabelas = nullptr;
    QComboBox* cbNomeArqs = nullptr;
    QComboBox* cbConteudoFiltro = nullptr;
    QLineEdit* edConteudo = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* BitBtn3 = nullptr;
    QPushButton* BitBtn4 = nullptr;

    QToolButton* SpeedButton1 = nullptr;
    TVEXODBGridConsulta* DBGrid1 = nullptr;
    LogDetailPane* pnlDetalhe = nullptr;
    QLabel* lbRecordCount = nullptr;
    QTimer* timerPesquisar = nullptr;
    TEvCriptografa* Criptografa = nullptr; // the viewer's key

    Environment m_environment;
    TdmLog* m_dmLog = nullptr;
    Tdm* m_dm = nullptr;
    LogSearchFeed* m_feed = nullptr;
    bool m_searching = false; // a search or an output runs under the wait window
    bool m_closing = false;
    // Esc or closing asks a report or an export, whose records are read on another thread, to stop.
    std::atomic<bool> m_stopOutput{false};
    std::atomic<qint64> m_outputRecords{0}; // how far the reading has come
    bool m_outputReading = false;
    QTimer* m_readingTicker = nullptr;
    // The wait window of start-up, of an output and of a pending move to the last record.
    std::unique_ptr<TFrmAguarde> m_wait;
    bool m_pendingLastRecord = false; // Ctrl+End waits for the count to end
    // While the runner works, the message loop does not end on the window's closing: what the
    // job uses goes with the program once it has ended.
    std::unique_ptr<QEventLoopLocker> m_keepLoop;
    // An output's reading and what follows it, kept here so that both go on this thread.
    std::function<void()> m_reading;
    RecordProgress::Then m_readingThen;
    // Declared after what its jobs use: it goes first, waiting for the job that runs.
    std::unique_ptr<BackgroundRunner> m_runner;
    QList<QWidget*> m_navigation; // filter inputs, then the buttons
    bool m_shown = false;
    bool m_ended = false;
    bool m_authenticated = false; // the handshake passed and the session's entity is selected
    bool m_recordModeStarted = false;
    bool m_started = false;
};

} // namespace auditra
