#include "foundation/ComStreamOps.h"

bool ReadStreamByte(BYTE& value, IStream* stream) noexcept
{
    ULONG read = 0;
    const HRESULT hr = stream->Read(&value, 1, &read);
    // S_FALSE at the end of the stream is a success code with nothing read.
    return SUCCEEDED(hr) && read == 1;
}

bool StepStreamBack(IStream* stream, ULONG count) noexcept
{
    LARGE_INTEGER move;
    move.QuadPart = -static_cast<LONGLONG>(count);
    return SUCCEEDED(stream->Seek(move, STREAM_SEEK_CUR, nullptr));
}
