// The settings form driven headless: layout, loading and SAVE over stored
// values, the typing limits, the ways out, and the two Browse buttons.
#include "support/testkit/AccessibleNames.h"
#include "cuebench/core/ConfigureValues.h"
#include "support/IniFile.h"
#include "cuebench/core/RunnerSettings.h"
#include "support/testkit/ScriptedDesktop.h"
#include "support/testkit/TestFiles.h"
#include "cuebench/frmConfigure.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Separates the three fields of a pattern record in the fixture's pattern list.
const QChar kBar(0x00A6);

// Joins a pattern's name, intro flag and transition flag into one record. The fixture's four
// records show which flag texts count: "yes", "True", "1" and "oui" put a pattern in a list, "no"
// leaves it out. So Fill appears only as a transition and the first Rock only as an intro.
QString record(const QString& name, const QString& intro, const QString& transition)
{
    return name + kBar + intro + kBar + transition;
}

// Every key the form edits, with its section.
const QList<std::pair<QString, QString>> kFormKeys = {
    {"program", "midiplayer"}, {"program", "waitatend"},   {"program", "makelogfiles"}, {"program", "displaypattern"},
    {"program", "texteditor"}, {"midi", "releasepattern"}, {"midi", "flamrelease"},     {"midi", "barindicator"},
    {"midi", "beatindicator"}, {"midi", "timesig"},        {"midi", "repeatpattern"},   {"midi", "starttempo"},
    {"midi", "deltatempo"},    {"midi", "intro"},          {"midi", "transition"},      {"midi", "voicemain"},
    {"midi", "voicebar"},      {"midi", "voicebeat"},
};

// Finds a keyword's INI section by a linear search of kFormKeys. Any keyword the form does not
// edit, such as "lastfolder", falls back to "program". Both the one-key files built in
// LoadsAndSavesInItsValueForm and stored() rely on this, so the two always look in the same
// section.
QString sectionOf(const QString& keyword)
{
    for (const auto& [section, key] : kFormKeys) {
        if (key == keyword)
            return section;
    }
    return QStringLiteral("program");
}

// Each test gets a fresh temporary folder and a RunnerState holding that folder's paths and four
// pattern records. Tests call useIni before openForm, so the items and the file exist when the
// form is built from state and desktop. Tests then read state after SAVE to see what the form put
// into the items.
class ConfigureForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An ASSERT inside SetUp stops this test before its body runs, so no test works on a
        // folder that was never made.
        ASSERT_TRUE(m_dir.isValid());
        state.paths = {m_dir.path(), iniPath()};
        // "Rock" appears twice with different flags, so the lists must keep duplicates and
        // choosing "Rock" must pick one particular entry.
        state.gsPatterns = {record("Rock", "yes", "no"), record("Fill", "no", "True"), record("Shuffle", "1", "1"),
                            record("Rock", "oui", "yes")};
    }

    // The settings file lives in the temporary folder, so each test starts with no file until
    // useIni writes one.
    QString iniPath() const { return m_dir.filePath(QStringLiteral("BEATSMITH.INI")); }

    // Writes the INI file and loads the items from it, as start-up does.
    void useIni(const QByteArray& content)
    {
        writeBytes(iniPath(), content);
        // The items are loaded from what was just written, so items and file agree until a test
        // changes one of them on purpose.
        state.gcolIniItems = gsbLoadIniItems(iniPath());
    }

    // Reads the file from disk on each call, not the in-memory items, so it shows what SAVE
    // actually wrote. It gives nullopt when the key is absent and an empty string when the key is
    // present with no value.
    std::optional<QString> stored(const QString& keyword) const
    {
        return iniLookup(readBytes(iniPath()), sectionOf(keyword), keyword);
    }

    // Building a new form destroys any form from an earlier call, so a reference kept from that
    // call dangles. The loops that reopen the form bind the new reference on each pass.
    frmConfigure& openForm()
    {
        m_form = std::make_unique<frmConfigure>(state, desktop);
        return *m_form;
    }

    template <typename Widget>
    Widget* control(const QString& name) const
    {
        // The form must be open, since m_form is dereferenced here.
        auto* widget = m_form->findChild<Widget*>(name);
        // A missing name is a non-fatal failure and the function returns null. Callers that go on
        // to use the widget need their own ASSERT, as PlacesEveryControlWithCaptionAndTag has.
        EXPECT_NE(widget, nullptr) << name.toStdString();
        return widget;
    }

    void clickSave() { QTest::mouseClick(control<QPushButton>("cmdSave"), Qt::LeftButton); }

    RunnerState state;
    // Stands in for dialogs: tests queue answers in fileAnswers, then read the recorded
    // fileDialogs and message boxes.
    ScriptedDesktop desktop;

private:
    // Declared before m_form, so members are destroyed in reverse order and the form goes before
    // the folder and its file are removed.
    QTemporaryDir m_dir;
    std::unique_ptr<frmConfigure> m_form;
};

// ----- layout -----

struct Placed {
    const char* name;
    // Expected geometry in the form's own coordinates, compared with QWidget::geometry().
    QRect pixels;
    // Only labels and buttons return a caption from captionOf, so text boxes and lists must have
    // "" here.
    const char* caption; // "" for text boxes and lists; "&" marks the access key
    // Eighteen entries carry a tag, one for each key in kFormKeys.
    const char* tag;     // "" when the control edits no setting
};

