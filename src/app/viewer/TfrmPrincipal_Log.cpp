#include "app/viewer/TfrmPrincipal_Log.h"

#include "app/search/LogSearchRun.h"
#include "app/viewer/ConnectionEntityTable.h"
#include "app/viewer/FilterLists.h"
#include "app/viewer/LogDetailPane.h"
#include "app/viewer/LogGridMenu.h"
#include "app/viewer/StartupIdentity.h"
#include "app/viewer/ViewerLook.h"
#include "app/viewer/ViewerPictures.h"
#include "app/viewer/ViewerTexts.h"
#include "app/viewer/WindowPlacement.h"
#include "components/ColorNumber.h"
#include "components/EvDateEdit.h"
#include "components/FrmAguarde.h"
#include "components/VEXODBGridConsulta.h"
#include "config/ConfigFile.h"
#include "config/FileNames.h"
#include "config/Locations.h"
#include "config/WholeNumber.h"
#include "core/BackgroundRunner.h"
#include "core/MessageService.h"
#include "data/DataModules.h"
#include "data/LogSearchFeed.h"
#include "data/UserIdentity.h"
#include "errors/AppException.h"
#include "host/TEvCriptografa.h"
#include "host/TfrmQMTModulo.h"
#include "platform/DebuggerPresence.h"

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QEventLoopLocker>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValidator>

#include <atomic>
#include <exception>
#include <memory>

namespace auditra {
namespace {

constexpr quint32 clSilver = 12632256;
// How often the gauge of a report or an export, whose records are read on another thread, follows
// the reading: often enough to move smoothly, seldom enough to cost nothing.
constexpr int kPaintIntervalMs = 40;

// Whatever is typed is turned to upper case, as the table names and actions are stored.
class UpperCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        input = input.toUpper();
        return Acceptable;
    }
};

QFont tahoma(int points, bool bold = false)
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(points);
    font.setBold(bold);
    return font;
}

QGroupBox* groupBox(const QString& title, const QList<QWidget*>& controls)
{
    auto* group = new QGroupBox(title);
    auto* layout = new QHBoxLayout(group);
    layout->setContentsMargins(6, 2, 6, 4);
    layout->setSpacing(4);
    for (QWidget* control : controls)
        layout->addWidget(control);
    return group;
}

QLabel* toLabel()
{
    return new QLabel(QStringLiteral("à"));
}

QLineEdit* timeEdit(const QString& name)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(name);
    edit->setInputMask(QStringLiteral("99:99;_"));
    edit->setMaxLength(5);
    edit->setFixedSize(42, 21);
    return edit;
}

QComboBox* listBox(const QString& name, int width, bool upperCase)
{
    auto* list = new QComboBox;
    list->setObjectName(name);
    list->setEditable(true);
    // Enter moves to the next filter; it must not add the typed text to the list.
    list->setInsertPolicy(QComboBox::NoInsert);
    list->setFixedSize(width, 21);
    if (upperCase)
        list->setValidator(new UpperCaseValidator(list));
    return list;
}

QPushButton* filterButton(const QString& name, const QString& text, FilterButton glyph, const QString& hint)
{
    auto* button = new QPushButton(QIcon(buttonGlyph(glyph)), text);
    button->setObjectName(name);
    button->setIconSize(QSize(24, 24));
    button->setFixedSize(132, 34);
    button->setToolTip(hint);
    return button;
}

void fillList(QComboBox* list, const std::function<QStringList()>& read)
{
    list->clear();
    list->addItems(read());
    list->setCurrentIndex(-1); // the items are choices; the filter itself stays empty
}

// The list completes what is typed with an item whose start matches in any letter case, keeping
// the typed letters ("ricardo TEIXEIRA" for "RICARDO TEIXEIRA"); the list itself takes its own
// spelling only once the focus leaves. The search compares case by case, so the item is taken
// here as well: an exact match first, then one in another letter case.
void acceptListSpelling(QComboBox* list)
{
    const QString typed = list->currentText();
    if (typed.isEmpty())
        return;
    int item = list->findText(typed, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (item < 0)
        item = list->findText(typed, Qt::MatchFixedString);
    if (item < 0)
        return;
    list->setCurrentIndex(item);
    list->setEditText(list->itemText(item));
}

} // namespace

TfrmPrincipal_Log::Environment TfrmPrincipal_Log::Environment::ofThisProcess()
{
    return {QCoreApplication::arguments(), runningUnderDebugger()};
}

