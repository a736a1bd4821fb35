#include "frmMain.h"

#include "Desktop.h"
#include "DrumFileList.h"
#include "DrumFileListView.h"
#include "EditAndHelp.h"
#include "IniFile.h"
#include "MakeAndPlay.h"
#include "ProcessRunner.h"
#include "ResultsBox.h"
#include "Twips.h"
#include "frmConfigure.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QTimer>

namespace {
// The file's name as the file system holds it, beside the entry's text.
constexpr int kNativeNameRole = Qt::UserRole;

QAction* addMenuCommand(QMenuBar* bar, const char* objectName, const QString& caption)
{
    QAction* action = bar->addAction(caption);
    action->setObjectName(QString::fromLatin1(objectName));
    return action;
}
} // namespace

frmMain::frmMain(RunnerState& state, Desktop& desktop, QWidget* parent)
    : QMainWindow(parent), m_state(state), m_desktop(desktop)
{
    Q_INIT_RESOURCE(cuebench);
    buildWindow();
    buildMenu();

    m_compiler = new ProcessRunner(this);
    connect(m_compiler, &ProcessRunner::outputReady, txtResults, &ResultsBox::appendOutput);
    connect(m_compiler, &ProcessRunner::finished, this, &frmMain::compilerFinished);
    m_stopOfferTimer = new QTimer(this);
    m_stopOfferTimer->setObjectName(QStringLiteral("tmrStopOffer"));
    m_stopOfferTimer->setSingleShot(true);
    m_stopOfferTimer->setInterval(kStopOfferSeconds * 1000);
    connect(m_stopOfferTimer, &QTimer::timeout, this, &frmMain::offerStop);

    txtResults->showText(startupHintText());
    RefreshList();
}

frmMain::~frmMain() = default;

void frmMain::buildWindow()
{
    setWindowTitle(QStringLiteral("Cuebench"));
    setWindowIcon(QIcon(QStringLiteral(":/cuebench/cuebench.svg")));
    move(twipsToPixels(825), twipsToPixels(660));

    auto* area = new QWidget(this);
    area->setFixedSize(twipsToPixels(8865), twipsToPixels(7815));
    setCentralWidget(area);

    lstFiles = new QListWidget(area);
    lstFiles->setObjectName(QStringLiteral("lstFiles"));
    lstFiles->setGeometry(twipsToPixels(30), twipsToPixels(60), twipsToPixels(8805), twipsToPixels(2010));
    lstFiles->setItemDelegate(new DrumFileDelegate(lstFiles));
    lstFiles->setSortingEnabled(true);
    lstFiles->setUniformItemSizes(true);
    // A double-click anywhere in the list, also on an empty one, is Make & Play.
    lstFiles->viewport()->installEventFilter(this);

    Label1 = new QLabel(QStringLiteral("These are the results"), area);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(twipsToPixels(30), twipsToPixels(2130), twipsToPixels(8805), twipsToPixels(255));
    Label1->setAlignment(Qt::AlignCenter);
    QFont labelFont = Label1->font();
    labelFont.setPointSizeF(9.75);
    labelFont.setBold(true);
    labelFont.setUnderline(true);
    Label1->setFont(labelFont);
    QPalette labelPalette = Label1->palette();
    labelPalette.setColor(QPalette::WindowText, QColor(128, 0, 0));
    Label1->setPalette(labelPalette);

    txtResults = new ResultsBox(area);
    txtResults->setObjectName(QStringLiteral("txtResults"));
    txtResults->setGeometry(twipsToPixels(30), twipsToPixels(2430), twipsToPixels(8805), twipsToPixels(5355));
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPointSizeF(8.25);
    txtResults->setFont(fixed);
    QPalette resultsPalette = txtResults->palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        resultsPalette.setColor(group, QPalette::Base, Qt::black);
        resultsPalette.setColor(group, QPalette::Text, Qt::white);
    }
    txtResults->setPalette(resultsPalette);
}

void frmMain::buildMenu()
{
    QMenuBar* bar = menuBar();
    mnuMain = addMenuCommand(bar, "mnuMain", QStringLiteral("&Exit"));
    mnuMakePlay = addMenuCommand(bar, "mnuMakePlay", QStringLiteral("&Make && Play"));
    mnuPlay = addMenuCommand(bar, "mnuPlay", QStringLiteral("Just &Play MID"));
    mnuSetup = addMenuCommand(bar, "mnuSetup", QStringLiteral("&Setup"));
    mnuEdit = addMenuCommand(bar, "mnuEdit", QStringLiteral("Edit &File"));
    mnuRefresh = addMenuCommand(bar, "mnuRefresh", QStringLiteral("&Refresh List"));
    mnuHelp = addMenuCommand(bar, "mnuHelp", QStringLiteral("&Help"));
    mnuStop = addMenuCommand(bar, "mnuStop", QStringLiteral("S&top Compiler"));
    mnuStop->setShortcut(QKeySequence(Qt::Key_Escape));
    mnuStop->setVisible(false);

    connect(mnuMain, &QAction::triggered, this, &frmMain::mnuMain_Click);
    connect(mnuMakePlay, &QAction::triggered, this, &frmMain::mnuMakePlay_Click);
    connect(mnuPlay, &QAction::triggered, this, &frmMain::mnuPlay_Click);
    connect(mnuSetup, &QAction::triggered, this, &frmMain::mnuSetup_Click);
    connect(mnuEdit, &QAction::triggered, this, &frmMain::mnuEdit_Click);
    connect(mnuRefresh, &QAction::triggered, this, &frmMain::RefreshList);
    connect(mnuHelp, &QAction::triggered, this, &frmMain::mnuHelp_Click);
    connect(mnuStop, &QAction::triggered, this, &frmMain::mnuStop_Click);
}

