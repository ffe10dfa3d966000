/*
 * Plain POSIX and standard-library helpers for the printer backend tests. They cover a scratch
 * folder that is created private and removed with its contents when the object is destroyed,
 * byte-level file reads and writes, listing, creating and recursively removing folders, and a
 * fixed PostScript sample. Failures are reported through gtest assertions.
 */
#include "PosixFiles.h"

#include "PrivateFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <ftw.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

PosixScratch::PosixScratch()
{
    const char* base = std::getenv("TMPDIR");
    // Falls back to /tmp when TMPDIR is unset or empty. An empty path marks a failure, and the
    // destructor then skips the removal.
    m_path =
        CreatePrivateFolder(std::string(base && *base ? base : "/tmp") + "/tabloria-test-XXXXXX");
    EXPECT_FALSE(m_path.empty()) << "no scratch folder: " << std::strerror(errno);
}

PosixScratch::~PosixScratch()
{
    if (!m_path.empty())
        RemoveTree(m_path);
}

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return "<missing>";
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    out.close();
    // ASSERT_TRUE returns only from this function, so the caller goes on after a failed write
    // unless it checks for fatal failures itself.
    ASSERT_TRUE(out.good()) << path;
}

std::vector<std::string> FolderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        ::closedir(dir);
    }
    // readdir returns entries in no fixed order; sorting makes the listings comparable.
    std::sort(names.begin(), names.end());
    return names;
}

void MakeFolders(const std::string& path, unsigned mode)
{
    // The search starts at index 1 so that a leading slash does not give an empty first part. Each
    // prefix up to a slash is created in turn, then the whole path once no slash is left: for
    // /a/b, first /a and then /a/b.
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        // A folder that already exists is accepted and its mode is left unchanged, so calling this
        // twice does no harm.
        if (::mkdir(part.c_str(), static_cast<mode_t>(mode)) != 0 && errno != EEXIST) {
            ADD_FAILURE() << part << ": " << std::strerror(errno);
            return;
        }
        if (slash == std::string::npos)
            return;
    }
}

bool RemoveTree(const std::string& path)
{
    const auto remove = [](const char* name, const struct stat*, int, FTW*) {
        // A file that is already gone counts as removed.
        return std::remove(name) == 0 || errno == ENOENT ? 0 : -1;
    };
    struct stat st
    {
    };
    // A missing path counts as already removed. lstat judges a link by itself, not by its target.
    if (::lstat(path.c_str(), &st) != 0)
        return errno == ENOENT;
    // FTW_DEPTH visits a folder's contents before the folder, so std::remove finds each folder
    // empty. FTW_PHYS removes links without following them.
    return ::nftw(path.c_str(), remove, 16, FTW_DEPTH | FTW_PHYS) == 0;
}

bool IsLink(const std::string& path)
{
    struct stat st
    {
    };
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

std::string SamplePostScript(const std::string& title)
{
    constexpr int side = 160;
    std::string ps =
        "%!PS-Adobe-3.0\n%%Title: " + title +
        "\n%%Pages: 1\n%%EndComments\n%%Page: 1 1\n"
        "/Helvetica findfont 24 scalefont setfont 72 720 moveto (Tabloria sample page) show\n"
        "gsave 72 300 translate 320 320 scale\n"
        "160 160 8 [160 0 0 -160 0 160] currentfile /ASCIIHexDecode filter false 3 colorimage\n";
    std::uint32_t seed = 12345;
    char hex[8];
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // The seed is fixed, so every call gives the same noise and the same bytes, which
            // keeps file sizes comparable between runs.
            seed = seed * 1103515245u + 12345u;
            const int noise = static_cast<int>((seed >> 16) & 0x3F);
            // Each channel is a gradient across the image plus 0 to 63 of noise, wrapped to one
            // byte.
            const int r = (x * 255 / side + noise) & 0xFF;
            const int g = (y * 255 / side + noise) & 0xFF;
            const int b = (255 - x * 255 / side + noise) & 0xFF;
            std::snprintf(hex, sizeof hex, "%02x%02x%02x", r, g, b);
            ps += hex;
        }
        ps += "\n";
    }
    ps += ">\ngrestore\nshowpage\n%%EOF\n";
    return ps;
}