TfrmPrincipal_Log::TfrmPrincipal_Log(Environment environment, QWidget* parent)
    : TForm(parent), m_environment(std::move(environment))
{
    setObjectName(QStringLiteral("frmPrincipal_Log"));
    setWindowTitle(initialCaption());
    setFont(tahoma(8));
    resize(1152, 751);
    Criptografa = new TEvCriptografa(this);
    Criptografa->setObjectName(QStringLiteral("Criptografa"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(createBanner());
    layout->addWidget(createFilterPanel());
    layout->addWidget(createResultPanel(), 1);
    layout->addWidget(createStatusBar());

    timerPesquisar = new QTimer(this);
    timerPesquisar->setObjectName(QStringLiteral("timerPesquisar"));
    timerPesquisar->setInterval(1000);
    connect(timerPesquisar, &QTimer::timeout, this, &TfrmPrincipal_Log::timerPesquisarTimer);

    m_runner = std::make_unique<BackgroundRunner>();
    m_readingTicker = new QTimer(this);
    m_readingTicker->setInterval(kPaintIntervalMs);
    connect(m_readingTicker, &QTimer::timeout, this, &TfrmPrincipal_Log::showReadingProgress);
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &TfrmPrincipal_Log::stopOutputReading);

    FormCreate();
}

TfrmPrincipal_Log::~TfrmPrincipal_Log() = default;

QWidget* TfrmPrincipal_Log::createBanner()
{
    auto* banner = new QWidget;
    banner->setFixedHeight(73);
    banner->setAutoFillBackground(true);
    setColour(banner, QPalette::Window, Qt::black);
    auto* layout = new QHBoxLayout(banner);
    layout->setContentsMargins(0, 1, 6, 1);
    auto* picture = new QLabel;
    picture->setPixmap(bannerPicture());
    layout->addWidget(picture, 0, Qt::AlignLeft | Qt::AlignVCenter);
    layout->addStretch(1);

    SpeedButton1 = new QToolButton;
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    SpeedButton1->setIcon(QIcon(closeBannerGlyph()));
    SpeedButton1->setIconSize(QSize(24, 24));
    SpeedButton1->setFixedSize(32, 32);
    connect(SpeedButton1, &QToolButton::clicked, this, &TfrmPrincipal_Log::SpeedButton1Click);
    layout->addWidget(SpeedButton1, 0, Qt::AlignRight | Qt::AlignTop);
    return banner;
}

QWidget* TfrmPrincipal_Log::createFilterPanel()
{
    auto* panel = new QWidget;
    panel->setFixedHeight(183);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bannerStrip(QStringLiteral(" .:: Opções para Pesquisa"), colorFromNumber(clSilver), Qt::black,
                                  tahoma(10, true), 20));

    createFilterInputs();
    auto* body = new QHBoxLayout;
    body->setContentsMargins(6, 2, 10, 4);
    body->addLayout(filterGroups(), 1);
    body->addLayout(createFilterButtons());
    layout->addLayout(body, 1);
    setUpNavigation();
    return panel;
}

void TfrmPrincipal_Log::createFilterInputs()
{
    edData1 = new TEvDateEdit;
    edData2 = new TEvDateEdit;
    for (TEvDateEdit* date : {edData1, edData2}) {
        date->setFixedSize(82, 21);
        date->setShowButton(true);
        setColour(date, QPalette::Text, Qt::black);
    }
    edData1->setObjectName(QStringLiteral("edData1"));
    edData2->setObjectName(QStringLiteral("edData2"));
    edHora1 = timeEdit(QStringLiteral("edHora1"));
    edHora2 = timeEdit(QStringLiteral("edHora2"));
    edCPF = new QLineEdit;
    edCPF->setObjectName(QStringLiteral("edCPF"));
    edCPF->setFixedSize(120, 21);
    cbUsers = listBox(QStringLiteral("cbUsers"), 260, false);
    cbAcao = listBox(QStringLiteral("cbAcao"), 150, true);
    cbTabelas = listBox(QStringLiteral("cbTabelas"), 210, true);
    cbNomeArqs = listBox(QStringLiteral("cbNomeArqs"), 260, false);
    cbConteudoFiltro = new QComboBox;
    cbConteudoFiltro->setObjectName(QStringLiteral("cbConteudoFiltro"));
    cbConteudoFiltro->addItems(contentModes());
    cbConteudoFiltro->setCurrentIndex(kDefaultContentMode);
    cbConteudoFiltro->setMaxVisibleItems(10);
    cbConteudoFiltro->setFixedSize(110, 21);
    cbConteudoFiltro->view()->setMinimumWidth(300);
    connect(cbConteudoFiltro, &QComboBox::currentIndexChanged, this, &TfrmPrincipal_Log::cbConteudoFiltroChange);
    edConteudo = new QLineEdit;
    edConteudo->setObjectName(QStringLiteral("edConteudo"));
    edConteudo->setFixedSize(505, 21);
}