QString frmMain::selectedFile() const
{
    const QList<QListWidgetItem*> selected = lstFiles->selectedItems();
    if (selected.isEmpty())
        return QString();
    return drumFilePath(m_state.gsLastFolder, selected.first()->data(kNativeNameRole).toByteArray());
}

QString frmMain::fileForCommand(const QString& noFilesText)
{
    if (lstFiles->count() == 0) {
        m_desktop.messageBox(this, noFilesText, kNoFilesTitle, BoxIcon::Information);
        return QString();
    }
    return selectedFile();
}

void frmMain::RefreshList()
{
    const QList<DrumFile> files = listDrumFiles(m_state.gsLastFolder);
    // One batch: no sort and no repaint per entry.
    lstFiles->setUpdatesEnabled(false);
    lstFiles->setSortingEnabled(false);
    lstFiles->clear();
    for (const DrumFile& file : files) {
        auto* item = new DrumFileItem(file.entry);
        item->setData(kNativeNameRole, file.nativeName);
        lstFiles->addItem(item);
    }
    lstFiles->sortItems(Qt::AscendingOrder);
    lstFiles->setSortingEnabled(true);
    lstFiles->setUpdatesEnabled(true);
}

bool frmMain::isCompiling() const
{
    return m_compiler->isRunning();
}

void frmMain::setStopOfferDelay(int milliseconds)
{
    m_stopOfferTimer->setInterval(milliseconds);
}

void frmMain::closeEvent(QCloseEvent* event)
{
    if (clsIniItem* lastFolder = m_state.gcolIniItems.item(QStringLiteral("lastfolder")))
        lastFolder->Save(m_state.gsLastFolder);
    else
        gfnINIput(m_state.paths, QStringLiteral("program"), QStringLiteral("lastfolder"),
                  m_state.gsLastFolder);
    event->accept();
}

bool frmMain::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lstFiles->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        // The press before it has already selected the entry under the pointer.
        mnuMakePlay_Click();
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmMain::mnuMakePlay_Click()
{
    const QString file = fileForCommand(kNoFilesMakePlayText);
    if (file.isEmpty() || isCompiling())
        return;

    txtResults->showText(QString());
    // The compiler runs in its own folder: hand it the listed file itself,
    // also when the list shows a relative folder.
    m_compilingFile = QFileInfo(file).absoluteFilePath();
    const CompileCommand command = gfnCompileDrumFile(m_state.paths.gsCompilerFolder, m_compilingFile, true);
    m_stopRequested = false;
    if (!m_compiler->start(command.call)) {
        m_desktop.messageBox(this, compilerStartFailureText(command.call, m_compiler->startFailure()),
                             QString(), BoxIcon::None);
        return;
    }
    m_stopOfferTimer->start();
}

void frmMain::offerStop()
{
    if (!isCompiling())
        return;
    mnuStop->setVisible(true);
    txtResults->appendOutput(QString(QStringLiteral("\n") + kStopOfferText + QStringLiteral("\n")));
}

void frmMain::mnuStop_Click()
{
    if (!isCompiling())
        return;
    m_stopRequested = true;
    m_compiler->stop();
}

void frmMain::compilerFinished(int exitCode, bool crashed)
{
    m_stopOfferTimer->stop();
    mnuStop->setVisible(false);
    QString end = QStringLiteral("\n");
    if (m_stopRequested)
        end += kCompilerStoppedText + QStringLiteral("\n");
    else if (crashed || exitCode != 0)
        end += QString::fromStdString(compilerEndText(exitCode, crashed)) + QStringLiteral("\n");
    txtResults->appendOutput(end);
    txtResults->flushOutput();
    if (!m_stopRequested && compileSucceeded(exitCode, crashed, m_compiler->successLine()))
        startSettingCommand(QStringLiteral("midiplayer"), ConvertDrumFileNameToMID(m_compilingFile));
}

void frmMain::startSettingCommand(const QString& keyword, const QString& filePath)
{
    const ProgramCall call = commandWithFile(m_state.gcolIniItems.value(keyword), filePath);
    const StartResult result = m_desktop.startProgram(call);
    if (!result.started)
        m_desktop.messageBox(this, startFailureText(call, result), QString(), BoxIcon::Warning);
}

void frmMain::mnuPlay_Click()
{
    const QString file = fileForCommand(kNoFilesPlayText);
    if (file.isEmpty())
        return;
    const QString mid = ConvertDrumFileNameToMID(QFileInfo(file).absoluteFilePath());
    if (gfnFileExists(mid)) {
        startSettingCommand(QStringLiteral("midiplayer"), mid);
        return;
    }
    if (m_desktop.messageBox(this, kMidMissingText, kMidMissingTitle, BoxIcon::Question,
                             BoxButtons::YesNo)
        == BoxAnswer::Yes)
        mnuMakePlay_Click();
}

// The Edit, Help, Setup and Exit commands.

void frmMain::mnuEdit_Click()
{
    const QString file = fileForCommand(kNoFilesEditText);
    if (file.isEmpty())
        return;
    // The path is one argument whatever it holds; the list stays as it is.
    startSettingCommand(QStringLiteral("texteditor"), file);
}

void frmMain::mnuHelp_Click()
{
    // A missing document or one without a program to open it is not reported.
    m_desktop.openDocument(helpDocumentPath(m_state.paths.gsCompilerFolder));
}

void frmMain::mnuSetup_Click()
{
    // A fresh form for every showing, so it always shows the items' current values.
    frmConfigure form(m_state, m_desktop, this);
    form.exec();
}

void frmMain::mnuMain_Click()
{
    close();
}
