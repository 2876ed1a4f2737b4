// The bill of materials of a document file in each form of the format
// versions: in place (version 0), an object record (1 to 10) and an object
// record followed by the header text (11 on); a document without the
// stream has none.
#include "bom/BOMDocumentStream.h"

#include "bom/BOMData.h"
#include "foundation/LocaleFormat.h"
#include "kstIO/KestrinFile.h"
#include "tests/kstIO/ScratchFolder.h"
#include "tests/support/BillOfMaterialsRecords.h"
#include "tests/support/TestDocumentWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{

using namespace kst::testdoc::bom;
using kst::testdoc::ByteWriter;
using kst::testdoc::TestDocumentWriter;

// Three desks at 10.00 make the 30.00 of the main section. The other sections have no items but
// still get a row of totals. Currency index 1 differs from the 0 left by TearDown, so a load that
// reads it is noticeable.
BillSpec SmallBill()
{
    BillSpec bill;
    bill.fabrics = {{"Blue", {}}};
    bill.totals = Columns({{4, "(10)"}});
    ItemSpec desk;
    desk.columns = Columns({{3, "DSK"}, {11, "10.00"}});
    desk.totalQuantity = 3;
    bill.main.items = {desk};
    bill.main.totals = Columns({{12, "30.00"}});
    bill.pendra.totals = Columns({});
    bill.props.totals = Columns({});
    bill.imported.totals = Columns({});
    bill.currencyIndex = 1;
    return bill;
}

class BOMDocumentStreamTest : public testing::Test
{
protected:
    void SetUp() override { RegisterBOMClasses(); }
    void TearDown() override { SetCurrencyIndex(0); }

    // Writes a document of the given version and reads its bill back through the program's own
    // file class. A null stream pointer leaves the bill's stream out of the document.
    std::unique_ptr<CBOMData> ReadFrom(int version, const std::vector<std::uint8_t>* stream)
    {
        // A new number for each call keeps the files of one test apart, as a test may read more
        // than one document.
        const std::wstring path = m_folder.WidePath("bill-" + std::to_string(m_next++) + ".kst");
        {
            TestDocumentWriter writer(path);
            writer.SetClassOfVersion(version);
            writer.WriteKestrinVersion(version);
            if (stream != nullptr)
                writer.WriteBlobStream(L"KestrinBillOfMaterials", *stream);
            // The writer has to let go of the file first, because it is opened below with
            // STGM_SHARE_DENY_WRITE, which fails while someone still has it open for writing.
            writer.Close();
        }
        const std::string narrow(path.begin(), path.end());
        CKestrinFile file(narrow.c_str(), CCompoundFile::modeOpen,
                          STGM_READ | STGM_SHARE_DENY_WRITE);
        return ReadBillOfMaterials(file);
    }

    kstiotest::ScratchFolder m_folder;
    int m_next = 0;
};

TEST_F(BOMDocumentStreamTest, VersionZeroStoresTheBillInPlace)
{
    const std::vector<std::uint8_t> stream = BillInPlace(SmallBill()).Take();
    const auto data = ReadFrom(0, &stream);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->MainSection().GetItemCount(), 1);
    EXPECT_EQ(data->GetLongestLeadTime(), "(10)");
    EXPECT_EQ(GetCurrencyIndex(), 0);
}

// The same record serves both versions; 74 needs the header text behind it and 10 does not. The
// header text is not looked up in the bill, just required to be there.
TEST_F(BOMDocumentStreamTest, LaterVersionsStoreAnObjectRecord)
{
    const std::vector<std::uint8_t> record = BillRecord(SmallBill(), 6).Take();
    const auto ten = ReadFrom(10, &record);
    ASSERT_NE(ten, nullptr);
    EXPECT_EQ(ten->MainSection().GetItemCount(), 1);
    EXPECT_EQ(GetCurrencyIndex(), 1);

    ByteWriter withHeader = BillRecord(SmallBill(), 6);
    withHeader.AnsiString("Quote for the sample");
    const std::vector<std::uint8_t> stream = withHeader.Take();
    const auto current = ReadFrom(74, &stream);
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->MainSection().GetItems()[0].columns[3], "DSK");
}

// A document without a bill is a normal case, answered with a null pointer and not with an
// exception.
TEST_F(BOMDocumentStreamTest, AMissingStreamGivesNoBill)
{
    EXPECT_EQ(ReadFrom(74, nullptr), nullptr);
}

// These are the bytes that version 10 accepts in the test above. The record itself is complete, so
// the end of file is met at the header text.
TEST_F(BOMDocumentStreamTest, AShortStreamFails)
{
    // Version 11 and later expect the header text after the record.
    const std::vector<std::uint8_t> record = BillRecord(SmallBill(), 6).Take();
    bool bFailed = false;
    try
    {
        (void)ReadFrom(74, &record);
    }
    catch (CArchiveException* e)
    {
        // The cause is copied before Delete, since the exception object is gone afterwards.
        bFailed = e->m_cause == CArchiveException::endOfFile;
        e->Delete();
    }
    EXPECT_TRUE(bFailed);
}

} // namespace