QLayout* TfrmPrincipal_Log::filterGroups()
{
    auto* row1 = new QHBoxLayout;
    row1->addWidget(groupBox(QStringLiteral("[ Data ]"), {edData1, toLabel(), edData2}));
    row1->addWidget(groupBox(QStringLiteral("[ Hora ]"), {edHora1, toLabel(), edHora2}));
    row1->addWidget(groupBox(QStringLiteral("[ CPF ]"), {edCPF}));
    row1->addWidget(groupBox(QStringLiteral("[ Usuário ]"), {cbUsers}));
    row1->addStretch(1);
    auto* row2 = new QHBoxLayout;
    row2->addWidget(groupBox(QStringLiteral("[ Ação ]"), {cbAcao}));
    row2->addWidget(groupBox(QStringLiteral("[ Tabela ]"), {cbTabelas}));
    row2->addWidget(groupBox(QStringLiteral("[ Programa ]"), {cbNomeArqs}));
    row2->addStretch(1);
    auto* row3 = new QHBoxLayout;
    row3->addWidget(groupBox(QStringLiteral("[ Filtrar pelo conteúdo do Log ]"), {cbConteudoFiltro, edConteudo}));
    row3->addStretch(1);
    auto* groups = new QVBoxLayout;
    groups->setSpacing(2);
    for (QHBoxLayout* row : {row1, row2, row3}) {
        row->setSpacing(6);
        groups->addLayout(row);
    }
    return groups;
}

QLayout* TfrmPrincipal_Log::createFilterButtons()
{
    BitBtn1 = filterButton(QStringLiteral("BitBtn1"), QStringLiteral("&Pesquisar"), FilterButton::Search,
                           QStringLiteral("Executar Pesquisa"));
    BitBtn2 = filterButton(QStringLiteral("BitBtn2"), QStringLiteral("&Nova Pesquisa"), FilterButton::NewSearch,
                           QStringLiteral("Executar Pesquisa"));
    BitBtn3 = filterButton(QStringLiteral("BitBtn3"), QStringLiteral("&Imprimir"), FilterButton::Print, {});
    BitBtn4 = filterButton(QStringLiteral("BitBtn4"), QStringLiteral("&Exportar XML"), FilterButton::ExportXml, {});
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmPrincipal_Log::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TfrmPrincipal_Log::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TfrmPrincipal_Log::BitBtn3Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TfrmPrincipal_Log::BitBtn4Click);
    for (QPushButton* button : {BitBtn1, BitBtn3, BitBtn4})
        button->setEnabled(false); // until start-up has completed
    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(4);
    for (QPushButton* button : {BitBtn1, BitBtn2, BitBtn3, BitBtn4})
        buttons->addWidget(button);
    return buttons;
}

void TfrmPrincipal_Log::setUpNavigation()
{
    m_navigation = {edData1,    edData2,          edHora1,    edHora2, edCPF,   cbUsers, cbAcao, cbTabelas,
                    cbNomeArqs, cbConteudoFiltro, edConteudo, BitBtn1, BitBtn2, BitBtn3, BitBtn4};
    for (qsizetype i = 0; i + 1 < m_navigation.size(); ++i)
        setTabOrder(m_navigation[i], m_navigation[i + 1]);
    for (QWidget* control : std::as_const(m_navigation))
        control->installEventFilter(this);
}

QWidget* TfrmPrincipal_Log::createResultPanel()
{
    auto* splitter = new QSplitter(Qt::Horizontal);
    splitter->setChildrenCollapsible(false);

    auto* resultPanel = new QWidget;
    auto* layout = new QVBoxLayout(resultPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(titleStrip(QStringLiteral("  Resultado da Pesquisa"), font()));

    DBGrid1 = new TVEXODBGridConsulta;
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setBorderStyle(false);
    DBGrid1->setColor(clBtnFace);
    DBGrid1->setCtl3D(true);
    DBGrid1->setFixedColor(clSilver);
    DBGrid1->setFont(tahoma(8));
    DBGrid1->setTitleFont(tahoma(8, true));
    DBGrid1->setTitleFontColor(clWindow);
    // A plain query result: no title click sorting.
    DBGrid1->setOptions(TVEXODBGridConsulta::dgTitles | TVEXODBGridConsulta::dgIndicator
                        | TVEXODBGridConsulta::dgColumnResize | TVEXODBGridConsulta::dgTabs);
    DBGrid1->setRadioButton(true);
    DBGrid1->setAutoCheck(false);
    DBGrid1->setCampoCKEditar(false);
    const auto gridColumn = [](const char* field, int width, const QString& title = {},
                               Qt::Alignment alignment = Qt::AlignLeft) {
        TVEXODBGridConsulta::TColumn column;
        column.fieldName = QString::fromLatin1(field);
        column.width = width;
        column.title = title;
        column.alignment = alignment;
        return column;
    };
    DBGrid1->setColumns({gridColumn("DATA", 65), gridColumn("HORA", 50), gridColumn("ACAO", 60),
                         gridColumn("TABELA", 0), gridColumn("DB", 35, {}, Qt::AlignHCenter), gridColumn("CPF", 100),
                         gridColumn("USUARIO", 400), gridColumn("NOMEARQ", 150, QStringLiteral("NOME ARQ.")),
                         gridColumn("VERSAOARQ", 100, QStringLiteral("VERSAO ARQ.")),
                         gridColumn("CAMINHOARQ", 250, QStringLiteral("CAMINHO ARQ."))});
    new LogGridMenu(DBGrid1, [this] { exportCsvRequested(); });
    layout->addWidget(DBGrid1, 1);
    splitter->addWidget(resultPanel);

    pnlDetalhe = new LogDetailPane;
    pnlDetalhe->setObjectName(QStringLiteral("pnlDetalhe"));
    splitter->addWidget(pnlDetalhe);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({320, 832});
    return splitter;
}

QWidget* TfrmPrincipal_Log::createStatusBar()
{
    auto* bar = new QWidget;
    bar->setFixedHeight(22);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 1, 0, 1);
    layout->setSpacing(2);
    lbRecordCount = new QLabel(noRecordsText());
    lbRecordCount->setObjectName(QStringLiteral("lbRecordCount"));
    // Wider only when a count that was interrupted says so.
    lbRecordCount->setMinimumWidth(216);
    lbRecordCount->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    lbRecordCount->setFont(tahoma(8, true));
    setColour(lbRecordCount, QPalette::WindowText, Qt::red);
    layout->addWidget(lbRecordCount);
    auto* arrow = new QLabel(QStringLiteral(" ->"));
    arrow->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    arrow->setFont(tahoma(8, true));
    setColour(arrow, QPalette::WindowText, QColor(0, 0, 128));
    layout->addWidget(arrow, 1);
    return bar;
}