// Thirty-three controls. Eleven Label1 captions, four buttons and seven check boxes make the 22
// access keys counted later.
const Placed kPlaced[] = {
    {"Label1(0)", {6, 6, 77, 17}, "MIDI &Player:", ""},
    {"txtPlayer", {88, 4, 339, 21}, "", "midiplayer"},
    {"cmdBrowse", {430, 6, 55, 21}, "&Browse...", ""},
    {"cmdSave", {504, 2, 71, 33}, "&SAVE", ""},
    {"Label1(10)", {6, 28, 77, 17}, "Te&xt Editor:", ""},
    {"txtEditor", {88, 26, 339, 21}, "", "texteditor"},
    {"cmdBrowseEditor", {430, 28, 55, 21}, "Bro&wse...", ""},
    {"cmdCancel", {504, 36, 71, 37}, "&CANCEL", ""},
    {"Check2", {88, 52, 97, 17}, "&Display Pattern?", "displaypattern"},
    {"chkWaitAtEnd", {220, 52, 83, 17}, "Wait &At End?", "waitatend"},
    {"Check1", {328, 52, 99, 17}, "Ma&ke Log Files?", "makelogfiles"},
    {"chkRelease", {102, 96, 127, 21}, "Re&lease Pattern?", "releasepattern"},
    {"Label1(6)", {272, 98, 77, 17}, "Time Si&gnature:", ""},
    {"txtTimeSig", {352, 94, 29, 19}, "", "timesig"},
    {"Label1(7)", {416, 100, 51, 17}, "R&epeats:", ""},
    {"txtRepeats", {470, 96, 15, 19}, "", "repeatpattern"},
    {"chkFlamRelease", {102, 122, 127, 21}, "&Flam Release?", "flamrelease"},
    {"Label1(8)", {272, 124, 77, 17}, "S&tart Tempo:", ""},
    {"txtStartTemp", {352, 120, 29, 19}, "", "starttempo"},
    {"Label1(9)", {392, 124, 77, 17}, "Tempo C&hange:", ""},
    {"txtDeltaTempo", {470, 122, 29, 19}, "", "deltatempo"},
    {"Label1(4)", {20, 168, 79, 17}, "&Intro Pattern:", ""},
    {"cboIntro", {102, 164, 211, 21}, "", "intro"},
    {"Label1(5)", {6, 190, 93, 17}, "Tra&nsition Pattern:", ""},
    {"cboTrans", {102, 186, 211, 21}, "", "transition"},
    {"Label1(1)", {38, 216, 61, 17}, "&Main Voice:", ""},
    {"cboVoiceMain", {102, 214, 213, 21}, "", "voicemain"},
    {"Label1(2)", {38, 238, 61, 17}, "Beat &Voice:", ""},
    {"cboVoiceBeat", {102, 236, 213, 21}, "", "voicebeat"},
    {"chkPlayBeat", {318, 240, 117, 19}, "Pla&y Beat Indicator?", "beatindicator"},
    {"Label1(3)", {38, 260, 61, 17}, "Ba&r Voice:", ""},
    {"cboVoiceBar", {102, 258, 213, 21}, "", "voicebar"},
    {"chkPlayBarIndicator", {318, 262, 117, 19}, "Play Bar Indicat&or?", "barindicator"},
};

// QCheckBox derives from QAbstractButton, so check boxes and push buttons both report their text
// here. Any other widget reports an empty caption.
QString captionOf(const QWidget* widget)
{
    if (auto* label = qobject_cast<const QLabel*>(widget))
        return label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text();
    return QString();
}

// Text boxes, lists and buttons sit exactly at their place. A caption that
// the font here makes wider than designed grows away from the side it is
// aligned to, and only as far as its text needs.
void expectPlaced(const QWidget* widget, const QRect& designed)
{
    const QRect actual = widget->geometry();
    // Only labels and check boxes may grow. Buttons, text boxes and lists must match exactly,
    // whatever their size hint.
    const bool caption = qobject_cast<const QLabel*>(widget) || qobject_cast<const QCheckBox*>(widget);
    // A caption that fits its designed width must also sit exactly in place.
    if (!caption || widget->sizeHint().width() <= designed.width()) {
        EXPECT_EQ(actual, designed);
        return;
    }
    // Right-to-left check boxes and right-aligned labels keep their right edge and grow leftwards.
    const bool anchoredRight =
        widget->layoutDirection() == Qt::RightToLeft
        || (qobject_cast<const QLabel*>(widget) && (static_cast<const QLabel*>(widget)->alignment() & Qt::AlignRight));
    EXPECT_EQ(actual.top(), designed.top());
    EXPECT_EQ(actual.height(), designed.height());
    if (anchoredRight) {
        EXPECT_EQ(actual.right(), designed.right());
        // QRect::right() is left + width - 1. For Label1(5) at {6, 190, 93, 17}, right is 98. A
        // hint of 100 gives 99 - 100 = -1, which is clamped to a left of 0.
        EXPECT_EQ(actual.left(), std::max(0, designed.right() + 1 - widget->sizeHint().width()));
    } else {
        EXPECT_EQ(actual.left(), designed.left());
        // A left-anchored caption keeps its left edge and takes exactly its hinted width.
        EXPECT_EQ(actual.width(), widget->sizeHint().width());
    }
}

