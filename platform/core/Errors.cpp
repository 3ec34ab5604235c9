#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>

#include <msxml6.h>
#include <wincodec.h>
#include <xpsobjectmodel.h>

#include "Layer.h"

namespace
{

thread_local DWORD t_lastError = ERROR_SUCCESS;

// The system's message texts for the codes this system can meet, as the platform words them.
const std::map<HRESULT, const char*>& MessageTable()
{
    static const std::map<HRESULT, const char*> table = {
        {S_OK, "The operation completed successfully.\r\n"},
        {E_NOTIMPL, "Not implemented\r\n"},
        {E_NOINTERFACE, "No such interface supported\r\n"},
        {E_POINTER, "Invalid pointer\r\n"},
        {E_ABORT, "Operation aborted\r\n"},
        {E_FAIL, "Unspecified error\r\n"},
        {E_UNEXPECTED, "Catastrophic failure\r\n"},
        {CLASS_E_NOAGGREGATION, "Class does not support aggregation (or class object is remote)\r\n"},
        {CLASS_E_CLASSNOTAVAILABLE, "ClassFactory cannot supply requested class\r\n"},
        {RPC_E_CHANGED_MODE, "Cannot change thread mode after it is set.\r\n"},
        {STG_E_INVALIDFUNCTION, "Unable to perform requested operation.\r\n"},
        {STG_E_MEDIUMFULL, "There is insufficient disk space to complete operation.\r\n"},
        {DISP_E_TYPEMISMATCH, "Type mismatch.\r\n"},
        {DISP_E_OVERFLOW, "Out of present range.\r\n"},
        {HRESULT_FROM_WIN32(ERROR_INVALID_FUNCTION), "Incorrect function.\r\n"},
        {HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), "The system cannot find the file specified.\r\n"},
        {HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND), "The system cannot find the path specified.\r\n"},
        {E_ACCESSDENIED, "Access is denied.\r\n"},
        {E_HANDLE, "The handle is invalid.\r\n"},
        {HRESULT_FROM_WIN32(ERROR_NOT_ENOUGH_MEMORY),
         "Not enough memory resources are available to process this command.\r\n"},
        {HRESULT_FROM_WIN32(ERROR_INVALID_DATA), "The data is invalid.\r\n"},
        {E_OUTOFMEMORY, "Not enough memory resources are available to complete this operation.\r\n"},
        {HRESULT_FROM_WIN32(ERROR_WRITE_FAULT), "The system cannot write to the specified device.\r\n"},
        {HRESULT_FROM_WIN32(ERROR_READ_FAULT), "The system cannot read from the specified device.\r\n"},
        {HRESULT_FROM_WIN32(ERROR_HANDLE_EOF), "Reached the end of the file.\r\n"},
        {HRESULT_FROM_WIN32(ERROR_NOT_SUPPORTED), "The request is not supported.\r\n"},
        {HRESULT_FROM_WIN32(ERROR_PRINT_CANCELLED), "Your file waiting to be printed was deleted.\r\n"},
        {HRESULT_FROM_WIN32(ERROR_FILE_EXISTS), "The file exists.\r\n"},
        {E_INVALIDARG, "The parameter is incorrect.\r\n"},
        {HRESULT_FROM_WIN32(ERROR_BROKEN_PIPE), "The pipe has been ended.\r\n"},
        {HRESULT_FROM_WIN32(ERROR_DISK_FULL), "There is not enough space on the disk.\r\n"},
        {HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER), "The data area passed to a system call is too small.\r\n"},
        {HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND), "The specified module could not be found.\r\n"},
        {HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND), "The specified procedure could not be found.\r\n"},
        {HRESULT_FROM_WIN32(ERROR_ALREADY_EXISTS), "Cannot create a file when that file already exists.\r\n"},
        {HRESULT_FROM_WIN32(ERROR_FILENAME_EXCED_RANGE), "The filename or extension is too long.\r\n"},
        {HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE), "The file size exceeds the limit allowed and cannot be saved.\r\n"},
        {HRESULT_FROM_WIN32(ERROR_MORE_DATA), "More data is available.\r\n"},
        {HRESULT_FROM_WIN32(ERROR_NO_MORE_ITEMS), "No more data is available.\r\n"},
        {HRESULT_FROM_WIN32(ERROR_NO_UNICODE_TRANSLATION),
         "No mapping for the Unicode character exists in the target multi-byte code page.\r\n"},
        {HRESULT_FROM_WIN32(ERROR_NOT_FOUND), "Element not found.\r\n"},
        {HRESULT_FROM_WIN32(ERROR_CANCELLED), "The operation was canceled by the user.\r\n"},
        {HRESULT_FROM_WIN32(ERROR_UNKNOWN_PRINTER_DRIVER), "The printer driver is unknown.\r\n"},
        {HRESULT_FROM_WIN32(ERROR_INVALID_PRINTER_NAME), "The printer name is invalid.\r\n"},
        {XML_E_PARSE_FAILED, "The XML is not well-formed, or nests too deep.\r\n"},
        {XPS_E_INVALID_MARKUP, "The page markup is not well-formed, nests too deep, or passes 64 MiB.\r\n"},
        {XPS_E_INVALID_PAGE_SIZE, "The page has no size, or a size that no paper has.\r\n"},
        {WINCODEC_ERR_WRONGSTATE, "The codec is in the wrong state.\r\n"},
        {WINCODEC_ERR_VALUEOUTOFRANGE, "The value is out of range.\r\n"},
        {WINCODEC_ERR_UNKNOWNIMAGEFORMAT, "The image format is unknown.\r\n"},
        {WINCODEC_ERR_NOTINITIALIZED, "The component is not initialized.\r\n"},
        {WINCODEC_ERR_ALREADYLOCKED, "There is already an outstanding read or write lock.\r\n"},
        {WINCODEC_ERR_COMPONENTNOTFOUND, "The component cannot be found.\r\n"},
        {WINCODEC_ERR_IMAGESIZEOUTOFRANGE, "The bitmap size is outside the valid range.\r\n"},
        {WINCODEC_ERR_BADIMAGE, "The image is unrecognized.\r\n"},
        {WINCODEC_ERR_BADHEADER, "The image header is unrecognized.\r\n"},
        {WINCODEC_ERR_FRAMEMISSING, "The bitmap frame is missing.\r\n"},
        {WINCODEC_ERR_STREAMREAD, "Failed to read from the stream.\r\n"},
        {WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT, "The bitmap pixel format is unsupported.\r\n"},
        {WINCODEC_ERR_UNSUPPORTEDOPERATION, "The operation is unsupported.\r\n"},
        {WINCODEC_ERR_INSUFFICIENTBUFFER, "The buffer allocated is insufficient.\r\n"},
    };
    return table;
}

