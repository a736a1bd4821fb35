#pragma once
// Which sound font the built-in playback uses: the one chosen in the tools'
// per-user settings, else the system's General MIDI font.
#include <QString>
#include <QStringList>

// The per-user setting (in the settings of kSettingsOrganisation, beside the
// compiler folder) that names the chosen sound font file; empty: the system's.
inline const QString kSoundFontValue = QStringLiteral("SoundFont");

// The chosen file, "" when none is set.
QString soundFontSetting();
void setSoundFontSetting(const QString& path);

// Where a Debian system keeps its sound fonts.
QStringList systemSoundFontFolders(); // /usr/share/sounds/sf2, /usr/share/sounds/sf3

struct SoundFontChoice {
    QString path;    // the file to load; "" when none was found
    QString message; // why none was found, or why the chosen one is not used
};

// The chosen file when it is there; else, in the first folder that has
// one, "default-GM.sf2", then "FluidR3_GM.sf2", then any .sf2 or .sf3
// file of the folders (by name). Only regular files count.
SoundFontChoice findSoundFont(const QString& chosen, const QStringList& folders);

// The text when no sound font is found at all.
QString noSoundFontText(const QStringList& folders);

// "" when the file starts as every SoundFont file (.sf2, and .sf3 too) does,
// else why it cannot be one, for the user. Reads only a regular file.
QString soundFontFileProblem(const QString& path);