TEST_F(ConfigureForm, PlacesEveryControlWithCaptionAndTag)
{
    // An empty file leaves every control at its blank value, so only the layout is checked.
    useIni("");
    frmConfigure& form = openForm();
    EXPECT_EQ(form.windowTitle(), "Setup");
    EXPECT_EQ(form.size(), QSize(577, 295));

    QStringList tags;
    for (const Placed& placed : kPlaced) {
        SCOPED_TRACE(placed.name);
        auto* widget = control<QWidget>(placed.name);
        ASSERT_NE(widget, nullptr);
        expectPlaced(widget, placed.pixels);
        EXPECT_EQ(captionOf(widget), placed.caption);
        EXPECT_EQ(widget->property("tag").toString(), placed.tag);
        // A non-empty tag is collected so it can be checked against keys the form must not edit.
        if (*placed.tag)
            tags << placed.tag;
    }
    // No other control is bound to a setting.
    int tagged = 0;
    // Counts tags on every child widget, not just the listed ones, so an extra bound control makes
    // the count differ from 18.
    for (const QWidget* widget : form.findChildren<QWidget*>())
        tagged += !widget->property("tag").toString().isEmpty();
    EXPECT_EQ(tagged, 18);
    // lastfolder stays in the file (see SaveWritesAllEighteenKeysIntoTheirSections), but no
    // control edits it.
    EXPECT_FALSE(tags.contains("lastfolder"));

    auto* line = control<QFrame>("Line1");
    EXPECT_EQ(line->geometry(), QRect(0, 79, 574, 2));
    for (const char* name : {"Check2", "chkWaitAtEnd", "Check1"})
        EXPECT_EQ(control<QCheckBox>(name)->layoutDirection(), Qt::RightToLeft) << name;
    // Only Label1(1) to Label1(9) are checked for right alignment; Label1(0) and Label1(10) are
    // left to expectPlaced.
    for (int index : {1, 2, 3, 4, 5, 6, 7, 8, 9})
        EXPECT_TRUE(control<QLabel>(QStringLiteral("Label1(%1)").arg(index))->alignment() & Qt::AlignRight) << index;
    // Being the default button is what lets Enter in another control save, as EnterSaves checks.
    EXPECT_TRUE(control<QPushButton>("cmdSave")->isDefault());
}

TEST_F(ConfigureForm, VoiceListsHoldTheFortySevenNotes)
{
    useIni("");
    openForm();
    for (const char* name : {"cboVoiceMain", "cboVoiceBeat", "cboVoiceBar"}) {
        SCOPED_TRACE(name);
        auto* list = control<QComboBox>(name);
        // Entry i holds note 35 + i, so the 47 entries run from 35 to 81. Index 3 is 38 and index
        // 46 is 81.
        ASSERT_EQ(list->count(), 47);
        EXPECT_FALSE(list->isEditable());
        for (int i = 0; i < 47; ++i) {
            EXPECT_EQ(list->itemData(i).toInt(), 35 + i);
            EXPECT_TRUE(list->itemText(i).startsWith(QString::number(35 + i) + "   "));
        }
        EXPECT_EQ(list->itemText(0), "35   Acoustic Bass Drum");
        // Compared in full, including the trailing spaces, so the entry text must be kept exactly
        // as given.
        EXPECT_EQ(list->itemText(24), "59   Ride Cymbal 2  ");
        EXPECT_EQ(list->itemText(46), "81   Open Triangle");
    }
}

// The designed order jumped about (Main Voice, SAVE, CANCEL, the player,
// the check boxes right to left, ..., the editor last); it reads the form now.
TEST_F(ConfigureForm, FocusMovesInReadingOrder)
{
    useIni("");
    frmConfigure& form = openForm();
    const QStringList expected = {
        "txtPlayer",       "cmdBrowse",           "cmdSave",       "txtEditor",
        "cmdBrowseEditor", "cmdCancel",           "Check2",        "chkWaitAtEnd",
        "Check1",          "chkRelease",          "txtTimeSig",    "txtRepeats",
        "chkFlamRelease",  "txtStartTemp",        "txtDeltaTempo", "cboIntro",
        "cboTrans",        "cboVoiceMain",        "cboVoiceBeat",  "chkPlayBeat",
        "cboVoiceBar",     "chkPlayBarIndicator",
    };
    form.show();
    // Key clicks reach the focus widget only once the window is active, so Tab is not sent before
    // this wait succeeds.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    ASSERT_NE(form.focusWidget(), nullptr);
    EXPECT_EQ(form.focusWidget()->objectName(), expected.first());

    // As Tab moves it, wrapping round to the first.
    QStringList order{form.focusWidget()->objectName()};
    // Twenty-two presses give 23 names. The last must be the first again, which shows that focus
    // wraps.
    for (qsizetype i = 0; i < expected.size(); ++i) {
        QTest::keyClick(form.focusWidget(), Qt::Key_Tab);
        order << form.focusWidget()->objectName();
    }
    EXPECT_EQ(order, expected + QStringList{expected.first()});
}

