/*
 * mkdtemp fills in pattern's XXXXXX in place; failure yields an empty string.
 */
#include "PrivateFolder.h"

#include <cstdlib>

std::string CreatePrivateFolder(std::string pattern)
{
    return ::mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
}
