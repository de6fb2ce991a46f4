/*
 * Translates errno values into the shared failure codes with one switch, in which several errno
 * values can end in the same code.
 */
#include "failurecodes.h"

#include <cerrno>

int failureCodeFromErrno(int error)
{
    switch (error) {
    case 0:
        return FailureCode::None;
    case ENOENT:
        return FailureCode::FileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
        return FailureCode::PathNotFound;
    case EMFILE:
    case ENFILE:
        return FailureCode::TooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return FailureCode::AccessDenied;
    case EBUSY:
    case ETXTBSY:
    case EAGAIN:
        return FailureCode::SharingViolation;
    case ENOSPC:
#ifdef EDQUOT
    // Not every platform defines EDQUOT; where it exists, a used-up quota is reported as a full
    // disk.
    case EDQUOT:
#endif
        return FailureCode::DiskFull;
    case EIO:
        return FailureCode::DeviceError;
    case EEXIST:
        return FailureCode::FileExists;
    default:
        return error;
    }
}