TEST_F(ConfigureForm, EveryLabelAndButtonHasItsOwnAccessKeyThatReachesItsControl)
{
    useIni("");
    frmConfigure& form = openForm();
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QMap<QChar, QString> keys;
    for (QWidget* widget : form.findChildren<QWidget*>()) {
        const QString caption = captionOf(widget);
        // The note under the tempo row names no control.
        if (caption.isEmpty() || widget->objectName() == "lblTempoNote")
            continue;
        SCOPED_TRACE(widget->objectName().toStdString());
        // The first '&' marks the key. A caption without one fails here.
        const qsizetype marker = caption.indexOf('&');
        ASSERT_GE(marker, 0) << caption.toStdString();
        // Uppercased so that 'p' and 'P' count as the same key when checking for duplicates.
        const QChar key = caption.at(marker + 1).toUpper();
        EXPECT_FALSE(keys.contains(key)) << "also " << keys.value(key).toStdString();
        keys.insert(key, widget->objectName());
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            ASSERT_NE(label->buddy(), nullptr);
            // Alt and the key moves to the control the label names.
            QTest::keyClick(&form, key.toLatin1(), Qt::AltModifier);
            EXPECT_EQ(form.focusWidget(), label->buddy());
        }
    }
    // Eleven labels, four buttons and seven check boxes.
    EXPECT_EQ(keys.size(), 22);
    // Alt+S saves, as SAVE does (a button shows itself pressed a moment first).
    QTest::keyClick(&form, Qt::Key_S, Qt::AltModifier);
    // Waits rather than checking at once, because the animated press delays the click.
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.result() == QDialog::Accepted; }));
}

TEST_F(ConfigureForm, EveryFocusableControlHasANameForScreenReaders)
{
    useIni("");
    frmConfigure& form = openForm();
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // Any focusable control that screen readers would find without a name is listed, so an empty
    // list means every one has a name.
    EXPECT_EQ(focusableControlsWithoutName(&form), QStringList());
    // The name is the caption without its '&' and colon. The Browse buttons instead get names that
    // say what they browse for.
    EXPECT_EQ(accessibleNameOf(control<QLineEdit>("txtPlayer")), "MIDI Player");
    EXPECT_EQ(accessibleNameOf(control<QComboBox>("cboVoiceBar")), "Bar Voice");
    EXPECT_EQ(accessibleNameOf(control<QPushButton>("cmdBrowse")), "Browse for the MIDI player");
    EXPECT_EQ(accessibleNameOf(control<QPushButton>("cmdBrowseEditor")), "Browse for the text editor");
    EXPECT_EQ(accessibleNameOf(control<QCheckBox>("Check1")), "Make Log Files?");
}

// ----- loading and SAVE over stored values -----

// What a control shows, in one text: "ticked"/"cleared", the text of a
// text box, or "index: entry" of a list ("-1" without a selection).
QString shown(const QWidget* widget)
{
    // Collapses the three kinds of control into one string, so a single table of cases covers
    // check boxes, text boxes and lists.
    if (auto* box = qobject_cast<const QCheckBox*>(widget))
        return box->isChecked() ? QStringLiteral("ticked") : QStringLiteral("cleared");
    if (auto* text = qobject_cast<const QLineEdit*>(widget))
        return text->text();
    if (auto* list = qobject_cast<const QComboBox*>(widget)) {
        // No selection is shown as "-1", which is how stored values with no matching entry appear.
        if (list->currentIndex() < 0)
            return QStringLiteral("-1");
        return QStringLiteral("%1: %2").arg(list->currentIndex()).arg(list->currentText());
    }
    return QStringLiteral("?");
}

// One parameter case: the control, the INI keyword, the raw text in the file, what the control
// shows after loading, and the text SAVE writes back.
struct StoredCase {
    const char* control;
    const char* keyword;
    const char* stored;
    const char* shown;
    const char* saved;
};

// Lets GoogleTest print a case as keyword="stored" in failure messages instead of raw bytes.
void PrintTo(const StoredCase& c, std::ostream* out)
{
    *out << c.keyword << "=\"" << c.stored << "\"";
}

// Adds the parameter to the shared fixture, so each case gets its own folder and form.
class StoredValue : public ConfigureForm, public ::testing::WithParamInterface<StoredCase> { };

// Check boxes read "yes", " OuI ", "-1" and "True" as ticked, and "2" or empty as cleared, then
// save "True" or "False". Voices outside 35 to 81, or empty, show no selection and are saved back
// unchanged. Intro "Rock" selects index 3, the later duplicate. "Fill" (not an intro) and "rock"
// (wrong case) fall back to {none}.
TEST_P(StoredValue, LoadsAndSavesInItsValueForm)
{
    const StoredCase& c = GetParam();
    // Builds a one-key file with CRLF line ends, for example "[midi]\r\nvoicebar= 38\r\n". That
    // value shows "3: 38   Acoustic Snare" and is saved as "38", without the space.
    useIni(QByteArray("[") + sectionOf(c.keyword).toLatin1() + "]\r\n" + c.keyword + "=" + c.stored + "\r\n");
    frmConfigure& form = openForm();
    EXPECT_EQ(shown(control<QWidget>(c.control)), c.shown);

    clickSave();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    // Compared as optional text, so an empty saved value means the key exists with no value, not
    // that it is missing.
    EXPECT_EQ(stored(c.keyword), QString(c.saved));
    // SAVE must update the in-memory item as well as the file.
    EXPECT_EQ(state.gcolIniItems.item(c.keyword)->Value, c.saved);
}

