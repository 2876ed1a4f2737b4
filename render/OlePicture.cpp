/*
 * Both loaders obtain an IPicture, one from a path and one from a stream, and hand it to
 * ConvertOlePicture. That function takes the pixel size and depth from the picture's bitmap,
 * creates the DIB to match and has the picture draw itself into it. The image is left alone until
 * the picture has proved to be a bitmap.
 */
#include "render/OlePicture.h"

#include "framework/Handles.h"
#include "render/PicturePath.h"

#include <olectl.h>

#include <string>

HRESULT LoadOlePicture(XImageBase& image, LPCSTR path)
{
    std::wstring widePath = WidenPicturePath(path);
    if (widePath.empty())
        return E_INVALIDARG;
    kst::ComRef<IPicture> picture;
    const HRESULT hr =
        ::OleLoadPicturePath(widePath.data(), nullptr, 0, 0, IID_IPicture, picture.put_void());
    if (FAILED(hr))
        return hr;
    if (!picture)
        return E_FAIL;
    return ConvertOlePicture(image, picture.get());
}

HRESULT LoadOlePicture(XImageBase& image, IStream* stream)
{
    if (!stream)
        return E_POINTER;
    kst::ComRef<IPicture> picture;
    const HRESULT hr = ::OleLoadPicture(stream, 0, FALSE, IID_IPicture, picture.put_void());
    if (FAILED(hr))
        return hr;
    if (!picture)
        return E_FAIL;
    return ConvertOlePicture(image, picture.get());
}

HRESULT ConvertOlePicture(XImageBase& image, IPicture* picture)
{
    // These HIMETRIC sizes only describe the source rectangle for Render; the pixel size comes
    // from the bitmap. A picture of 2540 by 1270 is read from (0, 1270) with the extent (2540,
    // -1270).
    OLE_XSIZE_HIMETRIC pictureWidth = 0;
    OLE_YSIZE_HIMETRIC pictureHeight = 0;
    OLE_HANDLE handle = 0;
    HRESULT hr = picture->get_Width(&pictureWidth);
    if (SUCCEEDED(hr))
        hr = picture->get_Height(&pictureHeight);
    if (SUCCEEDED(hr))
        hr = picture->get_Handle(&handle);
    if (FAILED(hr))
        return hr;

    // Only a bitmap picture has a size in pixels and a depth to copy.
    SHORT type = PICTYPE_UNINITIALIZED;
    if (FAILED(picture->get_Type(&type)) || type != PICTYPE_BITMAP)
        return E_FAIL;
    BITMAP bm{};
    const auto bitmap = reinterpret_cast<HBITMAP>(static_cast<UINT_PTR>(handle));
    if (::GetObjectA(bitmap, sizeof(bm), &bm) != sizeof(bm))
        return E_FAIL;
    if (!image.CreateDIB(bm.bmWidth, bm.bmHeight, bm.bmBitsPixel, BI_RGB, nullptr, 0))
        return E_FAIL;

    {
        // The inner scope ends this DC before UpdateBitmapInfo runs on the image.
        XImageDC dc(image);
        // The source rectangle runs upwards from the picture's bottom edge,
        // as HIMETRIC coordinates do.
        hr = picture->Render(dc, 0, 0, image.GetWidth(), image.GetHeight(), 0, pictureHeight,
                             pictureWidth, -pictureHeight, nullptr);
    }
    if (FAILED(hr))
        return hr;
    image.UpdateBitmapInfo(XImageBase::orientationBottomUp);
    return S_OK;
}
