#pragma once
// What both tools show when Play finds no sound font (or cannot load the
// one it found): the message, OK, and "Choose Sound Font...", which lets the
// user pick a .sf2 or .sf3 file; that file becomes the per-user sound font
// setting (setSoundFontSetting), used from then on.
#include <QString>

class Desktop;
class QWidget;

inline const QString kChooseSoundFontCaption = QStringLiteral("&Choose Sound Font...");
inline const QString kChooseSoundFontTitle = QStringLiteral("Choose Sound Font");
inline const QString kSoundFontFilter = QStringLiteral("Sound fonts|*.sf2;*.sf3|All Files|*");

// Shows `message` under `title` with the button. Returns the chosen file,
// absolute and already stored as the setting, or "" when the user chose
// none. A file that is no sound font is said, and the choice offered again.
QString offerSoundFontChoice(Desktop& desktop, QWidget* owner, const QString& message, const QString& title);