// The pattern list of the fixture offers as intro: Rock, Shuffle, Rock;
// as transition: Fill, Shuffle, Rock.
INSTANTIATE_TEST_SUITE_P(
    Forms, StoredValue,
    ::testing::Values(StoredCase{"chkWaitAtEnd", "waitatend", "yes", "ticked", "True"},
                      StoredCase{"Check1", "makelogfiles", " OuI ", "ticked", "True"},
                      StoredCase{"Check2", "displaypattern", "-1", "ticked", "True"},
                      StoredCase{"chkRelease", "releasepattern", "2", "cleared", "False"},
                      StoredCase{"chkPlayBeat", "beatindicator", "", "cleared", "False"},
                      StoredCase{"chkPlayBarIndicator", "barindicator", "True", "ticked", "True"},
                      StoredCase{"cboVoiceBar", "voicebar", "38", "3: 38   Acoustic Snare", "38"},
                      StoredCase{"cboVoiceBar", "voicebar", " 38", "3: 38   Acoustic Snare", "38"},
                      StoredCase{"cboVoiceMain", "voicemain", "35", "0: 35   Acoustic Bass Drum", "35"},
                      StoredCase{"cboVoiceBeat", "voicebeat", "81", "46: 81   Open Triangle", "81"},
                      StoredCase{"cboVoiceMain", "voicemain", "0", "-1", "0"},
                      StoredCase{"cboVoiceMain", "voicemain", "34", "-1", "34"},
                      StoredCase{"cboVoiceBeat", "voicebeat", "90", "-1", "90"},
                      StoredCase{"cboVoiceBar", "voicebar", "", "-1", ""},
                      StoredCase{"txtTimeSig", "timesig", "12/16", "12/16", "12/16"},
                      StoredCase{"txtPlayer", "midiplayer", "timidity -Os", "timidity -Os", "timidity -Os"},
                      StoredCase{"cboIntro", "intro", "Shuffle", "2: Shuffle", "Shuffle"},
                      StoredCase{"cboIntro", "intro", "Rock", "3: Rock", "Rock"},
                      StoredCase{"cboIntro", "intro", "Fill", "0: {none}", "{none}"},
                      StoredCase{"cboIntro", "intro", "rock", "0: {none}", "{none}"},
                      StoredCase{"cboIntro", "intro", "{none}", "0: {none}", "{none}"},
                      StoredCase{"cboTrans", "transition", "Fill", "1: Fill", "Fill"},
                      StoredCase{"cboTrans", "transition", "Gone", "0: {none}", "{none}"}));

// Each list starts with {none}, then holds the patterns whose flag is set, in the order of
// state.gsPatterns, duplicates included.
TEST_F(ConfigureForm, PatternListsOfferFlaggedNamesInListOrder)
{
    useIni("");
    openForm();
    const auto entries = [this](const char* name) {
        QStringList texts;
        auto* list = control<QComboBox>(name);
        for (int i = 0; i < list->count(); ++i)
            texts << list->itemText(i);
        return texts;
    };
    // Fill is left out here because its intro flag is "no"; Rock appears twice.
    EXPECT_EQ(entries("cboIntro"), QStringList({"{none}", "Rock", "Shuffle", "Rock"}));
    EXPECT_EQ(entries("cboTrans"), QStringList({"{none}", "Fill", "Shuffle", "Rock"}));
}

TEST_F(ConfigureForm, EmptyPatternListOffersOnlyNone)
{
    // Cleared before useIni and openForm, so the form is built with no patterns at all.
    state.gsPatterns.clear();
    useIni("[midi]\r\nintro=Rock\r\ntransition={none}\r\n");
    openForm();
    for (const char* name : {"cboIntro", "cboTrans"}) {
        auto* list = control<QComboBox>(name);
        EXPECT_EQ(list->count(), 1) << name;
        // A stored "Rock" that no longer exists, and the stored "{none}", both end on the one
        // {none} entry.
        EXPECT_EQ(shown(list), "0: {none}") << name;
    }
}

TEST_F(ConfigureForm, SaveWritesAllEighteenKeysIntoTheirSections)
{
    // A comment, a key the form does not edit and an unknown key, all of which must survive SAVE.
    const QByteArray before = "; kept\r\n[program]\r\nlastfolder=/home/me/drums\r\nunknown=1\r\n";
    useIni(before);
    frmConfigure& form = openForm();
    clickSave();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    // Accepting also closes the form.
    EXPECT_FALSE(form.isVisible());

    const QByteArray after = readBytes(iniPath());
    // The old text stays at the start of the file, in order. The keys the form adds come after it.
    EXPECT_TRUE(after.startsWith(before)) << after.constData();
    // The values written when nothing was stored: "False" for check boxes, empty for text boxes
    // and voices, {none} for the pattern lists.
    const QMap<QString, QString> expected = {
        {"midiplayer", ""},         {"waitatend", "False"},
        {"makelogfiles", "False"},  {"displaypattern", "False"},
        {"texteditor", ""},         {"releasepattern", "False"},
        {"flamrelease", "False"},   {"barindicator", "False"},
        {"beatindicator", "False"}, {"timesig", ""},
        {"repeatpattern", ""},      {"starttempo", ""},
        {"deltatempo", ""},         {"intro", "{none}"},
        {"transition", "{none}"},   {"voicemain", ""},
        {"voicebar", ""},           {"voicebeat", ""},
    };
    for (const auto& [section, key] : kFormKeys)
        EXPECT_EQ(iniLookup(after, section, key), expected.value(key)) << key.toStdString();
    EXPECT_EQ(iniLookup(after, "program", "lastfolder"), QString("/home/me/drums"));
}

