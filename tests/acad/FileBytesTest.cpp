#include "acad/FileBytes.h"

#include "acad/AcDbDatabase.h"
#include "acad/DrawingFields.h"
#include "acad/DxfFile.h"
#include "tests/acad/DwgSampleDxf.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{
class FileBytesTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove(m_path, ignored);
    }

    const std::string& Write(const std::string& bytes)
    {
        EXPECT_EQ(WriteWholeFile(m_path.c_str(), bytes), Acad::eOk);
        return m_path;
    }

    std::string m_path =
        (std::filesystem::temp_directory_path() / "kst-filebytes-test.bin").string();
};

// Bytes of every value, so that a view of the wrong place or length shows.
std::string Pattern(std::size_t size)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return bytes;
}

// A file is mapped whatever its length, to the page's end and past it.
TEST_F(FileBytesTest, MapsTheFileWholeAtAnyLength)
{
    for (std::size_t size : {std::size_t{1}, std::size_t{4095}, std::size_t{4096},
                             std::size_t{4097}, std::size_t{3 * 65536 + 5}})
    {
        SCOPED_TRACE(size);
        const std::string expected = Pattern(size);
        FileBytes file;
        ASSERT_EQ(file.open(Write(expected).c_str()), Acad::eOk);
        EXPECT_TRUE(file.mapped());
        EXPECT_EQ(file.bytes(), expected);
    }
}

TEST_F(FileBytesTest, AnEmptyFileHasNoBytes)
{
    FileBytes file;
    ASSERT_EQ(file.open(Write("").c_str()), Acad::eOk);
    EXPECT_TRUE(file.bytes().empty());
}

TEST_F(FileBytesTest, AMissingFileIsNotFound)
{
    FileBytes file;
    EXPECT_EQ(file.open(m_path.c_str()), Acad::eFileNotFound);
    EXPECT_TRUE(file.bytes().empty());
    EXPECT_EQ(file.open(nullptr), Acad::eFileNotFound);
}

// A second open gives up the first file's view for the second's bytes.
TEST_F(FileBytesTest, ASecondOpenGivesTheSecondFile)
{
    FileBytes file;
    ASSERT_EQ(file.open(Write(Pattern(5000)).c_str()), Acad::eOk);
    ASSERT_EQ(file.open((m_path + ".missing").c_str()), Acad::eFileNotFound);
    EXPECT_TRUE(file.bytes().empty());
    const std::string second = Pattern(70);
    ASSERT_EQ(file.open(Write(second).c_str()), Acad::eOk);
    EXPECT_EQ(file.bytes(), second);
}

// A file another handle has open for writing cannot be shared for reading
// only: it is read into memory instead, as it was.
TEST_F(FileBytesTest, AFileOpenForWritingIsReadInstead)
{
    const std::string expected = Pattern(10000);
    Write(expected);
    const kst::UniqueFileHandle writer(
        ::CreateFileA(m_path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(writer);
    FileBytes file;
    ASSERT_EQ(file.open(m_path.c_str()), Acad::eOk);
    EXPECT_FALSE(file.mapped());
    EXPECT_EQ(file.bytes(), expected);
}

// Only a file on a local fixed disk is mapped; a network share's is read.
TEST_F(FileBytesTest, OnlyFilesOnLocalFixedDisksMayBeMapped)
{
    EXPECT_TRUE(FileBytesMayMap(Write("x").c_str()));
    EXPECT_FALSE(FileBytesMayMap("\\\\server\\share\\drawing.dwg"));
    EXPECT_FALSE(FileBytesMayMap(nullptr));
    // The same asked of the file open.
    const kst::UniqueFileHandle open(::CreateFileA(m_path.c_str(), GENERIC_READ, FILE_SHARE_READ,
                                                   nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(open);
    EXPECT_TRUE(FileBytesMayMapFile(open.get()));
    EXPECT_FALSE(FileBytesMayMapFile(INVALID_HANDLE_VALUE));
}

// While the view lives, no one may open the file to write it.
TEST_F(FileBytesTest, TheViewKeepsWritersOut)
{
    FileBytes file;
    ASSERT_EQ(file.open(Write(Pattern(100)).c_str()), Acad::eOk);
    ASSERT_TRUE(file.mapped());
    const kst::UniqueFileHandle writer(
        ::CreateFileA(m_path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    EXPECT_FALSE(writer);
}

// The sample drawings read from a mapped file that ends on a page's end as
// they read from memory: no reader loads past the file's last byte. A DWG
// is padded with zeros after the drawing, which no reader looks at; a DXF
// with a comment before it, so that its last group's value ends on the
// page's end with no line break behind it.
TEST_F(FileBytesTest, SampleDrawingsReadFromAFileEndingOnAPage)
{
    for (const char* name :
         {"sample_AC1015.dwg", "sample_AC1018.dwg", "sample_AC1021.dwg", "sample_AC1032.dwg",
          "sample_AC1015_ascii.dxf", "sample_AC1032_ascii.dxf"})
    {
        SCOPED_TRACE(name);
        const std::string path = SamplePath(name);
        if (path.empty())
            GTEST_SKIP() << "the shared test data's drawings are not here";
        std::string drawing;
        ASSERT_EQ(ReadWholeFile(path.c_str(), drawing), Acad::eOk);
        const bool dxf = path.ends_with(".dxf");
        std::string bytes;
        if (dxf)
        {
            while (!drawing.empty() && (drawing.back() == '\n' || drawing.back() == '\r'))
                drawing.pop_back();
            ASSERT_TRUE(drawing.ends_with("EOF"));
            const std::string comment = "999\n";
            const std::size_t used = comment.size() + 1 + drawing.size();
            bytes = comment + std::string((used + 4095) / 4096 * 4096 - used, 'x') + "\n" + drawing;
        }
        else
        {
            bytes = drawing;
            bytes.resize((bytes.size() + 4095) / 4096 * 4096, '\0');
        }
        ASSERT_EQ(bytes.size() % 4096, 0u);
        AcDbDatabase fromMemory(false, false);
        AcDbDatabase fromFile(false, false);
        if (dxf)
        {
            ASSERT_EQ(fromMemory.dxfInFromMemory(drawing), Acad::eOk);
            ASSERT_EQ(fromFile.dxfIn(Write(bytes).c_str()), Acad::eOk);
        }
        else
        {
            ASSERT_EQ(fromMemory.readDwgFromMemory(bytes), Acad::eOk);
            ASSERT_EQ(fromFile.readDwgFile(Write(bytes).c_str()), Acad::eOk);
        }
        EXPECT_EQ(DumpDrawingFields(fromFile), DumpDrawingFields(fromMemory));
    }
}
} // namespace
