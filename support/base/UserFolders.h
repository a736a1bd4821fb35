#pragma once
// The user's own folders by the XDG base directory rules: where the per-user
// settings file lies (exactly where QSettings looks for it) and where an
// installed system keeps the user's compiler folder.
#include <string>
#include <string_view>

// The organisation name the per-user settings file is named after.
inline constexpr std::string_view kSettingsOrganisationName = "Stickwerks Beatsmith";

struct UserFolders {
    std::string home;          // $HOME
    std::string dataHome;      // $XDG_DATA_HOME as set
    std::string configHome;    // $XDG_CONFIG_HOME as set
    std::string workingFolder; // the current folder

    static UserFolders fromEnvironment();

    // "$XDG_CONFIG_HOME/ORGANISATION.conf" (else ~/.config/...), the file
    // of QSettings' per-user native settings of that organisation; by
    // default of "Stickwerks Beatsmith", the file that names the compiler folder.
    std::string settingsFile(std::string_view organisation = kSettingsOrganisationName) const;
    // "$XDG_DATA_HOME/Beatsmith" (else ~/.local/share/Beatsmith).
    std::string compilerFolder() const;
};

// Creates the folders down to `path` that are missing, private to the user
// (0700) as the XDG rules ask. False with the system error number, and the
// folder it stopped at, when one cannot be made.
bool makeUserFolders(const std::string& path, int& errorNumber, std::string& failedFolder);