TEST_F(ConfigureForm, SaveTakesTheEditsIntoItemsAndFile)
{
    useIni("[program]\r\nmidiplayer=old\r\n[midi]\r\nvoicemain=38\r\nflamrelease=True\r\n");
    openForm();
    auto* player = control<QLineEdit>("txtPlayer");
    player->selectAll();
    // selectAll first, so the typed text replaces "old" instead of being inserted into it.
    QTest::keyClicks(player, "aplaymidi -p 14:0");
    // Index 7 is note 35 + 7 = 42, which is what the file must hold afterwards.
    control<QComboBox>("cboVoiceMain")->setCurrentIndex(7);
    // Stored True, so one click clears it and it is saved as "False".
    QTest::mouseClick(control<QCheckBox>("chkFlamRelease"), Qt::LeftButton);
    // Index 2 of {none}, Fill, Shuffle, Rock is Shuffle.
    control<QComboBox>("cboTrans")->setCurrentIndex(2);
    clickSave();

    EXPECT_EQ(state.gcolIniItems.item("midiplayer")->Value, "aplaymidi -p 14:0");
    EXPECT_EQ(stored("midiplayer"), QString("aplaymidi -p 14:0"));
    EXPECT_EQ(stored("voicemain"), QString("42"));
    EXPECT_EQ(stored("flamrelease"), QString("False"));
    EXPECT_EQ(stored("transition"), QString("Shuffle"));
}

// ----- the ways out without saving -----

class LeaveWithoutSaving : public ConfigureForm, public ::testing::WithParamInterface<const char*> { };

// The edits are made on a visible form, then thrown away by one of three ways out. File and items
// must both stay as loaded.
TEST_P(LeaveWithoutSaving, WritesNothingAndKeepsTheItems)
{
    const QByteArray before = "[program]\r\nwaitatend=yes\r\n[midi]\r\nvoicebar=90\r\n";
    useIni(before);
    frmConfigure& form = openForm();
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    control<QLineEdit>("txtEditor")->setText("vi");
    // Index 0 would be note 35. The stored 90 has no entry, and it must still be in the items
    // afterwards.
    control<QComboBox>("cboVoiceBar")->setCurrentIndex(0);

    const QString way = GetParam();
    if (way == "CANCEL")
        QTest::mouseClick(control<QPushButton>("cmdCancel"), Qt::LeftButton);
    else if (way == "Escape")
        QTest::keyClick(control<QComboBox>("cboVoiceMain"), Qt::Key_Escape);
    else
        form.close();

    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(readBytes(iniPath()), before);
    EXPECT_EQ(state.gcolIniItems.item("texteditor")->Value, "");
    // Although 90 matches no entry in the voice list, the item keeps it.
    EXPECT_EQ(state.gcolIniItems.item("voicebar")->Value, "90");
}

// "CloseBox" takes the last branch, form.close(), the same as the window's close button.
INSTANTIATE_TEST_SUITE_P(Ways, LeaveWithoutSaving, ::testing::Values("CANCEL", "Escape", "CloseBox"));

TEST_F(ConfigureForm, EnterSaves)
{
    useIni("[midi]\r\nvoicemain=40\r\n");
    frmConfigure& form = openForm();
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // Return in a list triggers the default SAVE button. Untouched values are written: voicemain
    // stays 40 and the absent waitatend becomes "False".
    QTest::keyClick(control<QComboBox>("cboVoiceMain"), Qt::Key_Return);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(stored("waitatend"), QString("False"));
    EXPECT_EQ(stored("voicemain"), QString("40"));
}

// ----- character limits -----