void TfrmPrincipal_Log::useModules(TdmLog& dmLog, Tdm& dm, LogSearchFeed& feed)
{
    m_dmLog = &dmLog;
    m_dm = &dm;
    m_feed = &feed;
    // A background fetch that fails (the server gone) is reported like any other error; the
    // result keeps the rows it has.
    connect(&feed, &LogSearchFeed::fetchFailed, this, [](const std::exception_ptr& error) { reportException(error); });
    // So is a block of the result that could not be read when the user reached it.
    connect(&dmLog.cdsPesq, &LogResult::readFailed, this,
            [](const std::exception_ptr& error) { reportException(error); });
    DBGrid1->installEventFilter(this);
    DBGrid1->setDataSet(&dmLog.cdsPesq);
    pnlDetalhe->setDataSet(&dmLog.cdsPesq);
    // The data source's data-change event: a new result, another current record, more rows fetched.
    connect(&dmLog.cdsPesq, &fb::Query::changed, this, &TfrmPrincipal_Log::dsLogDataChange);
    connect(&dmLog.cdsPesq, &fb::Query::currentChanged, this, &TfrmPrincipal_Log::dsLogDataChange);
    connect(&dmLog.cdsPesq, &fb::Query::rowsFetched, this, &TfrmPrincipal_Log::dsLogDataChange);
    connect(&feed, &LogSearchFeed::fetchEnded, this, &TfrmPrincipal_Log::dsLogDataChange);
    // After the count's text, and once Esc's handling in the wait window is over: a move to the
    // last record waiting for the count is done now.
    connect(&feed, &LogSearchFeed::fetchEnded, this, &TfrmPrincipal_Log::countEnded, Qt::QueuedConnection);
    connect(&dmLog.cdsPesq, &fb::Query::currentChanged, this, &TfrmPrincipal_Log::dropPendingMove);
}

void TfrmPrincipal_Log::FormCreate()
{
    try {
        // The suite spells its file names in any case; only a regular file counts as present.
        if (configFileExists(filePathIgnoringCase(camIniUsr(), QStringLiteral("system.ini"))))
            return;
        showMessage(attentionBoxCaption(), noConnectionSettingsMessage(), MessageIcon::Error);
    } catch (const EConfigFile& refusal) {
        showMessage(attentionBoxCaption(), refusal.message(), MessageIcon::Error);
    }
    endProgram();
}

void TfrmPrincipal_Log::endProgram()
{
    m_ended = true;
}

QString TfrmPrincipal_Log::VersaoExe() const
{
    return exeVersionText(runningFileVersion());
}

void TfrmPrincipal_Log::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_shown || m_ended)
        return;
    // Centred, and on a screen smaller than the window, within it.
    if (const QScreen* display = screen())
        setGeometry(placedWithin(display->availableGeometry(), size()));
}

void TfrmPrincipal_Log::setVisible(bool visible)
{
    TForm::setVisible(visible);
    if (!visible || m_shown || m_ended)
        return;
    // The show handling is over and the window is on screen: start-up runs in view of the user.
    m_shown = true;
    FormShow();
}

void TfrmPrincipal_Log::DoShow()
{
    // The first show is reported after start-up (endStartUp), so that it names the user the
    // session takes over.
    if (m_shown || m_ended)
        TForm::DoShow();
}

