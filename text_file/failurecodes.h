#pragma once

// Failure codes recorded by text files. Operating-system errors are recorded with the Windows
// code of the same situation, so every system shows the same messages.
namespace FailureCode
{
constexpr int None = 0;
constexpr int FileNotFound = 2;
constexpr int PathNotFound = 3;
constexpr int TooManyOpenFiles = 4;
constexpr int AccessDenied = 5;
constexpr int SharingViolation = 32;
constexpr int FileExists = 80;
constexpr int DiskFull = 112;
constexpr int DeviceError = 1117;
constexpr int CloseNotOpen = 103;
constexpr int ReadNotOpen = 104;
constexpr int WriteNotOpen = 105;
constexpr int InvalidNumber = 106;
} // namespace FailureCode

// Maps a C runtime errno to the code recorded for it; an error without a Windows counterpart
// keeps its own number. EIO is 5 on Linux, the code of "File access denied", so it takes the
// Windows code of a device I/O error instead.
int failureCodeFromErrno(int error);
