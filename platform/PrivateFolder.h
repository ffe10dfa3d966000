#pragma once

#include <string>

// Creates a new folder that only the user can reach, named by pattern, whose last
// six characters are "XXXXXX" and are replaced to make the name new. Returns its
// path, or an empty string with errno telling why. Plain POSIX: the printer
// backend's side may use it too.
std::string CreatePrivateFolder(std::string pattern);