void TfrmPrincipal_Log::FormShow()
{
    setWindowTitle(captionWithVersion(VersaoExe()));
    pnlDetalhe->hideStatementPane();
    lbRecordCount->setText(connectingText());
    // The token needs nothing else, so a stray start is turned away before it touches the database.
    if (!recordMode() && !launchedByMainModule(m_environment.commandLine)) {
        showMessage(attentionBoxCaption(), onlyByMainModuleMessage(), MessageIcon::Error);
        endProgram();
        endStartUp();
        return;
    }
    try {
        connectModules();
    } catch (...) {
        startUpFailed(std::current_exception());
        endStartUp();
    }
}

void TfrmPrincipal_Log::startUpFailed(const std::exception_ptr& error)
{
    // Closed while start-up waited for the server: nobody is there to be told.
    if (!m_closing)
        reportException(error);
    // Before the suite has vouched for the user and the entity is chosen, a window left open
    // would search every entity's rows for nobody in particular. Record mode has no
    // handshake to wait for; it just stays without searching.
    if (!recordMode() && !m_authenticated)
        endProgram();
}

void TfrmPrincipal_Log::endStartUp()
{
    lbRecordCount->setText(noRecordsText());
    enableSearch(!m_ended && !m_closing && (m_authenticated || m_recordModeStarted));
    emit startUpEnded();
    if (!m_closing) // closed while start-up waited: the window was never used
        TForm::DoShow();
}

void TfrmPrincipal_Log::enableSearch(bool enable)
{
    m_started = enable;
    for (QPushButton* button : {BitBtn1, BitBtn3, BitBtn4})
        button->setEnabled(enable);
}

bool TfrmPrincipal_Log::recordMode() const
{
    return !_TABELA.isEmpty() || !_CHAVEPK.isEmpty();
}

void TfrmPrincipal_Log::startSession()
{
    if (recordMode()) {
        startRecordMode();
        return;
    }
    m_dm->cadcli->refreshConnection(-1);
    TfrmQMTModulo::Settings settings = TfrmQMTModulo::Settings::forThisProgram(
        [this] { return std::make_unique<ConnectionEntityTable>(m_dm->Conexao); });
    settings.arguments = m_environment.commandLine;
    auto handshake = std::make_unique<TfrmQMTModulo>(std::move(settings));
    if (!handshake->MODULO_LIBERADO()) {
        endProgram();
        return;
    }
    const QString entity = userSession().SessaoDB.trimmed();
    if (!entity.isEmpty())
        m_dm->cadcli->refreshConnection(toWholeNumber(entity));
    // From here the session and its entity are known: a failure further on (the user's record,
    // the lists) leaves a window that searches within that entity only.
    m_authenticated = true;
    identifyUser();
    handshake.reset();
    setWindowState(windowState() | Qt::WindowMaximized);
    fillLists();
}

void TfrmPrincipal_Log::connectModules()
{
    // What the connecting thread has to say (the database not found) is held and told once the
    // attempt is over: a message box belongs to this thread, and to nobody once the user has
    // closed the window.
    auto held = std::make_shared<HeldMessages>();
    m_wait = showWaitWindow();
    m_keepLoop = std::make_unique<QEventLoopLocker>();
    // Start-up goes on when the runner says the attempt is over (modulesConnected), rather than
    // waiting here: this thread stays free to paint, to take the close button and to install the
    // exception handler, which the first configuration lookup asks of it.
    m_runner->start(
        [this, held](const BackgroundRunner::Job&) {
            MessageService::divertThisThread(held.get());
            const auto undivert = qScopeGuard([] { MessageService::divertThisThread(nullptr); });
            m_dmLog->BDLog.open();
            m_dm->Conexao.open();
        },
        [this, held] { modulesConnected(held->messages, {}); },
        [this, held](const std::exception_ptr& error) { modulesConnected(held->messages, error); });
}

void TfrmPrincipal_Log::modulesConnected(const QList<Message>& held, const std::exception_ptr& error)
{
    closeWaitWindow(m_wait);
    const auto loopMayEnd = qScopeGuard([this] { m_keepLoop.reset(); });
    if (!m_closing) {
        try {
            for (const Message& message : held)
                MessageService::instance().show(message);
            if (error)
                std::rethrow_exception(error);
            startSession();
        } catch (...) {
            startUpFailed(std::current_exception());
        }
    }
    endStartUp();
    // The message loop runs by now: a start-up that ends the program ends the loop, with the
    // status of a refusal.
    if (m_ended)
        QCoreApplication::exit(1);
}

void TfrmPrincipal_Log::startRecordMode()
{
    cbTabelas->setEditText(_TABELA.trimmed());
    cbTabelas->setEnabled(false);
    m_recordModeStarted = true;
    timerPesquisar->start();
    setWindowState(windowState() & ~Qt::WindowMaximized);
}

void TfrmPrincipal_Log::identifyUser()
{
    const UserSession& session = userSession();
    if (m_environment.development)
        identifyFromUserTable(*m_dm, session.SessaoLogin, userIdentity());
    else
        identifyFromSession(session, *Criptografa, userIdentity());
}

