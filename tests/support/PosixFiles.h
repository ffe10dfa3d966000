#pragma once

#include <string>
#include <vector>

// Files for the tests of the printer backend, which is plain C++ and POSIX and so
// are its tests: no Qt, no CUPS client, nothing of the program above it.

// A new private folder under $TMPDIR (or /tmp), removed with everything in it at
// the end of the test.
class PosixScratch
{
public:
    PosixScratch();
    ~PosixScratch();
    PosixScratch(const PosixScratch&) = delete;
    PosixScratch& operator=(const PosixScratch&) = delete;

    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// The whole file; "<missing>" when it cannot be read.
std::string ReadBytes(const std::string& path);
// Creates or replaces the file (a failure fails the test).
void WriteBytes(const std::string& path, const std::string& bytes);
// The names in folder (hidden ones too), sorted.
std::vector<std::string> FolderEntries(const std::string& folder);
// Creates the folder and its parents with mode (a failure fails the test).
void MakeFolders(const std::string& path, unsigned mode = 0700);
// Removes path and, for a folder, everything in it; true when nothing is left.
bool RemoveTree(const std::string& path);
bool IsLink(const std::string& path);

// A one-page PostScript program with a line of text and a 160 x 160 colour image of
// noise (deterministic), enough for JPEG settings to show in the file size.
std::string SamplePostScript(const std::string& title = "Printed title");
