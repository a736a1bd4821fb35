#pragma once
// The builder window with a scripted desktop and a compiler folder of its
// own, for tests of the commands that hang on it; and a way to act inside a
// modal dialog while the window waits for it.
#include "GridcraftGlobals.h"
#include "ScriptedDesktop.h"
#include "frmGridcraft.h"

#include <QApplication>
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