void TfrmPrincipal_Log::fillLists()
{
    fillList(cbTabelas, [this] { return readFilterList(*m_dmLog, FilterList::Tables); });
    fillList(cbNomeArqs, [this] { return readFilterList(*m_dmLog, FilterList::FileNames); });
    fillList(cbUsers, [this] { return readFilterList(*m_dmLog, FilterList::Users); });
    fillList(cbAcao, [this] { return readActions(*m_dmLog, *m_dm->cadcli); });
}

void TfrmPrincipal_Log::acceptTypedFilters()
{
    for (TEvDateEdit* date : {edData1, edData2})
        date->acceptTypedDate();
    for (QComboBox* list : {cbUsers, cbAcao, cbTabelas, cbNomeArqs})
        acceptListSpelling(list);
}

LogFilter TfrmPrincipal_Log::currentFilter() const
{
    LogFilter filter;
    filter.initialDate = dateText(edData1);
    filter.finalDate = dateText(edData2);
    filter.initialTime = edHora1->text();
    filter.finalTime = edHora2->text();
    filter.action = cbAcao->currentText();
    filter.cpf = edCPF->text();
    filter.user = cbUsers->currentText();
    filter.table = cbTabelas->currentText();
    filter.program = cbNomeArqs->currentText();
    filter.contentMode = cbConteudoFiltro->currentText();
    filter.content = edConteudo->text();
    filter.recordTable = _TABELA;
    filter.recordKey = _CHAVEPK;
    return filter;
}

// The date fields write the regional separator ("." or "-" under some locales); the search and
// the printed filters read day/month/year with "/".
QString TfrmPrincipal_Log::dateText(const TEvDateEdit* field)
{
    return QString(field->text()).replace(field->rules().separator(), u'/');
}

QWidget* TfrmPrincipal_Log::searchFieldWidget(SearchField field) const
{
    switch (field) {
    case SearchField::InitialDate:
        return edData1;
    case SearchField::FinalDate:
        return edData2;
    case SearchField::InitialTime:
        return edHora1;
    case SearchField::FinalTime:
        return edHora2;
    case SearchField::Action:
        return cbAcao;
    case SearchField::Cpf:
        return edCPF;
    case SearchField::User:
        return cbUsers;
    case SearchField::Table:
        return cbTabelas;
    case SearchField::Program:
        return cbNomeArqs;
    case SearchField::Content:
        return edConteudo;
    case SearchField::None:
        break;
    }
    return nullptr;
}

std::unique_ptr<TFrmAguarde> TfrmPrincipal_Log::showWaitWindow()
{
    // Owned by this window, so that the focus comes back here when it goes.
    auto wait = std::make_unique<TFrmAguarde>(this);
    wait->showWaiting();
    wait->blockInput();
    wait->allowInput(SpeedButton1); // closes the window as the title bar's button does
    return wait;
}

void TfrmPrincipal_Log::BitBtn1Click()
{
    if (!m_started || m_searching)
        return; // start-up has not vouched for this session, or a search runs already
    dropPendingMove();
    m_searching = true;
    const auto done = qScopeGuard([this] { m_searching = false; });
    // Whichever way the search was started (Enter, its mnemonic, a click), it reads what the
    // user sees.
    acceptTypedFilters();
    std::unique_ptr<TFrmAguarde> wait;
    const SearchText outcome = searchLogInBackground(*m_dmLog, *m_feed, currentFilter(),
                                                     {[this, &wait] {
                                                          // The previous result goes now: so does its count.
                                                          lbRecordCount->clear();
                                                          wait = showWaitWindow();
                                                          connect(wait.get(), &TFrmAguarde::cancelRequested, m_feed,
                                                                  &LogSearchFeed::cancel);
                                                      },
                                                      [this, &wait] { closeWaitWindow(wait); }});
    if (const SearchFailure* failure = std::get_if<SearchFailure>(&outcome)) {
        if (m_closing)
            return; // the window closing cancelled it: nobody is there to be told
        showMessage(attentionBoxCaption(), failure->message, MessageIcon::Information);
        if (QWidget* field = searchFieldWidget(failure->focus)) {
            field->setFocus(Qt::OtherFocusReason);
            // What the user types next replaces the refused value instead of mixing with it.
            if (auto* lineEdit = qobject_cast<QLineEdit*>(field))
                lineEdit->selectAll();
        }
        return;
    }
    DBGrid1->setFocus(Qt::OtherFocusReason);
}

void TfrmPrincipal_Log::BitBtn2Click()
{
    // The filters are about to change: the rows still coming belong to the search before.
    dropPendingMove();
    if (m_feed)
        m_feed->stop();
    for (QLineEdit* field : QList<QLineEdit*>{edData1, edData2, edHora1, edHora2, edCPF})
        field->clear();
    cbUsers->setEditText({});
    cbAcao->setEditText({});
    if (!recordMode())
        cbTabelas->setEditText({});
    cbNomeArqs->setEditText({});
    cbConteudoFiltro->setCurrentIndex(kDefaultContentMode);
    edConteudo->clear();
    edData1->setFocus(Qt::OtherFocusReason);
}

