#pragma once
// The builder window with a scripted desktop and a compiler folder of its
// own, for tests of the commands that hang on it; its controls found by
// their names; and a way to act inside a modal dialog while the window
// waits for it.
#include "gridcraft/core/GridcraftGlobals.h"
#include "playback/Playback.h"
#include "support/testkit/ScriptedDesktop.h"
#include "gridcraft/frmGridcraft.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

// The child of `parent` of that type and name; a missing one ends the test
// program with its name, since every later step would use it.
template <typename Control>
Control* findControl(const QObject& parent, const QString& name)
{
    auto* control = parent.findChild<Control*>(name);
    if (!control) {
        std::fprintf(stderr, "no control %s in %s\n", qPrintable(name), qPrintable(parent.objectName()));
        std::abort();
    }
    return control;
}

class CommandWindow : public ::testing::Test {
protected:
    void open(qint16 maxNotes = 32)
    {
        globals.paths.gsCompilerFolder = folder.path();
        globals.paths.gsIniFile = folder.filePath(QStringLiteral("BEATSMITH.INI"));
        globals.giMaxNotes = maxNotes;
        window.reset();
        playback = std::make_unique<Playback>(playbackOptions);
        window =
            std::make_unique<frmGridcraft>(globals, desktop, LinePlayback{*playback, [this] { return soundFont; }});
    }
    frmGridcraft& w() { return *window; }
    QString rawLine() const { return window->rawLine(); }

    // The window's controls by their names; a control array's element i is
    // named after its array and i ("VertRes_3").
    template <typename Control>
    Control* control(const QString& name) const
    {
        return findControl<Control>(*window, name);
    }
    static QString element(const char* array, int i)
    {
        return QStringLiteral("%1_%2").arg(QLatin1String(array)).arg(i);
    }
    QScrollBar* VertRes(int i) const { return control<QScrollBar>(element("VertRes", i)); }
    QScrollBar* VertVolume(int i) const { return control<QScrollBar>(element("VertVolume", i)); }
    QCheckBox* chkFlammed(int i) const { return control<QCheckBox>(element("chkFlammed", i)); }
    // `letter` is "A" to "F".
    QCheckBox* chkVoice(char letter, int i) const
    {
        return control<QCheckBox>(QStringLiteral("chkVoice%1_%2").arg(QLatin1Char(letter)).arg(i));
    }
    QLineEdit* txtRAW() const { return control<QLineEdit>(QStringLiteral("txtRAW")); }
    QLineEdit* txtFrom() const { return control<QLineEdit>(QStringLiteral("txtFrom")); }
    QLineEdit* txtTo() const { return control<QLineEdit>(QStringLiteral("txtTo")); }
    QScrollBar* HVolFrom() const { return control<QScrollBar>(QStringLiteral("HVolFrom")); }
    QScrollBar* HVolTo() const { return control<QScrollBar>(QStringLiteral("HVolTo")); }
    QPushButton* button(const char* name) const { return control<QPushButton>(QLatin1String(name)); }
    QAction* menu(const char* name) const { return control<QAction>(QLatin1String(name)); }
    // How many note columns the window shows.
    int columns() const
    {
        return int(window->findChildren<QScrollBar*>(QRegularExpression(QStringLiteral("^VertRes_\\d+$"))).size());
    }

    // A column is enabled or disabled as a whole.
    bool columnEnabled(int i) const
    {
        const QWidget* controls[] = {VertRes(i),       VertVolume(i),    chkFlammed(i),
                                     chkVoice('A', i), chkVoice('B', i), chkVoice('C', i),
                                     chkVoice('D', i), chkVoice('E', i), chkVoice('F', i)};
        int enabled = 0;
        for (const QWidget* control : controls)
            enabled += control->isEnabled() ? 1 : 0;
        EXPECT_TRUE(enabled == 0 || enabled == 9) << "column " << i << " is partly enabled";
        return enabled == 9;
    }
    // How many columns are enabled; they must be the first ones.
    int enabledColumns() const
    {
        int count = 0;
        for (int i = 0; i < columns(); ++i) {
            if (columnEnabled(i)) {
                EXPECT_EQ(i, count) << "enabled columns are not the first ones";
                ++count;
            }
        }
        return count;
    }

    // The window shown and active, the keyboard in its note columns.
    void focusColumns()
    {
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        control<QWidget>(QStringLiteral("noteCursor"))->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("noteCursor"));
    }

    // Runs `action` on the modal dialog of type Dialog once it shows; the
    // dialog is closed afterwards if the action left it open.
    template <typename Dialog>
    static void whenShown(std::function<void(Dialog&)> action)
    {
        QTimer::singleShot(0, [action] {
            auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            if (dialog)
                action(*dialog);
            else
                ADD_FAILURE() << "the expected dialog is not shown";
            // Never leave a modal loop running behind the test.
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (auto* open = qobject_cast<QDialog*>(widget); open && open->isVisible())
                    open->reject();
            }
        });
    }

    QTemporaryDir folder;
    GridcraftGlobals globals;
    ScriptedDesktop desktop;
    // Play's, made by open() with these options, and the sound font a
    // test finds (none unless it sets one).
    PlaybackOptions playbackOptions;
    std::unique_ptr<Playback> playback;
    SoundFontChoice soundFont;
    std::unique_ptr<frmGridcraft> window;
};
