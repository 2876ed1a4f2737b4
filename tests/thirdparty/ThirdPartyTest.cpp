// The cross-built GLEW and Xerces-C++ linked statically and exercised under
// the platform: a broken recipe (wrong transcoder, missing message loader,
// GLEW not loading entry points) shows here first.
#include "framework/Handles.h"

#include <windows.h>

#include <GL/glew.h>
#include <GL/wglew.h>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/ErrorHandler.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>

namespace
{

namespace xml = xercesc;

class XercesTest : public testing::Test
{
protected:
    void SetUp() override { xml::XMLPlatformUtils::Initialize(); }
    void TearDown() override { xml::XMLPlatformUtils::Terminate(); }
};

// Keeps the first fatal error instead of throwing it, so that a test can look
// at the text the message loader produced.
class RecordingErrorHandler : public xml::ErrorHandler
{
public:
    void warning(const xml::SAXParseException&) override {}
    void error(const xml::SAXParseException& e) override { Record(e); }
    void fatalError(const xml::SAXParseException& e) override { Record(e); }
    void resetErrors() override { m_count = 0; }

    int m_count = 0;
    std::wstring m_message;
    XMLFileLoc m_line = 0;

private:
    void Record(const xml::SAXParseException& e)
    {
        if (m_count++ == 0)
        {
            m_message = e.getMessage();
            m_line = e.getLineNumber();
        }
    }
};

void Parse(xml::XercesDOMParser& parser, std::string_view text)
{
    xml::MemBufInputSource source(reinterpret_cast<const XMLByte*>(text.data()), text.size(),
                                  "memory");
    parser.parse(source);
}

struct EncodedDocument
{
    const char* encoding;
    std::string_view bytes;
};

// The same attribute value in the encodings a catalog may declare; the
// single-byte ones go through the Windows transcoder.
const EncodedDocument kEncodedDocuments[] = {
    {"UTF-8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
              "<catalog version=\"3\" name=\"Gr\xC3\xB6\xC3\x9F"
              "e\"><item/></catalog>"},
    {"ISO-8859-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"
                   "<catalog version=\"3\" name=\"Gr\xF6\xDF"
                   "e\"><item/></catalog>"},
    {"windows-1252", "<?xml version=\"1.0\" encoding=\"windows-1252\"?>"
                     "<catalog version=\"3\" name=\"Gr\xF6\xDF"
                     "e\"><item/></catalog>"},
};

TEST_F(XercesTest, ParsesDocumentFromMemoryInEachEncoding)
{
    for (const EncodedDocument& doc : kEncodedDocuments)
    {
        SCOPED_TRACE(doc.encoding);
        xml::XercesDOMParser parser;
        RecordingErrorHandler errors;
        parser.setErrorHandler(&errors);
        Parse(parser, doc.bytes);

        ASSERT_EQ(parser.getErrorCount(), 0u)
            << std::string(errors.m_message.begin(), errors.m_message.end());
        xml::DOMDocument* document = parser.getDocument();
        ASSERT_NE(document, nullptr);
        xml::DOMElement* root = document->getDocumentElement();
        ASSERT_NE(root, nullptr);
        EXPECT_STREQ(root->getTagName(), L"catalog");
        EXPECT_STREQ(root->getAttribute(L"version"), L"3");
        EXPECT_STREQ(root->getAttribute(L"name"), L"Gr\u00F6\u00DFe");
        EXPECT_EQ(root->getElementsByTagName(L"item")->getLength(), 1u);
    }
}

TEST_F(XercesTest, ReportsMalformedDocumentWithMessage)
{
    xml::XercesDOMParser parser;
    RecordingErrorHandler errors;
    parser.setErrorHandler(&errors);
    Parse(parser, "<catalog>\n<item>\n</catalog>");

    EXPECT_GT(parser.getErrorCount(), 0u);
    ASSERT_GT(errors.m_count, 0);
    EXPECT_EQ(errors.m_line, 3u);
    // The message names the unclosed element: the message loader filled in
    // its parameters rather than leaving an empty text.
    EXPECT_NE(errors.m_message.find(L"item"), std::wstring::npos);
}

// A hidden window with a current OpenGL context, torn down in reverse order.
class GlWindow
{
public:
    GlWindow() = default;
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;
    ~GlWindow()
    {
        m_context.reset();
        m_dc.reset();
        m_window.reset();
        if (m_registered)
            UnregisterClassW(kClassName, GetModuleHandleW(nullptr));
    }

    void Open()
    {
        WNDCLASSW wc{};
        wc.style = CS_OWNDC; // the context keeps the window's DC for its lifetime
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = kClassName;
        ASSERT_NE(RegisterClassW(&wc), 0) << GetLastError();
        m_registered = true;

        m_window.reset(CreateWindowExW(0, kClassName, L"", WS_OVERLAPPEDWINDOW, 0, 0, 64, 64,
                                       nullptr, nullptr, wc.hInstance, nullptr));
        ASSERT_TRUE(m_window) << GetLastError();
        m_dc = kst::UniqueWindowDC(m_window.get());
        const HDC dc = m_dc.get();
        ASSERT_NE(dc, nullptr);

        PIXELFORMATDESCRIPTOR pfd{};
        pfd.nSize = sizeof pfd;
        pfd.nVersion = 1;
        pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
        pfd.iPixelType = PFD_TYPE_RGBA;
        pfd.cColorBits = 24;
        pfd.cDepthBits = 24;
        pfd.iLayerType = PFD_MAIN_PLANE;
        const int format = ChoosePixelFormat(dc, &pfd);
        ASSERT_NE(format, 0) << GetLastError();
        ASSERT_TRUE(SetPixelFormat(dc, format, &pfd)) << GetLastError();

        m_context.reset(wglCreateContext(dc));
        ASSERT_NE(m_context.get(), nullptr) << GetLastError();
        ASSERT_TRUE(wglMakeCurrent(dc, m_context.get())) << GetLastError();
    }

private:
    static constexpr const wchar_t* kClassName = L"KstThirdPartyGlWindow";
    bool m_registered = false;
    kst::UniqueWindow m_window;
    kst::UniqueWindowDC m_dc;
    kst::UniqueGLContext m_context;
};

TEST(GlewTest, LoadsEntryPointsOnWglContext)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no X display (DISPLAY unset): OpenGL needs one; scripts/test starts Xvfb";

    GlWindow window;
    ASSERT_NO_FATAL_FAILURE(window.Open());

    const GLenum status = glewInit();
    ASSERT_EQ(status, static_cast<GLenum>(GLEW_OK))
        << reinterpret_cast<const char*>(glewGetErrorString(status));
    const GLubyte* version = glGetString(GL_VERSION);
    ASSERT_NE(version, nullptr);
    // opengl32 itself exports only OpenGL 1.1: anything newer and the WGL
    // extensions come from GLEW's loader.
    EXPECT_TRUE(GLEW_VERSION_1_5) << reinterpret_cast<const char*>(version);
    EXPECT_NE(glGenBuffers, nullptr);
    EXPECT_NE(wglChoosePixelFormatARB, nullptr);
}

} // namespace
