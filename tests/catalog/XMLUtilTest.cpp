// The catalog's XML door: trimming and transcoding of the library's strings,
// attributes, sources, and parsing with its fixed configuration - grammars
// validated only where declared, errors logged with their place, and
// nothing read from outside the document.
#include "catalog/XMLUtil.h"

#include "tests/catalog/CatalogTestSupport.h"
#include "tests/support/ErrorLogText.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>
#include <thread>

namespace
{

struct Parsed
{
    std::unique_ptr<DOMParser> parser;
    DOM_Document document;
    bool error = true;
};

Parsed ParseText(const CString& text)
{
    CXMLUtil& xml = CXMLUtil::GetInstance();
    Parsed parsed;
    const auto source = xml.CreateBufferSource(text);
    parsed.parser = xml.Parse(*source, parsed.error);
    if (parsed.parser)
        parsed.document = parsed.parser->getDocument();
    return parsed;
}

// All the text below the node, in document order.
std::string TextBelow(const DOM_Node& node)
{
    std::string text;
    for (DOM_Node child = node.getFirstChild(); !child.isNull(); child = child.getNextSibling())
    {
        if (child.getNodeType() == DOM_Node::TEXT_NODE)
            text += static_cast<LPCSTR>(CXMLUtil::Transcode(child.getNodeValue()));
        text += TextBelow(child);
    }
    return text;
}

TEST(XMLUtilTest, TranscodeTrimsWhiteSpaceAtBothEnds)
{
    struct Case
    {
        const XMLCh* text;
        const char* expected;
    };
    for (const Case& c : {Case{L"  name  ", "name"}, Case{L" \t\r\n ", ""}, Case{L"plain", "plain"},
                          Case{L"a ", "a"}, Case{L"", ""}, Case{L" two words ", "two words"}})
        EXPECT_STREQ(CXMLUtil::Transcode(DOMString(c.text)), c.expected) << std::string(c.expected);
}

TEST(XMLUtilTest, TranscodeUsesTheAnsiCodePageAndNeverTrimsBytesAbove127)
{
    // Wine's ANSI code page here is 1252: e-acute is 0xE9, the no-break
    // space 0xA0 (which is not trimmed); a letter outside it becomes '?'.
    EXPECT_STREQ(CXMLUtil::Transcode(DOMString(L"\u00E9t\u00E9 ")), "\xE9t\xE9");
    EXPECT_STREQ(CXMLUtil::Transcode(DOMString(L"\u00A0x\u00A0")), "\xA0x\xA0");
    EXPECT_STREQ(CXMLUtil::Transcode(DOMString(L"\u4E2D")), "?");

    char text[] = "\xA0 x \xA0";
    EXPECT_STREQ(TrimWhiteSpace(text), "\xA0 x \xA0");
    EXPECT_EQ(TrimWhiteSpace(nullptr), nullptr);
}

TEST(XMLUtilTest, AnAbsentAndAnEmptyAttributeReadAlike)
{
    const Parsed parsed = ParseText("<menu name=\" Main \" empty=\"\"/>");
    ASSERT_FALSE(parsed.error);
    const DOM_Element menu = parsed.document.getDocumentElement();
    // Attributes are not trimmed.
    EXPECT_STREQ(CXMLUtil::GetAttribute(menu, "name"), " Main ");
    EXPECT_STREQ(CXMLUtil::GetAttribute(menu, "empty"), "");
    EXPECT_STREQ(CXMLUtil::GetAttribute(menu, "missing"), "");
}

TEST(XMLUtilTest, TheDocumentOutlivesItsParser)
{
    Parsed parsed = ParseText("<menu><text>Hello</text></menu>");
    ASSERT_FALSE(parsed.error);
    parsed.parser.reset();
    const DOM_Element menu = parsed.document.getDocumentElement();
    EXPECT_STREQ(CXMLUtil::Transcode(menu.getTagName()), "menu");
    EXPECT_EQ(TextBelow(menu), "Hello");
}

TEST(XMLUtilTest, AMalformedDocumentIsLoggedWithItsPlaceAndGivesNoParser)
{
    const cattest::LogWatch log;
    const Parsed parsed = ParseText("<menu>\n  <text>open</menu>");
    EXPECT_TRUE(parsed.error);
    EXPECT_EQ(parsed.parser, nullptr);
    const std::string text = log.Text();
    EXPECT_NE(text.find("Fatal Error in file \"1\", line 2, column"), std::string::npos) << text;
    EXPECT_EQ(kst::testdoc::CountOccurrences(text, "XML File Validation Error !"), 1u) << text;
}

TEST(XMLUtilTest, OnlyADocumentThatDeclaresAGrammarIsValidated)
{
    // Without a grammar any element is fine.
    EXPECT_FALSE(ParseText("<menu><anything/></menu>").error);
    const char* grammar = "<!DOCTYPE menu [<!ELEMENT menu (text*)><!ELEMENT text (#PCDATA)>]>";
    EXPECT_FALSE(ParseText(CString(grammar) + "<menu><text>a</text></menu>").error);

    const cattest::LogWatch log;
    EXPECT_TRUE(ParseText(CString(grammar) + "<menu><anything/></menu>").error);
    EXPECT_NE(log.Text().find("Error in file"), std::string::npos) << log.Text();
}

TEST(XMLUtilTest, NothingOutsideTheDocumentIsRead)
{
    const std::filesystem::path folder = cattest::Folder("xml-outside");
    cattest::WriteFile(folder / "secret.txt", "SECRET");
    cattest::WriteFile(folder / "menu.dtd", "<!ENTITY outside \"FROM-THE-DTD\">");
    const std::string dtd = (folder / "menu.dtd").string();
    const std::string secret = (folder / "secret.txt").string();

    struct Case
    {
        const char* name;
        std::string text;
    };
    // The grammars declare the menu element, so that validation passes and
    // only the entities decide.
    const std::string menu = "<!ELEMENT menu (#PCDATA)>";
    const Case cases[] = {
        {"external entity",
         "<!DOCTYPE menu [" + menu + "<!ENTITY x SYSTEM \"" + secret + "\">]><menu>a&x;b</menu>"},
        {"external DTD",
         "<!DOCTYPE menu SYSTEM \"" + dtd + "\" [" + menu + "]><menu>a&outside;b</menu>"},
        {"parameter entity", "<!DOCTYPE menu [" + menu + "<!ENTITY % p SYSTEM \"" + dtd +
                                 "\"> %p;]><menu>a&outside;b</menu>"},
    };
    for (const Case& c : cases)
    {
        const Parsed parsed = ParseText(c.text.c_str());
        // Refusing the document reads nothing either.
        const std::string text =
            parsed.error ? std::string() : TextBelow(parsed.document.getDocumentElement());
        EXPECT_EQ(text.find("SECRET"), std::string::npos) << c.name << ": " << text;
        EXPECT_EQ(text.find("FROM-THE-DTD"), std::string::npos) << c.name << ": " << text;
    }
    // The external entity reads as nothing; the document itself is fine.
    const Parsed entity = ParseText(cases[0].text.c_str());
    ASSERT_FALSE(entity.error);
    EXPECT_EQ(TextBelow(entity.document.getDocumentElement()), "ab");
}

TEST(XMLUtilTest, EntityExpansionIsBounded)
{
    // Each level expands to ten of the one below: a million copies of "lol".
    std::string bomb = "<!DOCTYPE menu [<!ELEMENT menu (#PCDATA)><!ENTITY a0 \"lol\">";
    for (int level = 1; level <= 6; ++level)
    {
        bomb += "<!ENTITY a" + std::to_string(level) + " \"";
        for (int i = 0; i < 10; ++i)
            bomb += "&a" + std::to_string(level - 1) + ";";
        bomb += "\">";
    }
    bomb += "]><menu>&a6;</menu>";
    const Parsed parsed = ParseText(bomb.c_str());
    EXPECT_TRUE(parsed.error);
    // The same grammar with a few expansions reads.
    EXPECT_FALSE(ParseText("<!DOCTYPE menu [<!ELEMENT menu (#PCDATA)><!ENTITY a0 \"lol\">]>"
                           "<menu>&a0;&a0;</menu>")
                     .error);
}

TEST(XMLUtilTest, AFileSourceNeedsAFileThatCanBeReadWithWritersShutOut)
{
    const std::filesystem::path folder = cattest::Folder("xml-files");
    const std::filesystem::path path = folder / "menu.xml";
    CXMLUtil& xml = CXMLUtil::GetInstance();
    const cattest::LogWatch log;
    EXPECT_EQ(xml.CreateFileSource(path.string().c_str()), nullptr) << "missing";

    cattest::WriteFile(path, "<menu name=\"m\"/>");
    {
        const HANDLE writer =
            ::CreateFileW(path.wstring().c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                          nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(writer, INVALID_HANDLE_VALUE);
        EXPECT_EQ(xml.CreateFileSource(path.string().c_str()), nullptr) << "being written";
        ::CloseHandle(writer);
    }
    EXPECT_EQ(log.Text(), "");

    const auto source = xml.CreateFileSource(path.string().c_str());
    ASSERT_NE(source, nullptr);
    bool error = true;
    const auto parser = xml.Parse(*source, error);
    ASSERT_FALSE(error);
    EXPECT_STREQ(CXMLUtil::GetAttribute(parser->getDocument().getDocumentElement(), "name"), "m");
}

TEST(XMLUtilTest, TwoThreadsGetTheOneInstance)
{
    CXMLUtil* first = nullptr;
    CXMLUtil* second = nullptr;
    std::thread a([&] { first = &CXMLUtil::GetInstance(); });
    std::thread b([&] { second = &CXMLUtil::GetInstance(); });
    a.join();
    b.join();
    EXPECT_EQ(first, second);
    EXPECT_TRUE(first->IsInitialised());
}

} // namespace
