#pragma once
// A document of the test's own in a scratch folder, for the suites of the
// document's stream operations.

#include "kstIO/StoredClasses.h"
#include "tests/kstIO/ScratchFolder.h"
#include "tests/support/TestDocumentWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace kstiotest
{

class KestrinFileFixture : public testing::Test
{
protected:
    void SetUp() override { RegisterStoredClasses(); }

    // A version 74 document with the streams that fill adds.
    void WriteDocument(const std::function<void(kst::testdoc::TestDocumentWriter&)>& fill = {})
    {
        kst::testdoc::TestDocumentWriter writer(Path());
        writer.SetClassOfVersion(74);
        writer.WriteKestrinVersion(74);
        if (fill)
            fill(writer);
        writer.Close();
    }

    [[nodiscard]] std::wstring Path() const { return folder.WidePath("document.kst"); }
    [[nodiscard]] CString NarrowPath() const { return folder.Path("document.kst").c_str(); }

    ScratchFolder folder;
};

} // namespace kstiotest
