// The decoder of BMP files: one frame, 24 or 32 bits a pixel, uncompressed (or 32 bits with the standard masks),
// bottom-up or top-down. Pixels are read from the file as they are asked for, so a large page costs no second
// copy in memory.
#pragma once

#include <wincodec.h>
#include <wrl/client.h>

namespace tesklayer::imaging
{

// Opens and checks the file: its headers, and that it holds every line they promise. Failures: the file's own
// (HRESULT_FROM_WIN32 of the system error), WINCODEC_ERR_COMPONENTNOTFOUND (not a BMP), WINCODEC_ERR_BADHEADER,
// WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT (another depth or a compression), WINCODEC_ERR_BADIMAGE (truncated).
HRESULT OpenBmpDecoder(LPCWSTR path, Microsoft::WRL::ComPtr<IWICBitmapDecoder>& decoder);

}  // namespace tesklayer::imaging
