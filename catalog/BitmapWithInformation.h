#pragma once
// CBitmapWithInformation: one item of a flyout's palette: a supplier of its
// picture with a caption, rendered to a bitmap of at most a given size on
// first use and kept from then on.

#include "framework/Handles.h"
#include "framework/String.h"

#include <functional>
#include <memory>

class XImage;

class CBitmapWithInformation
{
public:
    using ImageSupplier = std::function<std::unique_ptr<XImage>()>;
    using ImageRelease = std::function<void(std::unique_ptr<XImage>)>;

    CBitmapWithInformation(ImageSupplier getImage, ImageRelease releaseImage,
                           const CString& caption, const CString& text1, const CString& text2,
                           int inset);
    virtual ~CBitmapWithInformation();
    CBitmapWithInformation(const CBitmapWithInformation&) = delete;
    CBitmapWithInformation& operator=(const CBitmapWithInformation&) = delete;

    // The item's bitmap, rendered on the first call: the picture, cut to its
    // centred part where it is larger than a maximum above 0, with the
    // caption drawn at its bottom. It stays the item's; null for an empty
    // picture.
    [[nodiscard]] HBITMAP GetBitmap(int maxWidth, int maxHeight);

    [[nodiscard]] int GetWidth() const noexcept { return m_width; }
    [[nodiscard]] int GetHeight() const noexcept { return m_height; }
    [[nodiscard]] const CString& GetCaption() const noexcept { return m_caption; }
    [[nodiscard]] const CString& GetText1() const noexcept { return m_text1; }
    [[nodiscard]] const CString& GetText2() const noexcept { return m_text2; }
    [[nodiscard]] int GetInset() const noexcept { return m_inset; }
    [[nodiscard]] bool IsRendered() const noexcept { return m_rendered; }

private:
    void DrawCaption(HBITMAP bitmap) const;

    ImageSupplier m_getImage;
    ImageRelease m_releaseImage;
    kst::UniqueGdiObject<HBITMAP> m_bitmap;
    int m_width = 0;
    int m_height = 0;
    CString m_caption;
    CString m_text1;
    CString m_text2;
    int m_inset = 0;
    bool m_rendered = false;
};