TEST_F(ConfigureForm, CharacterLimitsBindTypingOnly)
{
    useIni("[midi]\r\ntimesig=12/16\r\nstarttempo=120\r\n");
    openForm();

    // A longer stored text shows whole; it can be shortened, never lengthened.
    auto* timeSig = control<QLineEdit>("txtTimeSig");
    // Moves the cursor to the end without selecting, so the typed "9" would be appended.
    timeSig->end(false);
    QTest::keyClicks(timeSig, "9");
    EXPECT_EQ(timeSig->text(), "12/16");
    QTest::keyClick(timeSig, Qt::Key_Backspace);
    QTest::keyClicks(timeSig, "9");
    // "12/16" could not grow, but once shortened to "12/1" it may not grow back: the time
    // signature takes at most four typed characters.
    EXPECT_EQ(timeSig->text(), "12/1");
    QTest::keyClick(timeSig, Qt::Key_Backspace);
    QTest::keyClick(timeSig, Qt::Key_Backspace);
    QTest::keyClicks(timeSig, "/4xyz");
    // After two backspaces leave "12", only "/4" fits; "xyz" is dropped.
    EXPECT_EQ(timeSig->text(), "12/4");

    // Typing in the middle of a full box changes nothing.
    auto* tempo = control<QLineEdit>("txtStartTemp");
    tempo->setCursorPosition(1);
    QTest::keyClicks(tempo, "5");
    EXPECT_EQ(tempo->text(), "120");
    // A rejected key also leaves the cursor where it was.
    EXPECT_EQ(tempo->cursorPosition(), 1);
    // Replacing a selection keeps the limit.
    tempo->selectAll();
    QTest::keyClicks(tempo, "90");
    EXPECT_EQ(tempo->text(), "90");

    // Pasted text keeps what fits.
    auto* repeats = control<QLineEdit>("txtRepeats");
    repeats->insert("345");
    // Repeats takes one character, so only the first of the pasted three remains.
    EXPECT_EQ(repeats->text(), "3");
    auto* delta = control<QLineEdit>("txtDeltaTempo");
    delta->insert("-5");
    delta->setCursorPosition(0);
    delta->insert("+10");
    // "-5" fills two of three places, so only "+" of "+10" fits at the front.
    EXPECT_EQ(delta->text(), "+-5");

    // The command boxes have no limit.
    auto* editor = control<QLineEdit>("txtEditor");
    QTest::keyClicks(editor, "gedit --new-window --standalone");
    EXPECT_EQ(editor->text(), "gedit --new-window --standalone");
}

// ----- Browse -----

struct BrowseCase {
    // One Browse case: the button, the text box it fills, the dialog title expected, the queued
    // answer ("" for a cancelled dialog) and the expected text afterwards ("" means unchanged).
    const char* button;
    const char* target;
    const char* title;
    const char* answer;
    const char* textAfter;
};

// Prints a case as button and answer in failure messages.
void PrintTo(const BrowseCase& c, std::ostream* out)
{
    *out << c.button << " -> \"" << c.answer << "\"";
}

class Browse : public ConfigureForm, public ::testing::WithParamInterface<BrowseCase> { };

TEST_P(Browse, AsksForAProgramAndTakesTheChoice)
{
    const BrowseCase& c = GetParam();
    useIni("[program]\r\nmidiplayer=timidity -Os\r\ntexteditor=/usr/bin/mousepad\r\n");
    openForm();
    auto* target = control<QLineEdit>(c.target);
    const QString before = target->text();
    // Queued before the click, so the scripted dialog returns it instead of waiting for input.
    desktop.fileAnswers.push_back(c.answer);

    QTest::mouseClick(control<QPushButton>(c.button), Qt::LeftButton);
    ASSERT_EQ(desktop.fileDialogs.size(), 1u);
    EXPECT_EQ(desktop.fileDialogs[0].title, c.title);
    // The filter is given in pipe-separated description|pattern pairs.
    EXPECT_EQ(desktop.fileDialogs[0].filter, "Program Files (*.exe)|*.exe|All Files (*.*)|*.*");
    // The start folder is the box's whole current text, for example "timidity -Os", not a folder
    // taken from it.
    EXPECT_EQ(desktop.fileDialogs[0].initialFolder, before);
    // An empty answer leaves the text alone. A path containing a space is put in double quotes.
    EXPECT_EQ(target->text(), *c.textAfter ? QString(c.textAfter) : before);
    // Nothing is written before SAVE.
    EXPECT_EQ(stored("midiplayer"), QString("timidity -Os"));
}

// The last case quotes "/opt/My Editor/edit" because of its space.
INSTANTIATE_TEST_SUITE_P(Buttons, Browse,
                         ::testing::Values(BrowseCase{"cmdBrowse", "txtPlayer", "Select the MIDI Player", "", ""},
                                           BrowseCase{"cmdBrowse", "txtPlayer", "Select the MIDI Player",
                                                      "/usr/bin/aplaymidi", "/usr/bin/aplaymidi"},
                                           BrowseCase{"cmdBrowseEditor", "txtEditor", "Select a Text Editor", "", ""},
                                           BrowseCase{"cmdBrowseEditor", "txtEditor", "Select a Text Editor",
                                                      "/opt/My Editor/edit", "\"/opt/My Editor/edit\""}));

} // namespace

// ----- values from the file as it is now, checked by the compiler's rule -----

TEST_F(ConfigureForm, OpensWithTheFileAsItIsNowAndSaysTheFileTempoWins)
{
    // Loads the items with 100, then changes only the file, so items and file disagree when the
    // form opens.
    useIni("[midi]\r\nstarttempo=100\r\ntimesig=4/4\r\n");
    // Set by hand while the runner runs.
    writeBytes(iniPath(), "[midi]\r\nstarttempo=77\r\ntimesig=4/4\r\n");
    frmConfigure& form = openForm();
    // The form takes the file's value at opening, not the loaded item's.
    EXPECT_EQ(control<QLineEdit>("txtStartTemp")->text(), "77");
    clickSave();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(stored("starttempo"), QString("77"));
    // SAVE brings the items into line with the file's 77.
    EXPECT_EQ(state.gcolIniItems.item("starttempo")->Value, "77");

    auto* note = control<QLabel>("lblTempoNote");
    // The note and the tempo box's description both name SET TEMPO, so screen readers get the rule
    // as well.
    EXPECT_TRUE(note->text().contains("SET TEMPO")) << note->text().toStdString();
    EXPECT_FALSE(note->isHidden());
    EXPECT_TRUE(control<QLineEdit>("txtStartTemp")->accessibleDescription().contains("SET TEMPO"));
}

