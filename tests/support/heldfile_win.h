#pragma once

#include <QString>

#include <windows.h>

// A handle another program would hold on an existing file, with its rights and its sharing, as
// an editor or a spreadsheet holds the file it has open.
class HeldFile
{
public:
    HeldFile(const QString &path, DWORD rights, DWORD sharing)
        : m_handle(CreateFileW(reinterpret_cast<const wchar_t *>(path.utf16()), rights, sharing,
                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr))
    {
    }
    ~HeldFile()
    {
        if (held())
            CloseHandle(m_handle);
    }
    HeldFile(const HeldFile &) = delete;
    HeldFile &operator=(const HeldFile &) = delete;

    bool held() const { return m_handle != INVALID_HANDLE_VALUE; }

private:
    HANDLE m_handle;
};

// The sharing kinds a holder may give, named for test rows.
constexpr DWORD sharesNothing = 0;
constexpr DWORD sharesReading = FILE_SHARE_READ;
constexpr DWORD sharesReadingAndWriting = FILE_SHARE_READ | FILE_SHARE_WRITE;
constexpr DWORD sharesEverything = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