void TfrmPrincipal_Log::BitBtn3Click()
{
    if (!m_started || m_searching || !outputs.print)
        return;
    // The header repeats the panel as it reads: an empty date or time as its mask with blanks.
    LogFilter filter = currentFilter();
    filter.initialDate = dateWithBlanks(edData1);
    filter.finalDate = dateWithBlanks(edData2);
    filter.initialTime = timeWithBlanks(edHora1);
    filter.finalTime = timeWithBlanks(edHora2);
    runWithProgress([&](const RecordProgress& progress) { outputs.print(filter, progress); });
}

void TfrmPrincipal_Log::runWithProgress(const std::function<void(const RecordProgress&)>& work)
{
    dropPendingMove();
    m_searching = true;
    m_stopOutput = false;
    m_outputRecords = 0;
    m_wait = showWaitWindow();
    connect(m_wait.get(), &TFrmAguarde::cancelRequested, this, [this] { m_stopOutput = true; });
    RecordProgress progress;
    // On the thread that reads: only the count and the stop request cross between the threads.
    progress.step = [this](qint64 records) {
        m_outputRecords = records;
        return !m_stopOutput;
    };
    progress.background = [this](std::function<void()> reading, RecordProgress::Then then) {
        readOffThread(std::move(reading), std::move(then));
    };
    progress.done = [this] { closeWaitWindow(m_wait); };
    // Refused before reading, or done here: the output is over when work returns.
    const auto ended = qScopeGuard([this] {
        if (!m_outputReading)
            outputEnded();
    });
    work(progress);
}

void TfrmPrincipal_Log::readOffThread(std::function<void()> reading, RecordProgress::Then then)
{
    // A signal rather than a wait: the output shows its preview or its message in readingEnded,
    // and meanwhile this thread goes on painting and taking Esc and the close button.
    m_outputReading = true;
    m_reading = std::move(reading);
    m_readingThen = std::move(then);
    m_keepLoop = std::make_unique<QEventLoopLocker>();
    m_readingTicker->start();
    m_runner->start([this](const BackgroundRunner::Job&) { m_reading(); }, [this] { readingEnded({}); },
                    [this](const std::exception_ptr& error) { readingEnded(error); });
}

void TfrmPrincipal_Log::showReadingProgress()
{
    // Of the records known now: the count may still be growing in the background.
    if (m_wait)
        m_wait->showProgress(m_outputRecords, qMax<qint64>(m_outputRecords, m_dmLog->cdsPesq.recordCount()));
}

void TfrmPrincipal_Log::readingEnded(const std::exception_ptr& error)
{
    m_readingTicker->stop();
    m_reading = nullptr;
    m_outputReading = false;
    // Gone from here before it runs: what it holds (the busy cursor, the report) goes on this thread.
    const RecordProgress::Then then = std::exchange(m_readingThen, {});
    const auto ended = qScopeGuard([this] { outputEnded(); });
    if (then && !m_closing) // closed meanwhile: nobody is there to be shown the result
        then(error);
}

void TfrmPrincipal_Log::outputEnded()
{
    closeWaitWindow(m_wait);
    m_searching = false;
    m_keepLoop.reset();
}

void TfrmPrincipal_Log::stopOutputReading()
{
    m_stopOutput = true;
    m_runner->wait();
}

void TfrmPrincipal_Log::closeWaitWindow(std::unique_ptr<TFrmAguarde>& wait)
{
    if (!wait)
        return;
    wait.reset();
    // The window system may have made the wait window the active one; the user's control gets
    // its focus back, as it had it before.
    if (isVisible() && !m_closing)
        activateWindow();
}

QString TfrmPrincipal_Log::dateWithBlanks(const TEvDateEdit* field)
{
    // An empty date not being edited shows no mask at all; its mask is that of the zero date.
    QString text = field->displayText();
    if (text.isEmpty())
        text = field->rules().DateToText(field->rules().DateDisplayFormat(), field->DateValue()).replace(u'0', u' ');
    return text.replace(field->BaseChar(), u' ').replace(field->rules().separator(), u'/');
}

QString TfrmPrincipal_Log::timeWithBlanks(const QLineEdit* field)
{
    return QString(field->displayText()).replace(u'_', u' ');
}

void TfrmPrincipal_Log::BitBtn4Click()
{
    if (m_started && !m_searching && outputs.exportXml)
        runWithProgress([this](const RecordProgress& progress) { outputs.exportXml(progress); });
}

void TfrmPrincipal_Log::exportCsvRequested()
{
    if (!m_started || m_searching || !outputs.exportCsv)
        return;
    QString path; // before any search there is no file to ask for: the export says so
    if (m_dmLog->cdsPesq.active() && (path = askCsvFile(this)).isEmpty())
        return;
    runWithProgress([&](const RecordProgress& progress) { outputs.exportCsv(path, progress); });
}

