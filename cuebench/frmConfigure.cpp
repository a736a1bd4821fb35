#include "cuebench/frmConfigure.h"

#include "cuebench/core/ConfigureValues.h"
#include "support/ui/DesignFont.h"
#include "support/base/IniSettings.h"
#include "support/ui/Desktop.h"
#include "support/TextUtils.h"
#include "cuebench/core/Twips.h"
#include "cuebench/WindowFit.h"
#include "cuebench/core/WindowLayout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QValidator>
#include <algorithm>
#include <array>

namespace {

// The INI keyword of the setting a control edits.
const char* const kTagProperty = "tag";

const QString kProgramFilter = QStringLiteral("Program Files (*.exe)|*.exe|All Files (*.*)|*.*");

void placeTwips(QWidget* widget, int left, int top, int width, int height)
{
    widget->setGeometry(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}

template <typename Widget>
Widget* makeControl(QWidget* form, const QString& name, const QString& tag = QString())
{
    auto* widget = new Widget(form);
    widget->setObjectName(name);
    if (!tag.isEmpty())
        widget->setProperty(kTagProperty, tag);
    return widget;
}

// A character limit that binds typing and pasting only: a longer text that
// the program puts in shows whole and can be shortened, never lengthened.
class TypingLimit : public QValidator {
public:
    TypingLimit(int limit, QLineEdit* edit) : QValidator(edit), m_limit(limit), m_allowed(limit)
    {
        connect(edit, &QLineEdit::textChanged, this,
                [this](const QString& text) { m_allowed = std::max<qsizetype>(m_limit, text.size()); });
    }

    State validate(QString& input, int& pos) const override
    {
        const qsizetype excess = input.size() - m_allowed;
        if (excess <= 0)
            return Acceptable;
        // The new characters end at the cursor: keep as many as fit.
        if (excess > pos)
            return Invalid;
        input.remove(pos - excess, excess);
        pos -= int(excess);
        return Acceptable;
    }

private:
    qsizetype m_limit;
    qsizetype m_allowed;
};

void limitTyping(QLineEdit* edit, int limit)
{
    edit->setValidator(new TypingLimit(limit, edit));
}

// A stored text goes in whole, past any typing limit.
void showStoredText(QLineEdit* edit, const QString& text)
{
    const QValidator* validator = edit->validator();
    edit->setValidator(nullptr);
    edit->setText(text);
    edit->setValidator(validator);
}

void fillPatternList(QComboBox* list, const PatternChoices& choices)
{
    list->addItems(choices.entries);
    list->setCurrentIndex(choices.chosen);
}

// A caption as a screen reader should say it: "Te&xt Editor:" is "Text Editor".
QString spokenCaption(QString caption)
{
    caption.remove(QLatin1Char('&'));
    if (caption.endsWith(QLatin1Char(':')))
        caption.chop(1);
    return caption;
}

QString tagOf(const QWidget* widget)
{
    return widget->property(kTagProperty).toString();
}

} // namespace

frmConfigure::frmConfigure(RunnerState& state, Desktop& desktop, QWidget* parent)
    : QDialog(parent), m_state(state), m_desktop(desktop)
{
    setObjectName(QStringLiteral("frmConfigure"));
    setWindowTitle(QStringLiteral("Setup"));
    createControls();
    setFocusOrder();
    Form_Load();
}

void frmConfigure::createControls()
{
    applyDesignFont(*this);
    // The controls keep their designed places on a page of the designed
    // size; on a screen too small for it the page scrolls.
    const QSize designed(twipsToPixels(8655), twipsToPixels(4425));
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("scrPage"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("page"));
    page->setFixedSize(designed);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
    setMaximumSize(designed);
    fitToScreen(this, QRect(kDesignedSetupPlace, designed));

    // Each maker places its control from twips: left, top, width, height.
    using Twips = std::array<int, 4>;
    const auto place = [](QWidget* widget, const Twips& at) { placeTwips(widget, at[0], at[1], at[2], at[3]); };
    Label1.resize(11);
    const auto makeLabel = [&](int index, const QString& caption, const Twips& at, bool rightAligned = true) {
        QLabel* label = makeControl<QLabel>(page, QStringLiteral("Label1(%1)").arg(index));
        label->setText(caption);
        if (rightAligned)
            label->setAlignment(Qt::AlignRight | Qt::AlignTop);
        place(label, at);
        Label1[index] = label;
    };
    const auto makeButton = [&](const QString& name, const QString& caption, const Twips& at) {
        QPushButton* button = makeControl<QPushButton>(page, name);
        button->setText(caption);
        place(button, at);
        return button;
    };
    const auto makeCheck = [&](const QString& name, const QString& caption, const QString& tag, const Twips& at) {
        QCheckBox* box = makeControl<QCheckBox>(page, name, tag);
        box->setText(caption);
        place(box, at);
        return box;
    };
    const auto makeText = [&](const QString& name, const QString& tag, const Twips& at, int characterLimit = 0) {
        QLineEdit* text = makeControl<QLineEdit>(page, name, tag);
        place(text, at);
        if (characterLimit > 0)
            limitTyping(text, characterLimit);
        return text;
    };
    const auto makeList = [&](const QString& name, const QString& tag, const Twips& at) {
        QComboBox* list = makeControl<QComboBox>(page, name, tag);
        place(list, at);
        return list;
    };
    const auto makeVoiceList = [&](const QString& name, const QString& tag, const Twips& at) {
        QComboBox* list = makeList(name, tag, at);
        const QStringList& entries = voiceEntries();
        for (int i = 0; i < entries.size(); ++i)
            list->addItem(entries[i], kFirstVoiceNote + i);
        return list;
    };

    makeLabel(0, QStringLiteral("MIDI &Player:"), {90, 90, 1155, 255}, false);
    txtPlayer = makeText(QStringLiteral("txtPlayer"), QStringLiteral("midiplayer"), {1320, 60, 5085, 315});
    cmdBrowse = makeButton(QStringLiteral("cmdBrowse"), QStringLiteral("&Browse..."), {6450, 90, 825, 315});
    cmdSave = makeButton(QStringLiteral("cmdSave"), QStringLiteral("&SAVE"), {7560, 30, 1065, 495});

    makeLabel(10, QStringLiteral("Te&xt Editor:"), {90, 420, 1155, 255}, false);
    txtEditor = makeText(QStringLiteral("txtEditor"), QStringLiteral("texteditor"), {1320, 390, 5085, 315});
    cmdBrowseEditor =
        makeButton(QStringLiteral("cmdBrowseEditor"), QStringLiteral("Bro&wse..."), {6450, 420, 825, 315});
    cmdCancel = makeButton(QStringLiteral("cmdCancel"), QStringLiteral("&CANCEL"), {7560, 540, 1065, 555});

    Check2 = makeCheck(QStringLiteral("Check2"), QStringLiteral("&Display Pattern?"), QStringLiteral("displaypattern"),
                       {1320, 780, 1455, 255});
    chkWaitAtEnd = makeCheck(QStringLiteral("chkWaitAtEnd"), QStringLiteral("Wait &At End?"),
                             QStringLiteral("waitatend"), {3300, 780, 1245, 255});
    Check1 = makeCheck(QStringLiteral("Check1"), QStringLiteral("Ma&ke Log Files?"), QStringLiteral("makelogfiles"),
                       {4920, 780, 1485, 255});
    // These three show their box to the right of the caption.
    for (QCheckBox* box : {Check2, chkWaitAtEnd, Check1})
        box->setLayoutDirection(Qt::RightToLeft);

    // Separates the "program" settings above from the "midi" settings below.
    Line1 = makeControl<QFrame>(page, QStringLiteral("Line1"));
    Line1->setGeometry(0, twipsToPixels(1200) - 1, twipsToPixels(8610), 2);
    Line1->setStyleSheet(QStringLiteral("background-color: rgb(128, 0, 0);"));

    chkRelease = makeCheck(QStringLiteral("chkRelease"), QStringLiteral("Re&lease Pattern?"),
                           QStringLiteral("releasepattern"), {1530, 1440, 1905, 315});
    makeLabel(6, QStringLiteral("Time Si&gnature:"), {4080, 1470, 1155, 255});
    txtTimeSig = makeText(QStringLiteral("txtTimeSig"), QStringLiteral("timesig"), {5280, 1410, 435, 285}, 4);
    makeLabel(7, QStringLiteral("R&epeats:"), {6240, 1500, 765, 255});
    txtRepeats = makeText(QStringLiteral("txtRepeats"), QStringLiteral("repeatpattern"), {7050, 1440, 225, 285}, 1);

    chkFlamRelease = makeCheck(QStringLiteral("chkFlamRelease"), QStringLiteral("&Flam Release?"),
                               QStringLiteral("flamrelease"), {1530, 1830, 1905, 315});
    makeLabel(8, QStringLiteral("S&tart Tempo:"), {4080, 1860, 1155, 255});
    txtStartTemp = makeText(QStringLiteral("txtStartTemp"), QStringLiteral("starttempo"), {5280, 1800, 435, 285}, 3);
    makeLabel(9, QStringLiteral("Tempo C&hange:"), {5880, 1860, 1155, 255});
    txtDeltaTempo = makeText(QStringLiteral("txtDeltaTempo"), QStringLiteral("deltatempo"), {7050, 1830, 435, 285}, 3);
    // In the room below the tempo row: the INI's tempo is only the start.
    lblTempoNote = makeControl<QLabel>(page, QStringLiteral("lblTempoNote"));
    lblTempoNote->setText(kTempoNoteText);
    place(lblTempoNote, {4080, 2160, 4500, 255});

    makeLabel(4, QStringLiteral("&Intro Pattern:"), {300, 2520, 1185, 255});
    cboIntro = makeList(QStringLiteral("cboIntro"), QStringLiteral("intro"), {1530, 2460, 3165, 315});
    makeLabel(5, QStringLiteral("Tra&nsition Pattern:"), {90, 2850, 1395, 255});
    cboTrans = makeList(QStringLiteral("cboTrans"), QStringLiteral("transition"), {1530, 2790, 3165, 315});

    makeLabel(1, QStringLiteral("&Main Voice:"), {570, 3240, 915, 255});
    cboVoiceMain = makeVoiceList(QStringLiteral("cboVoiceMain"), QStringLiteral("voicemain"), {1530, 3210, 3195, 315});
    makeLabel(2, QStringLiteral("Beat &Voice:"), {570, 3570, 915, 255});
    cboVoiceBeat = makeVoiceList(QStringLiteral("cboVoiceBeat"), QStringLiteral("voicebeat"), {1530, 3540, 3195, 315});
    chkPlayBeat = makeCheck(QStringLiteral("chkPlayBeat"), QStringLiteral("Pla&y Beat Indicator?"),
                            QStringLiteral("beatindicator"), {4770, 3600, 1755, 285});
    makeLabel(3, QStringLiteral("Ba&r Voice:"), {570, 3900, 915, 255});
    cboVoiceBar = makeVoiceList(QStringLiteral("cboVoiceBar"), QStringLiteral("voicebar"), {1530, 3870, 3195, 315});
    chkPlayBarIndicator = makeCheck(QStringLiteral("chkPlayBarIndicator"), QStringLiteral("Play Bar Indicat&or?"),
                                    QStringLiteral("barindicator"), {4770, 3930, 1755, 285});

    scroll->setWidget(page);
    // Only now under the form, so that the form knows it as its default.
    cmdSave->setDefault(true);

    // A label's access key goes to its control, and a screen reader names
    // the control after the label.
    const std::pair<int, QWidget*> labelled[] = {
        {0, txtPlayer}, {10, txtEditor}, {6, txtTimeSig},   {7, txtRepeats},   {8, txtStartTemp}, {9, txtDeltaTempo},
        {4, cboIntro},  {5, cboTrans},   {1, cboVoiceMain}, {2, cboVoiceBeat}, {3, cboVoiceBar},
    };
    for (const auto& [index, control] : labelled) {
        Label1[index]->setBuddy(control);
        control->setAccessibleName(spokenCaption(Label1[index]->text()));
    }
    // Two buttons of the same caption say what each is for.
    cmdBrowse->setAccessibleName(QStringLiteral("Browse for the MIDI player"));
    cmdBrowseEditor->setAccessibleName(QStringLiteral("Browse for the text editor"));
    txtStartTemp->setAccessibleDescription(kTempoNoteText);

    // Measured with their buddies set: the "&" of an access key takes no room then.
    for (QLabel* label : Label1)
        fitCaption(label, label->alignment() & Qt::AlignRight);
    for (QCheckBox* box : findChildren<QCheckBox*>())
        fitCaption(box, box->layoutDirection() == Qt::RightToLeft);

    connect(cmdSave, &QPushButton::clicked, this, &frmConfigure::cmdSave_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdBrowse, &QPushButton::clicked, this, &frmConfigure::cmdBrowse_Click);
    connect(cmdBrowseEditor, &QPushButton::clicked, this, &frmConfigure::cmdBrowseEditor_Click);
}

void frmConfigure::setFocusOrder()
{
    // Reading order: row by row from the top, each row from the left.
    const QList<QWidget*> order = {
        txtPlayer,           cmdBrowse, cmdSave,    txtEditor,    cmdBrowseEditor, cmdCancel,      Check2,
        chkWaitAtEnd,        Check1,    chkRelease, txtTimeSig,   txtRepeats,      chkFlamRelease, txtStartTemp,
        txtDeltaTempo,       cboIntro,  cboTrans,   cboVoiceMain, cboVoiceBeat,    chkPlayBeat,    cboVoiceBar,
        chkPlayBarIndicator,
    };
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    order.first()->setFocus();
}

void frmConfigure::Form_Load()
{
    // The file as it is now: a value set by hand or by another program since
    // start-up is shown, and SAVE does not write the old one back.
    reloadIniItems(m_state.gcolIniItems, m_state.paths.gsIniFile);
    const IniItems& items = m_state.gcolIniItems;
    // The only controls referred to by name: their entries come from the pattern list.
    fillPatternList(cboIntro, patternChoices(m_state.gsPatterns, PatternRole::Intro, items.value(tagOf(cboIntro))));
    fillPatternList(cboTrans,
                    patternChoices(m_state.gsPatterns, PatternRole::Transition, items.value(tagOf(cboTrans))));

    forEachTaggedControl([this](QWidget* control, clsIniItem& item) {
        if (auto* list = qobject_cast<QComboBox*>(control)) {
            if (list == cboIntro || list == cboTrans)
                return; // chosen while filling
            const std::optional<int> entry = voiceEntryIndex(item.Value, list->itemData(0).toInt(), list->count());
            list->setCurrentIndex(entry.value_or(-1));
        } else if (auto* text = qobject_cast<QLineEdit*>(control)) {
            showStoredText(text, item.Value);
        } else if (auto* box = qobject_cast<QCheckBox*>(control)) {
            box->setChecked(gfnTextToBoolean(item.Value));
        }
    });
}

bool frmConfigure::saveTaggedControls()
{
    struct Edit {
        QWidget* control;
        clsIniItem* item;
        QString value;
    };
    QList<Edit> edits;
    forEachTaggedControl([this, &edits](QWidget* control, clsIniItem& item) {
        QString value;
        if (auto* list = qobject_cast<QComboBox*>(control)) {
            if (list == cboIntro || list == cboTrans) {
                value = list->currentText();
            } else {
                const QVariant note = list->currentData();
                value = voiceValueToSave(note.isValid() ? std::optional<int>(note.toInt()) : std::nullopt, item.Value);
            }
        } else if (auto* text = qobject_cast<QLineEdit*>(control)) {
            value = text->text();
        } else if (auto* box = qobject_cast<QCheckBox*>(control)) {
            value = gfnBooleanToText(box->isChecked());
        } else {
            return;
        }
        edits.push_back({control, &item, value});
    });

    // Nothing is written while a value is one the compiler would refuse.
    for (const Edit& edit : std::as_const(edits)) {
        const QByteArray key = edit.item->Keyword.toUtf8();
        if (iniValueAccepted(key.toStdString(), edit.value.toUtf8().toStdString()))
            continue;
        m_desktop.messageBox(this,
                             refusedValueText(edit.control->accessibleName(), edit.value,
                                              QString::fromStdString(iniValueRule(key.toStdString()))),
                             windowTitle(), BoxIcon::Warning);
        edit.control->setFocus();
        if (auto* text = qobject_cast<QLineEdit*>(edit.control))
            text->selectAll();
        return false;
    }

    // Written even when unchanged, so the INI file holds every setting.
    QStringList before;
    for (const Edit& edit : std::as_const(edits))
        before << edit.item->Value;
    for (const Edit& edit : std::as_const(edits)) {
        if (edit.item->Save(edit.value))
            continue;
        const QString reason = edit.item->saveError();
        // The items keep what they held; the form keeps the user's values.
        for (qsizetype i = 0; i < edits.size(); ++i)
            edits[i].item->Value = before[i];
        m_desktop.messageBox(this, saveFailedText(m_state.paths.gsIniFile, reason), windowTitle(), BoxIcon::Warning);
        return false;
    }
    return true;
}

// Every control bound to a setting that has an item; a tag without an item
// is left alone.
void frmConfigure::forEachTaggedControl(const std::function<void(QWidget*, clsIniItem&)>& visit)
{
    for (QWidget* control : findChildren<QWidget*>()) {
        const QString tag = tagOf(control);
        if (tag.isEmpty())
            continue;
        if (clsIniItem* item = m_state.gcolIniItems.item(tag))
            visit(control, *item);
    }
}

void frmConfigure::cmdSave_Click()
{
    if (saveTaggedControls())
        accept();
}

void frmConfigure::cmdBrowse_Click()
{
    browseInto(txtPlayer, QStringLiteral("Select the MIDI Player"));
}

void frmConfigure::cmdBrowseEditor_Click()
{
    browseInto(txtEditor, QStringLiteral("Select a Text Editor"));
}

void frmConfigure::browseInto(QLineEdit* target, const QString& title)
{
    const QString chosen = m_desktop.openFileDialog(this, kProgramFilter, title, target->text());
    if (chosen.isEmpty())
        return;
    // The text is a command split at blanks outside quotes: a chosen
    // program path with blanks has to stay one word.
    showStoredText(target, gfnQuoteIfSpaced(chosen));
}