constexpr DWORD kErrorMessageNotFound = 317;

}  // namespace

namespace tesklayer::detail
{

DWORD SetLastErrorFromErrno(int error)
{
    DWORD code = ERROR_INVALID_FUNCTION;
    switch (error)
    {
        case 0:
            code = ERROR_SUCCESS;
            break;
        case ENOENT:
            code = ERROR_FILE_NOT_FOUND;
            break;
        case ENOTDIR:
            code = ERROR_PATH_NOT_FOUND;
            break;
        case EACCES:
        case EPERM:
        case EROFS:
            code = ERROR_ACCESS_DENIED;
            break;
        case EBADF:
            code = ERROR_INVALID_HANDLE;
            break;
        case ENOMEM:
            code = ERROR_NOT_ENOUGH_MEMORY;
            break;
        case EEXIST:
            code = ERROR_FILE_EXISTS;
            break;
        case EINVAL:
            code = ERROR_INVALID_PARAMETER;
            break;
        case EPIPE:
            code = ERROR_BROKEN_PIPE;
            break;
        case ENOSPC:
        case EDQUOT:
            code = ERROR_DISK_FULL;
            break;
        case ENAMETOOLONG:
            code = ERROR_FILENAME_EXCED_RANGE;
            break;
        case EIO:
            code = ERROR_WRITE_FAULT;
            break;
        default:
            break;
    }
    t_lastError = code;
    return code;
}

}  // namespace tesklayer::detail

extern "C"
{
    DWORD WINAPI GetLastError()
    {
        return t_lastError;
    }

    void WINAPI SetLastError(DWORD error)
    {
        t_lastError = error;
    }

    DWORD WINAPI FormatMessageA(DWORD flags, LPCVOID, DWORD messageId, DWORD, LPSTR buffer, DWORD size, void*)
    {
        const auto& table = MessageTable();
        auto found = table.find(static_cast<HRESULT>(messageId));
        if (found == table.end() && static_cast<HRESULT>(messageId) > 0 && messageId <= 0xFFFF)
        {
            found = table.find(HRESULT_FROM_WIN32(messageId));
        }
        if (!(flags & FORMAT_MESSAGE_FROM_SYSTEM) || found == table.end())
        {
            SetLastError(kErrorMessageNotFound);
            return 0;
        }
        const std::size_t length = std::strlen(found->second);
        if (flags & FORMAT_MESSAGE_ALLOCATE_BUFFER)
        {
            auto* text = static_cast<char*>(std::malloc(length + 1));
            if (!text)
            {
                SetLastError(ERROR_NOT_ENOUGH_MEMORY);
                return 0;
            }
            std::memcpy(text, found->second, length + 1);
            *reinterpret_cast<char**>(buffer) = text;
            return static_cast<DWORD>(length);
        }
        if (!buffer || size <= length)
        {
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return 0;
        }
        std::memcpy(buffer, found->second, length + 1);
        return static_cast<DWORD>(length);
    }

    HLOCAL WINAPI LocalFree(HLOCAL memory)
    {
        std::free(memory);
        return nullptr;
    }

}  // extern "C"
