#pragma once
// File system faults made real for a test, not through a seam that replaces the writer: a
// folder the test may not write in, a limit on how long a file may grow, and a small disk
// that is full.

#include <QString>

namespace test {

// Files are reached as an ordinary user for the scope: where the test runs as root (who writes
// whatever the rights say) the file system user becomes "nobody", and the folders above `path`
// are opened to it.
class NotRoot {
public:
    explicit NotRoot(const QString& path);
    ~NotRoot();
    NotRoot(const NotRoot&) = delete;
    NotRoot& operator=(const NotRoot&) = delete;

private:
    int previousFsUid_ = -1;
};

// The folder's rights become r-x for everyone until the end of the scope, for an ordinary user.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString& folder);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

private:
    QString folder_;
    NotRoot user_;
};

// No file may grow past `bytes` while the scope lasts: a write beyond fails as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(long long bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    long long previousSoft_ = 0;
    void (*previousHandler_)(int) = nullptr;
};

// A small tmpfs mounted on `folder` for the scope; mounted() is false (with why()) where the
// machine does not allow mounting, and the test then skips.
class SmallDisk {
public:
    SmallDisk(const QString& folder, int kib);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool mounted() const { return mounted_; }
    QString why() const { return why_; }
    // Fills the disk with a file in it until no byte more fits, then frees `leaveBytes`.
    bool fill(long long leaveBytes);

private:
    QString folder_;
    bool mounted_ = false;
    QString why_;
};

}  // namespace test
