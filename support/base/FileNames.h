#pragma once
// How the programs name files from other names: a folder and a name joined,
// and the .mid and .log files beside a .drum file. Plain C++: the compiler
// writes those files, the tools find them by the same rule.
#include <string>
#include <string_view>

// The folder and the name with one "/" between them: none is added after an
// empty folder or one that already ends in "/".
std::string joinPath(std::string_view folder, std::string_view name);

// The file beside a .drum file with `extension` in place of ".drum" (any
// case): "/a/Groove.DRUM" gives "/a/Groove.mid". A name without ".drum" at
// its end gets the extension added.
std::string siblingPath(std::string_view drumPath, std::string_view extension);