void TfrmPrincipal_Log::cbConteudoFiltroChange()
{
    cbConteudoFiltro->setToolTip(cbConteudoFiltro->currentText());
}

void TfrmPrincipal_Log::dsLogDataChange()
{
    const fb::Query& cdsPesq = m_dmLog->cdsPesq;
    if (!cdsPesq.active())
        return;
    RecordCount count = RecordCount::Final;
    if (!cdsPesq.fetchedAll())
        count = RecordCount::Growing;
    else if (m_feed && m_feed->opened() && !m_feed->fetchedWhole())
        count = RecordCount::Stopped;
    lbRecordCount->setText(recordCountText(cdsPesq.recordCount(), count));
}

void TfrmPrincipal_Log::SpeedButton1Click()
{
    close();
}

void TfrmPrincipal_Log::closeEvent(QCloseEvent* event)
{
    m_closing = true;
    m_stopOutput = true;
    dropPendingMove();
    // A search under way ends as cancelled and a report or export stops at its next record; the
    // background fetch ends before the data modules go.
    if (m_feed)
        m_feed->stop();
    QWidget::closeEvent(event);
}

void TfrmPrincipal_Log::gridToEnd(bool last)
{
    dropPendingMove();
    if (!m_dmLog || !m_dmLog->cdsPesq.active() || !DBGrid1->model())
        return;
    if (last && m_feed && m_feed->fetching()) {
        m_wait = showWaitWindow();
        // Esc stops the count: the last record is then the last one counted, and the count says
        // that it was interrupted.
        connect(m_wait.get(), &TFrmAguarde::cancelRequested, m_feed, &LogSearchFeed::stop);
        // Painting the wait window may have let the last rows in; otherwise the move waits for
        // the count's end (countEnded).
        m_pendingLastRecord = m_feed->fetching();
        if (m_pendingLastRecord)
            return;
        closeWaitWindow(m_wait);
    }
    moveToEnd(last);
}

void TfrmPrincipal_Log::countEnded()
{
    if (!m_pendingLastRecord || m_feed->fetching())
        return; // the end of an earlier count, queued before this one began
    m_pendingLastRecord = false;
    closeWaitWindow(m_wait);
    moveToEnd(true);
}

void TfrmPrincipal_Log::dropPendingMove()
{
    if (!m_pendingLastRecord)
        return;
    m_pendingLastRecord = false;
    closeWaitWindow(m_wait);
}

void TfrmPrincipal_Log::moveToEnd(bool last)
{
    const QAbstractItemModel* model = DBGrid1->model();
    if (!model || model->rowCount() == 0)
        return;
    int column = DBGrid1->currentIndex().column();
    if (column < 0)
        column = DBGrid1->horizontalHeader()->logicalIndex(0);
    const QModelIndex target = model->index(last ? model->rowCount() - 1 : 0, qMax(column, 0));
    DBGrid1->setCurrentIndex(target);
    DBGrid1->scrollTo(target);
}

void TfrmPrincipal_Log::timerPesquisarTimer()
{
    timerPesquisar->stop();
    BitBtn1Click();
}

bool TfrmPrincipal_Log::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    if (watched == DBGrid1) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool ctrl = key->modifiers() & Qt::ControlModifier;
        if (ctrl && (key->key() == Qt::Key_End || key->key() == Qt::Key_Home)) {
            gridToEnd(key->key() == Qt::Key_End);
            return true;
        }
        return QWidget::eventFilter(watched, event);
    }
    auto* control = static_cast<QWidget*>(watched);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (auto* button = qobject_cast<QPushButton*>(control)) {
        // Enter walks the filters down to "&Pesquisar"; one more Enter must press it. Outside a
        // dialog a push button ignores Enter, so it is pressed here.
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return QWidget::eventFilter(watched, event);
        button->click();
        return true;
    }
    const bool moved = edData1KeyDown(control, key);
    // A list would also step to its next or previous item, changing a filter nobody chose.
    if (moved && (key == Qt::Key_Up || key == Qt::Key_Down) && qobject_cast<QComboBox*>(control))
        return true;
    return QWidget::eventFilter(watched, event); // the control still gets the key
}

bool TfrmPrincipal_Log::edData1KeyDown(QWidget* control, int key)
{
    int step = 0;
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down)
        step = 1;
    else if (key == Qt::Key_Up)
        step = -1;
    const qsizetype current = m_navigation.indexOf(control);
    if (step == 0 || current < 0)
        return false;
    const qsizetype total = m_navigation.size();
    // Controls that cannot take the focus (the table filter in record mode) are passed over.
    for (qsizetype i = 1; i < total; ++i) {
        QWidget* next = m_navigation[(current + step * i + total) % total];
        if (next->isEnabled() && !next->isHidden()) {
            next->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return false;
}

} // namespace auditra
