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
constexpr int DiskFull = 112;
constexpr int CloseNotOpen = 103;
constexpr int ReadNotOpen = 104;
constexpr int WriteNotOpen = 105;
constexpr int InvalidNumber = 106;
} // namespace FailureCode

// Maps a C runtime errno to the code recorded for it; an error without a Windows counterpart
// keeps its own number.
int failureCodeFromErrno(int error);
