#pragma once
// The builder window with a scripted desktop and a compiler folder of its
// own, for tests of the commands that hang on it; and a way to act inside a
// modal dialog while the window waits for it.
#include "GridcraftGlobals.h"
#include "ScriptedDesktop.h"
#include "frmGridcraft.h"

#include <QApplication>
#include <QCheckBox>
#include <QScrollBar>
#include <QDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

class CommandWindow : public ::testing::Test {
protected:
    void open(qint16 maxNotes = 32)
    {
        globals.paths.gsCompilerFolder = folder.path();
        globals.paths.gsIniFile = folder.filePath(QStringLiteral("BEATSMITH.INI"));
        globals.giMaxNotes = maxNotes;
        window = std::make_unique<frmGridcraft>(globals, desktop);
    }
    frmGridcraft& w() { return *window; }
    QString rawLine() const { return window->txtRAW->text(); }

    // A column is enabled or disabled as a whole.
    bool columnEnabled(int i) const
    {
        const QWidget* controls[] = {window->VertRes[i], window->VertVolume[i], window->chkFlammed[i],
                                     window->chkVoiceA[i], window->chkVoiceB[i], window->chkVoiceC[i],
                                     window->chkVoiceD[i], window->chkVoiceE[i], window->chkVoiceF[i]};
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
        for (int i = 0; i < window->VertRes.size(); ++i) {
            if (columnEnabled(i)) {
                EXPECT_EQ(i, count) << "enabled columns are not the first ones";
                ++count;
            }
        }
        return count;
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
    std::unique_ptr<frmGridcraft> window;
};
