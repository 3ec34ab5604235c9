// The graphics library's flat API, as far as the system uses it: start-up and shut-down, and 3x2 affine matrices.
//
// A matrix holds m11, m12, m21, m22, dx, dy in single precision and applies to row vectors:
// x' = x m11 + y m21 + dx and y' = x m12 + y m22 + dy. A new matrix is the identity. Rotation and scaling combine
// with the matrix in the order asked: prepended, the new operation applies to a point before the matrix; appended,
// after it. Every function answers Ok or the reason it failed: InvalidParameter for a null argument, a point count
// below 1 or an unknown order, OutOfMemory when a matrix cannot be made, and GdiplusNotInitialized for every
// matrix function but GdipDeleteMatrix called while the library is not started.
#pragma once

#include <cstdint>

#include "windows.h"

namespace Gdiplus
{

using REAL = float;

enum Status
{
    Ok = 0,
    GenericError = 1,
    InvalidParameter = 2,
    OutOfMemory = 3,
    ObjectBusy = 4,
    InsufficientBuffer = 5,
    NotImplemented = 6,
    Win32Error = 7,
    WrongState = 8,
    Aborted = 9,
    FileNotFound = 10,
    ValueOverflow = 11,
    AccessDenied = 12,
    UnknownImageFormat = 13,
    FontFamilyNotFound = 14,
    FontStyleNotFound = 15,
    NotTrueTypeFont = 16,
    UnsupportedGdiplusVersion = 17,
    GdiplusNotInitialized = 18,
    PropertyNotFound = 19,
    PropertyNotSupported = 20,
};
using GpStatus = Status;

enum MatrixOrder
{
    MatrixOrderPrepend = 0,
    MatrixOrderAppend = 1,
};
using GpMatrixOrder = MatrixOrder;

class PointF
{
public:
    PointF() = default;
    PointF(REAL x, REAL y) : X(x), Y(y) {}

    REAL X = 0;
    REAL Y = 0;
};
using GpPointF = PointF;

// A matrix, known to its users only by its handle.
class GpMatrix;

enum DebugEventLevel
{
    DebugEventLevelFatal = 0,
    DebugEventLevelWarning = 1,
};
using DebugEventProc = void(WINAPI*)(DebugEventLevel level, CHAR* message);
using NotificationHookProc = Status(WINAPI*)(ULONG_PTR* token);
using NotificationUnhookProc = void(WINAPI*)(ULONG_PTR token);

struct GdiplusStartupInput
{
    explicit GdiplusStartupInput(DebugEventProc debugEventCallback = nullptr, BOOL suppressBackgroundThread = FALSE,
                                 BOOL suppressExternalCodecs = FALSE)
        : DebugEventCallback(debugEventCallback),
          SuppressBackgroundThread(suppressBackgroundThread),
          SuppressExternalCodecs(suppressExternalCodecs)
    {
    }

    // Only version 1 is known; another answers UnsupportedGdiplusVersion.
    std::uint32_t GdiplusVersion = 1;
    // Not called: the library has no debug events to give.
    DebugEventProc DebugEventCallback;
    // With TRUE the output must be given and receives hooks to call instead of the background thread.
    BOOL SuppressBackgroundThread;
    BOOL SuppressExternalCodecs;
};

struct GdiplusStartupOutput
{
    NotificationHookProc NotificationHook = nullptr;
    NotificationUnhookProc NotificationUnhook = nullptr;
};

extern "C"
{
    // Starts the library, or counts one more start of it: every successful start-up gives a token that one
    // GdiplusShutdown takes back, and the library stops when the last token is back. output may be null unless
    // the background thread is suppressed.
    Status WINAPI GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, GdiplusStartupOutput* output);
    // A token that no start-up gave, or one given back already, is ignored.
    void WINAPI GdiplusShutdown(ULONG_PTR token);
}

namespace DllExports
{
extern "C"
{
    // A new identity matrix, which GdipDeleteMatrix frees.
    GpStatus WINAPI GdipCreateMatrix(GpMatrix** matrix);
    // A matrix may be deleted also after the library has stopped; null is InvalidParameter.
    GpStatus WINAPI GdipDeleteMatrix(GpMatrix* matrix);
    GpStatus WINAPI GdipSetMatrixElements(GpMatrix* matrix, REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy);
    // Six elements in the order m11, m12, m21, m22, dx, dy.
    GpStatus WINAPI GdipGetMatrixElements(const GpMatrix* matrix, REAL* matrixOut);
    // Angle in degrees; a positive angle turns the x axis towards the y axis (clockwise on a page whose y axis
    // points down).
    GpStatus WINAPI GdipRotateMatrix(GpMatrix* matrix, REAL angle, GpMatrixOrder order);
    GpStatus WINAPI GdipScaleMatrix(GpMatrix* matrix, REAL scaleX, REAL scaleY, GpMatrixOrder order);
    // Replaces each of the count points by its image.
    GpStatus WINAPI GdipTransformMatrixPoints(GpMatrix* matrix, GpPointF* points, INT count);
}
}  // namespace DllExports

// Code written against the flat API may name its functions with or without the DllExports qualifier.
using namespace DllExports;

}  // namespace Gdiplus