TEST_F(ConfigureForm, SaveRefusesWhatTheCompilerRefusesNamingTheFieldAndItsRule)
{
    // Each refused entry pairs typed text with the field name and rule expected in the warning.
    const struct {
        const char* control;
        const char* keyword;
        QString typed;
        QString field;
        QString rule;
    } refused[] = {
        {"txtStartTemp", "starttempo", "abc", "Start Tempo", "a whole number from 4 to 999"},
        {"txtStartTemp", "starttempo", "3", "Start Tempo", "a whole number from 4 to 999"},
        {"txtRepeats", "repeatpattern", "0", "Repeats", "a whole number from 1 to 99"},
        {"txtDeltaTempo", "deltatempo", "1.5", "Tempo Change", "a whole number from -999 to 999"},
        {"txtTimeSig", "timesig", "5/3", "Time Signature",
         "a time signature such as 4/4 (beats 1 to 32, a note value of 1, 2, 4, 8, 16 or 32), or nothing"},
        {"txtTimeSig", "timesig", "4", "Time Signature",
         "a time signature such as 4/4 (beats 1 to 32, a note value of 1, 2, 4, 8, 16 or 32), or nothing"},
    };
    const QByteArray before = "[midi]\r\nstarttempo=120\r\nrepeatpattern=2\r\ndeltatempo=0\r\ntimesig=3/4\r\n";
    // Each pass rewrites the file, clears the recorded boxes and opens a new form, so passes do
    // not affect one another.
    for (const auto& c : refused) {
        SCOPED_TRACE(c.typed.toStdString());
        useIni(before);
        desktop.boxes.clear();
        frmConfigure& form = openForm();
        auto* text = control<QLineEdit>(c.control);
        text->setText(c.typed);
        // A second, valid edit shows that one refused field stops the whole save, not just its own
        // key.
        control<QLineEdit>("txtPlayer")->setText("changed");
        clickSave();
        ASSERT_EQ(desktop.boxes.size(), 1u);
        EXPECT_EQ(desktop.boxes[0].text,
                  c.field + ": \"" + c.typed + "\" is not a value the compiler takes. It takes " + c.rule + ".");
        EXPECT_EQ(desktop.boxes[0].icon, BoxIcon::Warning);
        EXPECT_NE(form.result(), QDialog::Accepted);
        // Focus returns to the refused box, which still holds the typed text.
        EXPECT_EQ(form.focusWidget(), text);
        EXPECT_EQ(text->text(), c.typed);
        EXPECT_EQ(readBytes(iniPath()), before) << "nothing written";
        // The file had no midiplayer, so the item stays empty. The "changed" edit did not reach
        // the items.
        EXPECT_EQ(state.gcolIniItems.item("midiplayer")->Value, "");
    }

    // The edges the compiler takes, and empty (its built-in value), are saved.
    const struct {
        const char* control;
        const char* keyword;
        QString typed;
    } taken[] = {
        {"txtStartTemp", "starttempo", "4"},    {"txtStartTemp", "starttempo", "999"},
        {"txtStartTemp", "starttempo", ""},     {"txtRepeats", "repeatpattern", "9"},
        {"txtDeltaTempo", "deltatempo", "-99"}, {"txtTimeSig", "timesig", "32/8"},
        {"txtTimeSig", "timesig", ""},
    };
    for (const auto& c : taken) {
        SCOPED_TRACE(c.typed.toStdString());
        useIni(before);
        desktop.boxes.clear();
        frmConfigure& form = openForm();
        control<QLineEdit>(c.control)->setText(c.typed);
        clickSave();
        EXPECT_TRUE(desktop.boxes.empty());
        EXPECT_EQ(form.result(), QDialog::Accepted);
        // "9" is accepted in Repeats, which takes one character.
        EXPECT_EQ(stored(c.keyword), c.typed);
    }
}

TEST_F(ConfigureForm, FailedWriteSaysWhyAndKeepsTheFormOpenWithTheUsersValues)
{
    useIni("[program]\r\nmidiplayer=old\r\n");
    // A folder where the file was: every write fails, also for root.
    ASSERT_TRUE(QFile::remove(iniPath()));
    // A folder at the file's path makes both reading and writing fail.
    ASSERT_TRUE(QDir().mkdir(iniPath()));
    frmConfigure& form = openForm();
    // With the file unreadable, the form shows the items loaded before the file was removed.
    EXPECT_EQ(control<QLineEdit>("txtPlayer")->text(), "old") << "an unreadable file keeps the values held";
    control<QLineEdit>("txtPlayer")->setText("new player");
    clickSave();
    ASSERT_EQ(desktop.boxes.size(), 1u);
    // The message includes the system's own reason and says the edits are kept.
    EXPECT_EQ(desktop.boxes[0].text, "The settings could not be saved in " + iniPath()
                                         + ": Is a directory\n\nYour changes are still in the form.");
    EXPECT_NE(form.result(), QDialog::Accepted);
    EXPECT_EQ(control<QLineEdit>("txtPlayer")->text(), "new player");
    // A failed write leaves the items as they were, so items and file stay in step.
    EXPECT_EQ(state.gcolIniItems.item("midiplayer")->Value, "old");
}
