#pragma once
// Error numbers of a failure of the database file itself, so that callers can tell a full disk,
// a file or folder that may not be written, or a disk that fails from a fault of their own.

namespace dao {

inline constexpr int errDiskFull = 3026;      // not enough space on disk
inline constexpr int errDiskIo = 3043;        // disk or network error
inline constexpr int errNoPermission = 3051;  // the file or its folder may not be written

// Whether the number is one of the above.
inline bool isFileFailure(int number) { return number == errDiskFull || number == errDiskIo || number == errNoPermission; }

}  // namespace dao
